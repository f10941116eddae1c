/*
 * Checks how a close-up of one troop is chosen, started and ended. The tests that need an army put
 * a lone troop in slot 4, so the search yields 4 or -1. Starting counts a countdown down and then
 * draws random numbers for the camera, while ending runs a separate timer down to zero. Both work
 * on the same CloseUp, whose timer also blocks a new start.
 */
#include "scene/logic/close_up.h"

#include <gtest/gtest.h>

namespace skv {

namespace {

// Slot 4 rather than 0, so that a correct answer cannot be confused with a zero default.
Army OneTroop(std::int32_t kind, std::int32_t segment, float distance, bool active = true) {
  Army army{};
  army.slots[4] = Troop{};
  army.slots[4].active = active;
  army.slots[4].kind = kind;
  army.slots[4].segment = segment;
  army.slots[4].distance = distance;
  return army;
}

TEST(CloseUp, WindowOnTheFirstSegment) {
  struct Case {
    std::int32_t kind, segment;
    float distance;
    bool active;
    bool found;
  };
  // Both ends of the distance window are exclusive: 380.0 and 430.0 fail while 380.5 and 429.9
  // pass. The rows at 400 lie well inside it, so a miss there comes from the segment, the inactive
  // flag or the kind.
  const Case cases[] = {
      {0, 0, 380.0f, true, false},
      {0, 0, 380.5f, true, true},
      {0, 0, 429.9f, true, true},
      {0, 0, 430.0f, true, false},
      {0, 1, 400.0f, true, false},
      {0, 0, 400.0f, false, false},
      {kKindWagon, 0, 400, true, false},
      {kKindBallista, 0, 400, true, false},
      {kKindBeast, 0, 400, true, true},
      {kKindCaveTroll, 0, 400, true, true},
      {kKindSiegeTower, 0, 400, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindCloseUpTroop(OneTroop(c.kind, c.segment, c.distance, c.active)), c.found ? 4 : -1)
        << "kind " << c.kind << " at " << c.distance;
  }
}

TEST(CloseUp, CameraPlacementByKind) {
  struct Case {
    std::int32_t kind;
    float minDistance, maxDistance;
  };
  const Case cases[] = {{0, 70, 105},
                        {kKindBannerCarrier, 70, 105},
                        {kKindDrummers, 70, 105},
                        {kKindCaveTroll, 90, 125},
                        {kKindSiegeTower, 250, 400},
                        {kKindBeast, 250, 400}};
  for (const Case& c : cases) {
    // At 70 % about 210 of the 300 seeds should start, so the limits below catch only a gross
    // change in the odds.
    int started = 0;
    for (std::uint32_t seed = 0; seed < 300; ++seed) {
      Army army = OneTroop(c.kind, 0, 400.0f);
      CloseUp closeUp;
      closeUp.countdown = 0.5f;
      // The product wraps modulo 2^32 and scatters the seeds. Consecutive states would give first
      // draws about 3 apart, covering some 3 % of the 15-bit range.
      RandomGenerator rng{seed * 2654435761u};
      // The countdown goes from 0.5 to -0.5, so an attempt is due on each seed. The troop
      // qualifies, hence a refusal here comes from the draw.
      if (!StepCloseUpStart(closeUp, army, rng, 1.0f)) {
        EXPECT_EQ(closeUp.countdown, kCloseUpRetry);
        EXPECT_EQ(closeUp.timer, 0.0f);
        continue;
      }
      ++started;
      EXPECT_EQ(closeUp.troop, 4);
      EXPECT_EQ(closeUp.timer, kCloseUpLength);
      EXPECT_EQ(closeUp.countdown, kCloseUpPause);
      EXPECT_GE(closeUp.distance, c.minDistance);
      EXPECT_LE(closeUp.distance, c.maxDistance);
      EXPECT_GE(closeUp.elevation, 0.0f);
      EXPECT_LE(closeUp.elevation, 50.0f);
      // The cave troll is viewed from either side; the middle range, between 135 and 225 degrees,
      // is left out for it.
      if (c.kind == kKindCaveTroll) {
        const bool left = closeUp.azimuth >= 90.0f && closeUp.azimuth <= 135.0f;
        const bool right = closeUp.azimuth >= 225.0f && closeUp.azimuth <= 270.0f;
        EXPECT_TRUE(left || right) << closeUp.azimuth;
      } else {
        EXPECT_GE(closeUp.azimuth, 90.0f);
        EXPECT_LE(closeUp.azimuth, 270.0f);
      }
    }
    // About 70 % of the attempts go ahead.
    EXPECT_GT(started, 150) << c.kind;
    EXPECT_LT(started, 270) << c.kind;
  }
}

TEST(CloseUp, NoCandidateRetriesFourUnitsLater) {
  Army army = OneTroop(0, 0, 200.0f);
  CloseUp closeUp;
  RandomGenerator rng{1};
  EXPECT_FALSE(StepCloseUpStart(closeUp, army, rng, 50.5f));
  // Exactly 4: the overshoot of the long step is dropped, not carried into the next wait.
  EXPECT_EQ(closeUp.countdown, 4.0f);
  EXPECT_FALSE(StepCloseUpStart(closeUp, army, rng, 3.9f));
  EXPECT_NEAR(closeUp.countdown, 0.1f, 1e-5f);
}

TEST(CloseUp, NoNewCloseUpWhileOneRuns) {
  Army army = OneTroop(0, 0, 400.0f);
  CloseUp closeUp;
  // The countdown is already due, so the running timer alone must hold the start back.
  closeUp.countdown = -1.0f;
  closeUp.timer = 10.0f;
  RandomGenerator rng{1};
  EXPECT_FALSE(StepCloseUpStart(closeUp, army, rng, 1.0f));
  EXPECT_EQ(rng.state, 1u) << "no draw while a close-up runs";
}

TEST(CloseUp, StepsThatLandExactlyOnZeroStillEndWithACrossFade) {
  CloseUp closeUp;
  closeUp.troop = 2;
  closeUp.timer = kCloseUpLength;
  int ends = 0;
  // A step that brings the timer to exactly 0 has to count as the end, and the steps after it must
  // stay silent.
  for (int i = 0; i < 200; ++i) ends += StepCloseUpEnd(closeUp, 1.0f) ? 1 : 0;
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(closeUp.timer, 0.0f);
}

TEST(CloseUp, EndIsReportedOnceWhenTheTimerRunsOut) {
  CloseUp closeUp;
  closeUp.troop = 2;
  closeUp.timer = 2.0f;
  EXPECT_FALSE(StepCloseUpEnd(closeUp, 1.5f));
  // The timer goes 2.0, 0.5, then -1.0, which is reported and clamped to 0; the third step starts
  // from 0 and reports nothing.
  EXPECT_TRUE(StepCloseUpEnd(closeUp, 1.5f));
  EXPECT_EQ(closeUp.timer, 0.0f);
  EXPECT_FALSE(StepCloseUpEnd(closeUp, 1.5f));
  EXPECT_EQ(closeUp.timer, 0.0f);
}

}  // namespace

}  // namespace skv
