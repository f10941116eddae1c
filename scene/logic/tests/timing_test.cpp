/*
 * Checks three small time and angle helpers that need no device. The cross-fade moves an alpha
 * between 0 and 255 at a fixed rate, the fire animation turns elapsed time into a frame number,
 * and the camera functions convert between angles, directions and an eye position.
 */
#include <gtest/gtest.h>

#include "scene/logic/camera_math.h"
#include "scene/logic/cross_fade_timing.h"
#include "scene/logic/fire_animation.h"

namespace skv {

namespace {

TEST(CrossFadeTiming, SceneFadeLastsEightAndAHalfUnits) {
  CrossFadeTiming fade{0.0f, 30.0f, 0};
  StartCrossFade(fade);
  EXPECT_EQ(fade.alpha, 255.0f);
  // A copy, so that both step lengths start from the same opaque state: 255 - 30 * 8.49 leaves
  // 0.3, while 30 * 8.5 reaches 0.
  CrossFadeTiming early = fade;
  StepCrossFade(early, 8.49f);
  EXPECT_GT(early.alpha, 0.0f);
  StepCrossFade(fade, 8.5f);
  EXPECT_EQ(fade.alpha, 0.0f);
  StepCrossFade(fade, 5.0f);
  EXPECT_EQ(fade.alpha, 0.0f);
}

TEST(CrossFadeTiming, RestartDuringAFadeGoesBackToOpaque) {
  CrossFadeTiming fade{0.0f, 30.0f, 0};
  StartCrossFade(fade);
  StepCrossFade(fade, 4.0f);
  StartCrossFade(fade);
  EXPECT_EQ(fade.alpha, 255.0f);
}

TEST(CrossFadeTiming, FadingInClimbsToOpaque) {
  CrossFadeTiming fade;  // as constructed: fading in at 20 per unit
  StartCrossFade(fade);
  EXPECT_EQ(fade.alpha, 0.0f);
  StepCrossFade(fade, 10.0f);
  EXPECT_EQ(fade.alpha, 200.0f);
  // 200 + 20 * 10 would be 400; the alpha stops at 255.
  StepCrossFade(fade, 10.0f);
  EXPECT_EQ(fade.alpha, 255.0f);
}

TEST(FireAnimation, AdvancesEveryFourTenthsAndWraps) {
  struct Case {
    float dt;
    int steps;
    int frame;
  };
  // Exactly 0.4 does not advance yet; the clock must exceed it. A step may skip frames and keeps
  // the rest: 1.0 gives two frames and leaves 0.2. 12.9 gives 32 frames, which wraps back to 0.
  const Case cases[] = {{0.0f, 10, 0}, {0.4f, 1, 0}, {0.41f, 1, 1}, {1.0f, 1, 2}, {0.5f, 3, 3}, {12.9f, 1, 0}};
  for (const Case& c : cases) {
    FireAnimation fire;
    for (int i = 0; i < c.steps; ++i) StepFire(fire, c.dt);
    EXPECT_EQ(fire.frame, c.frame) << c.dt << " x" << c.steps;
    EXPECT_LE(fire.clock, kFireFrameTime);
  }
}

TEST(CameraMath, DirectionAndAnglesRoundTrip) {
  // The pairs avoid yaw 0, where a result near 360 would fail the comparison, and pitch ±90, where
  // yaw is undefined.
  const float cases[][2] = {{202, 2}, {200, -20}, {10, 45}, {350, -5}, {95, 0}};
  for (const auto& c : cases) {
    D3DXVECTOR3 d = ViewDirection(c[0], c[1]);
    float yaw, pitch;
    DirectionAngles(d, yaw, pitch);
    EXPECT_NEAR(yaw, c[0], 1e-3f);
    EXPECT_NEAR(pitch, c[1], 1e-3f);
  }
}

TEST(CameraMath, CloseUpEyeLooksBackAtTheTroop) {
  const D3DXVECTOR3 at(10, 20, 30);
  D3DXVECTOR3 eye = CloseUpEye(at, 0.0f, 180.0f, 100.0f);
  EXPECT_NEAR(eye.x, 110.0f, 1e-3f);
  EXPECT_NEAR(eye.y, 20.0f, 1e-3f);
  EXPECT_NEAR(eye.z, 30.0f, 1e-3f);
  // At elevation 90 the eye stands straight above the troop, 20 + 50 = 70, whatever the azimuth.
  eye = CloseUpEye(at, 90.0f, 0.0f, 50.0f);
  EXPECT_NEAR(eye.y, 70.0f, 1e-3f);
}

}  // namespace

}  // namespace skv
