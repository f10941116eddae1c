/*
 * Checks the timed opening of the gates and the geometry of their leaves. StepGates advances an
 * angle kept in GateSwing and tells the caller whether to place the leaves and whether the gates
 * have just opened. The leaf functions hold no state and turn an angle and a width into a position
 * and yaw.
 */
#include "scene/logic/gate_swing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace skv {

namespace {

TEST(GateSwing, OneLongFrameOpensTheGatesWithOneCrossFade) {
  GateSwing gates;
  GateStep step = StepGates(gates, 200.0f);
  EXPECT_TRUE(step.opened);
  EXPECT_TRUE(step.place);
  EXPECT_EQ(gates.angle, kGateOpenAngle);
  EXPECT_TRUE(GatesOpen(gates));
  step = StepGates(gates, 200.0f);
  EXPECT_FALSE(step.opened);
  EXPECT_EQ(gates.angle, kGateOpenAngle);
}

TEST(GateSwing, StepsThatLandExactlyOnTheOpenAngleOpenOnce) {
  for (float dt : {1.0f, 0.5f, 2.5f, 0.33f}) {
    GateSwing gates;
    int opened = 0, steps = 0;
    // The step limit ends the loop even if the gates never open. 0.33 has no exact binary form,
    // yet the final angle must equal the open angle exactly, which takes a clamp.
    while (steps < 10000 && !GatesOpen(gates)) {
      opened += StepGates(gates, dt).opened ? 1 : 0;
      ++steps;
    }
    for (int i = 0; i < 10; ++i) opened += StepGates(gates, dt).opened ? 1 : 0;
    EXPECT_EQ(opened, 1) << dt;
    EXPECT_EQ(gates.angle, kGateOpenAngle);
  }
}

TEST(GateSwing, ClosedForTheFirstFiftyUnits) {
  GateSwing gates;
  EXPECT_FALSE(StepGates(gates, 49.9f).place);
  // Time adds up across calls: 49.9 + 0.2 = 50.1 passes the threshold of 50.
  EXPECT_TRUE(StepGates(gates, 0.2f).place);
  EXPECT_FALSE(GatesOpen(gates));
}

TEST(GateSwing, ZeroStepChangesNothing) {
  GateSwing gates;
  GateStep step = StepGates(gates, 0.0f);
  EXPECT_EQ(gates.angle, kGateStartAngle);
  EXPECT_FALSE(step.place);
  EXPECT_FALSE(step.opened);
}

TEST(GateSwing, LeavesTurnAboutTheirOuterEdges) {
  const float w = 33.7f;
  // At -90 the leaves stand where the scene put them.
  GateLeafPlacement left = LeftGateLeaf(-90.0f, w);
  EXPECT_NEAR(left.x, kGateX, 1e-3f);
  EXPECT_NEAR(left.z, kLeftGateZ, 1e-3f);
  EXPECT_NEAR(left.yaw, 0.0f, 1e-5f);
  GateLeafPlacement right = RightGateLeaf(-90.0f, w);
  EXPECT_NEAR(right.z, kRightGateZ, 1e-3f);
  EXPECT_NEAR(right.yaw, 0.0f, 1e-5f);
  // Fully open: each leaf's outer edge (z = centre -/+ w at -90) stays put.
  left = LeftGateLeaf(kGateOpenAngle, w);
  right = RightGateLeaf(kGateOpenAngle, w);
  EXPECT_NEAR(left.yaw, 80.0f, 1e-4f);
  EXPECT_NEAR(right.yaw, -80.0f, 1e-4f);
  EXPECT_LT(left.x, kGateX);
  EXPECT_LT(right.x, kGateX);
  // The leaf's centre circles its outer edge at z = centre - w. With w = 33.7, sin(-170°) is about
  // -0.174, so the centre ends near kLeftGateZ - 33.7 + 5.85; at -90 the two terms cancel.
  EXPECT_NEAR(left.z, kLeftGateZ - w - w * std::sin(-170.0f * 0.017453292f), 1e-3f);
  EXPECT_NEAR(left.y, kGateY, 0.0f);
}

}  // namespace

}  // namespace skv
