// The GPU's own counts per account: known quads drawn through the device count their pixels and
// two triangles each, in the account they were charged to, whatever order the accounts take turns.
#include "platform/gl/gl_pass_counters.h"

#include <array>
#include <memory>
#include <vector>

#include "platform/gl/tests/gl_draw_helpers.h"

namespace skv::gl::testing {
namespace {

class PassCountersTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  }
};

// Samples that pass count every covered pixel once. Shader invocations count at least that many:
// a rasteriser may shade whole blocks of pixels (llvmpipe shades 4 x 4 blocks, and counts a block
// that two triangles share once for each).
TEST_F(PassCountersTest, EachAccountCountsThePixelsAndTrianglesDrawnWhileItWasCharged) {
  struct Quad {
    int account;
    float x0, y0, x1, y1;
  };
  // Account 1 is charged twice, with account 2 between; account 0 draws nothing; the last quad
  // covers pixels that are not whole blocks of the rasteriser's tiles.
  const Quad quads[] = {{1, 0, 0, 16, 16}, {2, 4, 4, 12, 12}, {1, 0, 0, 4, 4}, {3, 3, 5, 6, 10}};
  const std::array<std::uint64_t, 4> pixels = {0, 256 + 16, 64, 15};
  const std::array<std::uint64_t, 4> triangles = {0, 4, 2, 2};

  for (const FragmentCount kind : {FragmentCount::SamplesPassed, FragmentCount::ShaderInvocations}) {
    SCOPED_TRACE(kind == FragmentCount::SamplesPassed ? "samples passed" : "shader invocations");
    std::unique_ptr<PassCounters> counters = CreatePassCounters(device, 4, kind);
    ASSERT_NE(counters, nullptr);
    EXPECT_EQ(counters->fragmentCount(), kind);  // llvmpipe has both
    ASSERT_TRUE(counters->ChargeTo(0));
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    // Each quad nearer than the one before, so every pixel drawn passes the depth test.
    for (const Quad& quad : quads) {
      ASSERT_TRUE(counters->ChargeTo(quad.account));
      DrawQuad(quad.x0, quad.y0, quad.x1, quad.y1, 0xFFFFFFFF, 0.9f - 0.1f * static_cast<float>(quad.account));
    }
    std::vector<GpuCounts> totals(4);
    ASSERT_TRUE(counters->Collect(totals));
    std::vector<GpuCounts> first = totals;
    for (std::size_t i = 0; i < totals.size(); ++i) {
      if (kind == FragmentCount::SamplesPassed) {
        EXPECT_EQ(totals[i].fragments, pixels[i]) << "account " << i;
      } else {
        EXPECT_GE(totals[i].fragments, pixels[i]) << "account " << i;
      }
      EXPECT_EQ(totals[i].primitives, triangles[i]) << "account " << i;
    }

    // Counted spans are gone once collected: the next frame starts from nothing and adds to what
    // the caller holds.
    ASSERT_TRUE(counters->ChargeTo(2));
    DrawQuad(0, 0, 2, 2, 0xFFFFFFFF, 0.1f);
    ASSERT_TRUE(counters->Collect(totals));
    EXPECT_EQ(totals[1].fragments, first[1].fragments);
    EXPECT_GE(totals[2].fragments, first[2].fragments + 4);
    EXPECT_EQ(totals[2].primitives, triangles[2] + 2);
  }
}

// Fragments hidden behind what is already drawn are shaded and counted as invocations (the depth
// test comes after), but they are no samples that passed.
TEST_F(PassCountersTest, HiddenFragmentsCountAsInvocationsNotAsPassedSamples) {
  struct Case {
    FragmentCount wanted;
    std::uint64_t least, most;
  };
  for (const Case& c : {Case{FragmentCount::ShaderInvocations, 64, 256}, Case{FragmentCount::SamplesPassed, 0, 0}}) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    DrawQuad(0, 0, 16, 16, 0xFFFF0000, 0.2f);
    std::unique_ptr<PassCounters> counters = CreatePassCounters(device, 1, c.wanted);
    ASSERT_NE(counters, nullptr);
    EXPECT_EQ(counters->fragmentCount(), c.wanted);
    ASSERT_TRUE(counters->ChargeTo(0));
    DrawQuad(4, 4, 12, 12, 0xFF00FF00, 0.8f);
    std::vector<GpuCounts> totals(1);
    ASSERT_TRUE(counters->Collect(totals));
    EXPECT_GE(totals[0].fragments, c.least);
    EXPECT_LE(totals[0].fragments, c.most);
    EXPECT_EQ(totals[0].primitives, 2u);
  }
}

// Every frame is counted afresh, however its spans follow the last frame's, the present between.
TEST_F(PassCountersTest, FramesAfterFramesCountOnlyTheirOwnDrawing) {
  std::unique_ptr<PassCounters> counters = CreatePassCounters(device, 3, FragmentCount::SamplesPassed);
  ASSERT_NE(counters, nullptr);
  for (int frame = 0; frame < 4; ++frame) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    // Frame k: k + 1 quads of 4 x 4 for account 0, 4 - k of 2 x 2 for account 1, account 2 between.
    for (int quad = 0; quad < 4; ++quad) {
      const float z = 0.9f - 0.2f * static_cast<float>(quad);
      ASSERT_TRUE(counters->ChargeTo(0));
      if (quad <= frame) DrawQuad(0, 0, 4, 4, 0xFFFFFFFF, z);
      ASSERT_TRUE(counters->ChargeTo(2));
      ASSERT_TRUE(counters->ChargeTo(1));
      if (quad < 4 - frame) DrawQuad(8, 8, 10, 10, 0xFFFFFFFF, z);
      ASSERT_TRUE(counters->ChargeTo(2));
    }
    device->Present(nullptr, nullptr, nullptr, nullptr);
    std::vector<GpuCounts> totals(3);
    ASSERT_TRUE(counters->Collect(totals));
    const auto drawn = static_cast<std::uint64_t>(frame + 1), other = static_cast<std::uint64_t>(4 - frame);
    EXPECT_EQ(totals[0].fragments, 16 * drawn) << "frame " << frame;
    EXPECT_EQ(totals[0].primitives, 2 * drawn) << "frame " << frame;

    EXPECT_EQ(totals[1].fragments, 4 * other) << "frame " << frame;
    EXPECT_EQ(totals[1].primitives, 2 * other) << "frame " << frame;
    EXPECT_EQ(totals[2].primitives, 0u) << "frame " << frame;
  }
}

TEST_F(PassCountersTest, RefusesAccountsOutOfRangeAndAMissingDevice) {
  EXPECT_EQ(CreatePassCounters(device, 0), nullptr);
  EXPECT_EQ(CreatePassCounters(nullptr, 3), nullptr);
  std::unique_ptr<PassCounters> counters = CreatePassCounters(device, 3);
  ASSERT_NE(counters, nullptr);
  EXPECT_EQ(counters->accounts(), 3);
  EXPECT_FALSE(counters->ChargeTo(-1));
  EXPECT_FALSE(counters->ChargeTo(3));
  ASSERT_TRUE(counters->ChargeTo(1));
  DrawQuad(0, 0, 16, 16, 0xFFFFFFFF);
  std::vector<GpuCounts> tooShort(2);
  EXPECT_FALSE(counters->Collect(tooShort));
  EXPECT_EQ(tooShort[1].fragments, 0u);
  // The span stays open through a refused Collect and is counted by the next one.
  std::vector<GpuCounts> totals(3);
  ASSERT_TRUE(counters->Collect(totals));
  EXPECT_GE(totals[1].fragments, 256u);
  EXPECT_EQ(totals[1].primitives, 2u);
}

}  // namespace
}  // namespace skv::gl::testing
