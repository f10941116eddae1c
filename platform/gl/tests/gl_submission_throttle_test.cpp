// The device hands its draws to the driver in batches behind fences: the batches end where the
// primitive counts say, no more than the allowed number stay unfinished, and the picture is the
// one a single flush draws.
#include "platform/gl/gl_submission_throttle.h"

#include <vector>

#include "platform/gl/gl_device.h"
#include "platform/gl/tests/gl_draw_helpers.h"

namespace skv::gl::testing {
namespace {

class SubmissionThrottleTest : public DeviceTest {
 protected:
  SubmissionThrottle& Throttle() { return dynamic_cast<GlDevice*>(device)->Throttle(); }

  // Overlapping half-transparent quads: the result depends on every one of them, in order.
  std::vector<uint32_t> DrawBlendedQuads() {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    for (int i = 0; i < 10; ++i) {
      const auto f = static_cast<float>(i);
      DrawQuad(f, f * 0.5f, f + 6.0f, f * 0.5f + 8.0f, Argb(128, 25 * i, 255 - 25 * i, (i * 70) & 255));
      EXPECT_LE(Throttle().BatchesInFlight(), 2u);
    }
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    return ReadBackBuffer();
  }
};

TEST_F(SubmissionThrottleTest, BatchedDrawsGiveTheSamePicture) {
  Throttle().Configure(0, 1);  // off: one flush when the picture is read
  const std::vector<uint32_t> unbroken = DrawBlendedQuads();
  Throttle().Configure(2, 2);  // a batch per quad, two unfinished at most
  const unsigned long long before = Throttle().BatchesEnded();
  const std::vector<uint32_t> batched = DrawBlendedQuads();
  EXPECT_EQ(Throttle().BatchesEnded() - before, 10u);
  EXPECT_EQ(batched, unbroken);
}

TEST_F(SubmissionThrottleTest, BatchesEndWhereTheirPrimitivesAddUp) {
  struct Case {
    unsigned perBatch;
    std::vector<unsigned> draws;
    unsigned long long batches;
  };
  const Case cases[] = {
      {4, {1, 1, 1}, 0},        // not yet full
      {4, {1, 1, 1, 1}, 1},     // exactly full
      {4, {3, 3, 3, 3}, 2},     // a batch ends with the draw that fills it; the rest starts anew
      {4, {100, 1}, 1},         // one large draw is one batch
      {0, {100, 100, 100}, 0},  // off
  };
  for (const Case& c : cases) {
    SubmissionThrottle throttle;
    throttle.Configure(c.perBatch, 3);
    for (unsigned primitives : c.draws) {
      throttle.Drew(primitives);
      EXPECT_LE(throttle.BatchesInFlight(), 3u);
    }
    EXPECT_EQ(throttle.BatchesEnded(), c.batches) << "batches of " << c.perBatch;
  }
}

TEST_F(SubmissionThrottleTest, FewerBatchesInFlightWaitsDownToThemAndClearForgetsAll) {
  SubmissionThrottle throttle;
  throttle.Configure(1, SubmissionThrottle::kMaxBatchesInFlight + 5);  // held to the ring's size
  for (int i = 0; i < 20; ++i) throttle.Drew(1);
  EXPECT_EQ(throttle.BatchesInFlight(), SubmissionThrottle::kMaxBatchesInFlight);
  throttle.Configure(1, 2);
  EXPECT_EQ(throttle.BatchesInFlight(), 2u);
  throttle.Clear();
  EXPECT_EQ(throttle.BatchesInFlight(), 0u);
  throttle.Drew(1);
  EXPECT_EQ(throttle.BatchesInFlight(), 1u);
}

}  // namespace
}  // namespace skv::gl::testing
