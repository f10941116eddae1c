// The loading screen and the overlay on the recording device: the draws and states that matter.
#include <gtest/gtest.h>

#include <memory>

#include "gfx/overlay.h"
#include "gfx/texture_table.h"
#include "gfx/vertex_buffer_pool.h"
#include "report/reporter.h"
#include "platform/com_ptr.h"
#include "platform/native/recording_device.h"

namespace skv {

namespace {

// Gives each test a fresh recording device and vertex pool. The table is never initialised with a
// device, so these tests judge draws and render states, not glyph textures.
class OverlayDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device_ = skv::ComPtr<skv::RecordingDevice>(skv::RecordingDevice::Create());
    pool_ = std::make_unique<VertexBufferPool>();
    pool_->Init(device_.Get(), nullptr);
    // The glyph metrics differ from the defaults in ScreenOverlay, while the clock and counter
    // positions keep theirs.
    overlay_.glyphWidth = 0.0525f;
    overlay_.glyphHeight = 0.07875f;
    overlay_.glyphAdvance = 0.6f;
  }
  void TearDown() override { table_.ReleaseAll(); }

  skv::ComPtr<skv::RecordingDevice> device_;
  std::unique_ptr<VertexBufferPool> pool_;
  TextureTable table_;
  ScreenOverlay overlay_;
  Reporter log_;  // lines dropped
};

TEST_F(OverlayDrawTest, LoadingScreenFillsBothBuffersAndRestoresStates) {
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  // This and the next two values differ from those the loading screen sets, so finding them again
  // afterwards proves a restore and not a leftover.
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
  device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  int presents = 0;
  ShowLoadingScreen(device_.Get(), overlay_, *pool_, log_, [&] {
    ++presents;
    device_->Present(nullptr, nullptr, nullptr, nullptr);
  });
  // The slot starts at -1, so this shows that the loading screen created the quad that the overlay
  // uses later.
  EXPECT_GE(overlay_.overlayQuadSlot, 0);
  EXPECT_EQ(presents, 2);
  EXPECT_EQ(device_->EndSceneCount(), 2);
  // Two passes of one picture and four corner images make ten draws.
  ASSERT_EQ(device_->Draws().size(), 10u);
  // The picture is drawn opaque, the corners blended with their alpha, all without depth.
  EXPECT_EQ(device_->Draws()[0].state.RenderState(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(FALSE));
  EXPECT_EQ(device_->Draws()[0].state.RenderState(D3DRS_ZENABLE), static_cast<DWORD>(FALSE));
  EXPECT_EQ(device_->Draws()[1].state.RenderState(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
  EXPECT_EQ(device_->Draws()[1].state.StageState(0, D3DTSS_ALPHAOP), static_cast<DWORD>(D3DTOP_MODULATE));
  EXPECT_EQ(device_->State().RenderState(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(TRUE));
  EXPECT_EQ(device_->State().RenderState(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_ONE));
  EXPECT_EQ(device_->State().RenderState(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_ZERO));
  EXPECT_EQ(device_->State().StageState(0, D3DTSS_ALPHAOP), static_cast<DWORD>(D3DTOP_SELECTARG1));
  // Depth is not among the saved states; the loading screen itself switches it back on after each
  // pass.
  EXPECT_EQ(device_->State().RenderState(D3DRS_ZENABLE), static_cast<DWORD>(TRUE));
}

// A quad buffer the device refused: neither the loading screen nor the overlay draws from whatever
// stream happens to be bound.
TEST_F(OverlayDrawTest, RefusedQuadBufferDrawsNothing) {
  // Refuses vertex buffers alone, so a missing quad is the one reason left for not drawing.
  device_->failCreate = [](const skv::ResourceRequest& r) {
    return r.type == D3DRTYPE_VERTEXBUFFER ? D3DERR_OUTOFVIDEOMEMORY : D3D_OK;
  };
  ShowLoadingScreen(device_.Get(), overlay_, *pool_, log_, [] {});
  SaverSettings settings;
  // Both displays are switched on, otherwise the overlay would draw nothing even with a quad.
  settings.showTime = 1;
  settings.showFps = 1;
  DrawOverlay(device_.Get(), overlay_, table_, *pool_, settings, 60, "09:05:00");
  EXPECT_TRUE(device_->Draws().empty());
}

TEST_F(OverlayDrawTest, EachGlyphIsAHaloThenTheGlyph) {
  // Needed for the quad it creates. The record is then cleared so that its ten draws do not count
  // below.
  ShowLoadingScreen(device_.Get(), overlay_, *pool_, log_, [] {});
  device_->ClearRecord();
  SaverSettings settings;
  settings.showTime = 1;
  settings.clock24h = 1;
  settings.showFps = 1;
  DrawOverlay(device_.Get(), overlay_, table_, *pool_, settings, 60, "09:05:00");
  const auto& draws = device_->Draws();
  // Eight clock glyphs and the two digits of "60", each drawn twice, make 20.
  ASSERT_EQ(draws.size(), 2u * (8 + 2));
  // Even draws are halos and odd draws are glyphs; swapped, the halo would darken the glyph it
  // belongs to.
  EXPECT_EQ(draws[0].state.RenderState(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_ZERO));
  EXPECT_EQ(draws[0].state.RenderState(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_INVSRCCOLOR));
  EXPECT_EQ(draws[1].state.RenderState(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHA));
  EXPECT_EQ(draws[1].state.RenderState(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_ONE));
  EXPECT_EQ(draws[0].state.RenderState(D3DRS_ZENABLE), static_cast<DWORD>(FALSE));
  EXPECT_EQ(device_->State().RenderState(D3DRS_ZENABLE), static_cast<DWORD>(TRUE));
  EXPECT_EQ(device_->State().RenderState(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(FALSE));

  // With both displays off nothing is drawn, yet the closing states are still set.
  device_->ClearRecord();
  settings.showTime = 0;
  settings.showFps = 0;
  DrawOverlay(device_.Get(), overlay_, table_, *pool_, settings, 60, "09:05:00");
  EXPECT_TRUE(device_->Draws().empty());
  EXPECT_EQ(device_->State().RenderState(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(FALSE));
}

}  // namespace

}  // namespace skv
