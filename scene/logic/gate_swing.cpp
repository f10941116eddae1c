#include "scene/logic/gate_swing.h"

#include <cmath>

namespace skv {

namespace {
constexpr float kDegToRad = 0.017453292f;
}

GateStep StepGates(GateSwing& gates, float dt) {
  const bool notYetOpen = gates.angle != kGateOpenAngle;
  gates.angle -= dt;
  GateStep step{false, false};
  if (gates.angle < kGateSwingStart) {
    // A frame that lands exactly on the open angle opens the gates as well as one that passes it.
    if (gates.angle <= kGateOpenAngle) {
      gates.angle = kGateOpenAngle;
      step.opened = notYetOpen;
    }
    step.place = true;
  }
  return step;
}

GateLeafPlacement LeftGateLeaf(float angle, float w) {
  const float a = angle * kDegToRad;
  return {kGateX + w * std::cos(a), kGateY, kLeftGateZ - w - w * std::sin(a), -angle - 90.0f};
}

GateLeafPlacement RightGateLeaf(float angle, float w) {
  const float a = angle * kDegToRad;
  return {kGateX + w * std::cos(a), kGateY, kRightGateZ + w + w * std::sin(a), angle + 90.0f};
}

}  // namespace skv
