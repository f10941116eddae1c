#include <gtest/gtest.h>

#include "host/frame_clock.h"
#include "host/mouse_budget.h"

namespace skv {

namespace {

TEST(FrameTimingTest, StepsStayExactAfterDaysOfUptime) {
  // 40 days in milliseconds: a 32-bit float can no longer tell neighbouring ticks apart here.
  const std::uint64_t start = 40ull * 24 * 3600 * 1000;
  FrameClock clock;
  clock.Restart(start);
  EXPECT_EQ(clock.Advance(start + 16), 16.0f);
  EXPECT_EQ(clock.Advance(start + 33), 17.0f);
  EXPECT_EQ(clock.Advance(start + 34), 1.0f);
}

TEST(FrameTimingTest, AClockGoingBackwardsGivesZero) {
  FrameClock clock;
  clock.Restart(1000);
  EXPECT_EQ(clock.Advance(990), 0.0f);
  EXPECT_EQ(clock.Advance(1000), 10.0f);
}

TEST(FrameTimingTest, TheThirtyTwoBitWrapIsAnOrdinaryStep) {
  TickExtender ticks;
  FrameClock clock;
  clock.Restart(ticks.Extend(0xFFFFFFF0u));
  const std::uint64_t after = ticks.Extend(0x00000004u);  // 20 ms later, past the wrap
  EXPECT_EQ(after, 0x100000004ull);
  EXPECT_EQ(clock.Advance(after), 20.0f);
  EXPECT_EQ(ticks.Extend(0x00000010u), 0x100000010ull);
}

TEST(FrameTimingTest, MouseBudgetToleratesThirtyMovesAndIsNeverRefilled) {
  std::int32_t budget = kMouseMoveBudget;
  for (int move = 1; move <= 30; ++move) EXPECT_FALSE(SpendMouseMove(budget)) << move;
  EXPECT_TRUE(SpendMouseMove(budget));  // the 31st move asks to exit
  budget = 0;                           // after a rejected password
  EXPECT_TRUE(SpendMouseMove(budget));
}

}  // namespace

}  // namespace skv
