/*
 * Checks how render passes are named, observed and skipped. The list test needs no scene: it turns
 * text into a bit mask with one bit per pass. The scene tests render whole frames with the army
 * out, one logging the begin and end calls an observer receives, the other comparing the device's
 * recorded draws with and without the sky pass. In both, Init comes before the helpers, which use
 * the scene and device.
 */
#include "scene/render_passes.h"

#include <string>
#include <vector>

#include "scene/hand_built_meshes.h"
#include "scene/tests/scene_test_base.h"

namespace skv {

namespace {

TEST(RenderPassListTest, NamesReadIntoAMaskAndBadListsChangeNothing) {
  struct Case {
    const char* text;
    bool ok;
    std::uint32_t mask;
  };
  const Case cases[] = {
      {"sky", true, 1u << static_cast<int>(RenderPass::Sky)},
      {"light-shafts,overlay", true,
       1u << static_cast<int>(RenderPass::LightShafts) | 1u << static_cast<int>(RenderPass::Overlay)},
      {"cross-fade,capture", true,
       1u << static_cast<int>(RenderPass::CrossFade) | 1u << static_cast<int>(RenderPass::Capture)},
      {"", false, 7u},
      {"sky,", false, 7u},
      {"skyx", false, 7u},
      {"sk", false, 7u},
      {"Sky", false, 7u},
  };
  for (const Case& c : cases) {
    // Starts from 7 to show two things: a good list replaces the mask instead of adding to it, and
    // a bad one leaves it alone even when a valid name came first, as in "sky,".
    std::uint32_t mask = 7u;
    EXPECT_EQ(ParseRenderPassList(c.text, mask), c.ok) << c.text;
    EXPECT_EQ(mask, c.mask) << c.text;
  }
  // Round trip: every pass's own name must parse back to exactly its bit, so no two passes can
  // share a name.
  for (int i = 0; i < kRenderPassCount; ++i) {
    std::uint32_t mask = 0;
    EXPECT_TRUE(ParseRenderPassList(RenderPassName(static_cast<RenderPass>(i)), mask)) << i;
    EXPECT_EQ(mask, 1u << i);
  }
}

struct PassLog : RenderPassObserver {
  void BeginPass(RenderPass pass) override { events.push_back(std::string("+") + RenderPassName(pass)); }
  void EndPass(RenderPass pass) override { events.push_back(std::string("-") + RenderPassName(pass)); }
  std::vector<std::string> events;
};

class RenderPassSceneTest : public SceneTest {
 protected:
  void ArmyOnTheRoad() {
    OpenGates();
    for (int i = 0; i < 50; ++i) scene->FrameMove(device.Get(), 100.0f);
  }
  // Counts by how much the device's draw log grew, so the frame's draws are the last entries of
  // the log; the skip test picks them out that way.
  size_t DrawsOfOneFrame() {
    const size_t before = device->Draws().size();
    RenderFrame();
    return device->Draws().size() - before;
  }
};

TEST_F(RenderPassSceneTest, ObserverHearsEachPassOnceInDrawingOrderOnBothPaths) {
  for (bool useAdvLight : {false, true}) {
    Init({.shaders = true}, useAdvLight);
    ArmyOnTheRoad();
    scene->crossFade.timing.alpha = 100.0f;
    PassLog log;
    scene->passes.observer = &log;
    DrawsOfOneFrame();
    const std::vector<std::string> expected = {"+scenery",      "-scenery",      "+gates",     "-gates",  "+army",
                                               "-army",         "+sky",          "-sky",       "+shadow", "-shadow",
                                               "+light-shafts", "-light-shafts", "+fires",     "-fires",  "+particles",
                                               "-particles",    "+cross-fade",   "-cross-fade"};
    EXPECT_EQ(log.events, expected) << useAdvLight;

    // The world drawn again for a cut is heard as the capture alone.
    log.events.clear();
    scene->CaptureFrame(device.Get());
    EXPECT_EQ(log.events, (std::vector<std::string>{"+capture", "-capture"})) << useAdvLight;
    // The log is local to this turn of the loop, so the scene must not keep pointing at it.
    scene->passes.observer = nullptr;
  }
}

TEST_F(RenderPassSceneTest, ASkippedPassDrawsNothingAndLeavesTheOthersAsTheyWere) {
  Init({.shaders = true}, true);
  ArmyOnTheRoad();
  scene->crossFade.timing.alpha = 0.0f;
  const size_t all = DrawsOfOneFrame();
  // Copied, because the next frame adds to the log these entries come from and the sky's draws are
  // about to be erased.
  std::vector<skv::DrawCall> full(device->Draws().end() - static_cast<std::ptrdiff_t>(all), device->Draws().end());
  // Leave out the sky box's faces (pinned to the far end of the depth range).
  std::erase_if(full, [](const skv::DrawCall& d) { return d.state.viewport.MinZ == 1.0f; });
  // One draw per sky face must have gone, no more and no fewer; otherwise the depth range also
  // matched another pass's draws and the comparison below would mean nothing.
  ASSERT_EQ(full.size() + kSkyBoxFaces, all);
  scene->passes.skipped = 1u << static_cast<int>(RenderPass::Sky);
  // The scene is not moved between the two frames, so the skipped pass is the only intended
  // difference.
  const size_t withoutSky = DrawsOfOneFrame();
  ASSERT_EQ(withoutSky, full.size());
  // Every other draw is made exactly as before, in the same states.
  for (size_t i = 0; i < withoutSky; ++i) {
    const skv::DrawCall& a = full[i];
    // Indexes from the end of the log, where the second frame's draws lie, so entry i pairs with
    // full[i].
    const skv::DrawCall& b = device->Draws()[device->Draws().size() - withoutSky + i];
    EXPECT_EQ(a.primitiveCount, b.primitiveCount) << i;
    EXPECT_EQ(a.state.RenderState(D3DRS_ALPHABLENDENABLE), b.state.RenderState(D3DRS_ALPHABLENDENABLE)) << i;
    EXPECT_EQ(a.state.textures[0], b.state.textures[0]) << i;
  }
}

}  // namespace

}  // namespace skv
