// The render scale: its option text, the renderers that get `auto`, and the automatic scale's
// steps and hysteresis.
#include <gtest/gtest.h>

#include "host/render_scale.h"

namespace skv {

namespace {

TEST(RenderScale, ParsesAutoAndScalesFromHalfToOne) {
  struct Case {
    const char* text;
    bool ok;
    bool automatic;
    float fixed;
  };
  const Case cases[] = {
      {"auto", true, true, 1.0f}, {"0.5", true, false, 0.5f}, {"1", true, false, 1.0f},  {"0.75", true, false, 0.75f},
      {"0.49", false, false, 0},  {"1.01", false, false, 0},  {"", false, false, 0},     {"0.7x", false, false, 0},
      {"Auto", false, false, 0},  {"nan", false, false, 0},   {"-0.6", false, false, 0},
  };
  for (const Case& c : cases) {
    RenderScaleChoice choice{false, 0.9f};
    EXPECT_EQ(ParseRenderScale(c.text, choice), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_FALSE(choice.automatic) << c.text;
      EXPECT_EQ(choice.fixed, 0.9f) << c.text;
      continue;
    }
    EXPECT_EQ(choice.automatic, c.automatic) << c.text;
    EXPECT_EQ(choice.fixed, c.fixed) << c.text;
  }
}

TEST(RenderScale, AutoByDefaultOnlyOnSoftwareRenderersAndNeverInRecordings) {
  struct Case {
    const char* renderer;
    const RenderScaleChoice* chosen;
    bool fixedSteps;
    bool automatic;
    float fixed;
  };
  const RenderScaleChoice chosenAuto{true, 1.0f}, chosenHalf{false, 0.5f};
  const Case cases[] = {
      {"OpenGL: llvmpipe (LLVM 15.0.6, 256 bits)", nullptr, false, true, 1.0f},
      {"OpenGL: softpipe", nullptr, false, true, 1.0f},
      {"Google SwiftShader", nullptr, false, true, 1.0f},
      {"OpenGL: AMD Radeon RX 6600 (radeonsi)", nullptr, false, false, 1.0f},
      {nullptr, nullptr, false, false, 1.0f},
      {"OpenGL: llvmpipe", nullptr, true, false, 1.0f},
      {"OpenGL: Mesa Intel(R) UHD Graphics", &chosenAuto, false, true, 1.0f},
      {"OpenGL: llvmpipe", &chosenAuto, true, false, 1.0f},
      {"OpenGL: llvmpipe", &chosenHalf, true, false, 0.5f},
  };
  for (const Case& c : cases) {
    const RenderScaleChoice choice = ResolveRenderScale(c.chosen, c.renderer, c.fixedSteps);
    EXPECT_EQ(choice.automatic, c.automatic) << (c.renderer ? c.renderer : "(none)") << " " << c.fixedSteps;
    EXPECT_EQ(choice.fixed, c.fixed) << (c.renderer ? c.renderer : "(none)") << " " << c.fixedSteps;
  }
}

// Feeds whole windows of frames whose time follows the scale as a renderer paying per pixel would:
// fullMs at scale 1.0, times the scale squared.
float Settle(RenderScaleController& controller, float fullMs, int windows) {
  for (int w = 0; w < windows; ++w)
    for (int f = 0; f < RenderScaleController::kWindowFrames; ++f) {
      const float s = controller.Scale();
      controller.AddFrame(fullMs * s * s);
    }
  return controller.Scale();
}

TEST(RenderScale, AutomaticScaleHoldsTheTargetWithoutPumping) {
  struct Case {
    float fullMs;  // the frame at scale 1.0
    float lowest, highest;
  };
  const Case cases[] = {
      {20.0f, 1.0f, 1.0f},    // fast enough: stays at full scale
      {60.0f, 0.70f, 0.75f},  // twice too slow: about 1/sqrt(2)
      {200.0f, 0.5f, 0.5f},   // hopeless: the lowest scale, no further
  };
  for (const Case& c : cases) {
    RenderScaleController controller(30.0f);
    Settle(controller, c.fullMs, 40);
    // Settled: the next twenty windows stay at one scale.
    const float settled = controller.Scale();
    for (int w = 0; w < 20; ++w) EXPECT_EQ(Settle(controller, c.fullMs, 1), settled) << c.fullMs << " window " << w;
    EXPECT_GE(settled, c.lowest - 1e-4f) << c.fullMs;
    EXPECT_LE(settled, c.highest + 1e-4f) << c.fullMs;
    // Its frames meet the target.
    if (c.fullMs * c.lowest * c.lowest < 1000.0f / 30.0f) {
      EXPECT_LE(c.fullMs * settled * settled, 1000.0f / 30.0f) << c.fullMs;
    }
  }
}

TEST(RenderScale, ChangesOnlyOncePerWindowAndIgnoresBrokenTimes) {
  RenderScaleController controller(30.0f);
  for (int f = 0; f + 1 < RenderScaleController::kWindowFrames; ++f) EXPECT_EQ(controller.AddFrame(500.0f), 1.0f);
  EXPECT_EQ(controller.AddFrame(-1.0f), 1.0f);
  EXPECT_NEAR(controller.AddFrame(500.0f), 0.95f, 1e-5f);
  // A slow window after a change steps one more, never jumps.
  for (int f = 0; f < RenderScaleController::kWindowFrames; ++f) controller.AddFrame(500.0f);
  EXPECT_NEAR(controller.Scale(), 0.90f, 1e-5f);
}

}  // namespace

}  // namespace skv
