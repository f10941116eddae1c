// The gates: closed for 5 s, then they swing 80 degrees open about their outer edges in 8 s.
// The angle is in degrees and falls by one per scene unit (100 ms).
#pragma once

namespace skv {

struct GateSwing {
  float angle = -40.0f;
};

inline constexpr float kGateStartAngle = -40.0f;
inline constexpr float kGateSwingStart = -90.0f;
inline constexpr float kGateOpenAngle = -170.0f;

inline bool GatesOpen(const GateSwing& gates) { return gates.angle == kGateOpenAngle; }

struct GateStep {
  bool place;   // the leaves have moved and must be placed
  bool opened;  // this frame opened the gates: capture and cross-fade
};

GateStep StepGates(GateSwing& gates, float dt);

// Where a gate leaf goes for the angle: hinge about the outer edge. halfWidth is the z half-extent
// of the leaf's model; the yaw is handed to SetEulerDegrees (0, yaw, 0).
struct GateLeafPlacement {
  float x, y, z;
  float yaw;
};

inline constexpr float kGateX = -422.619f;
inline constexpr float kGateY = 182.0f;
inline constexpr float kLeftGateZ = -191.36f;
inline constexpr float kRightGateX = -422.54f;
inline constexpr float kRightGateZ = -123.961f;

GateLeafPlacement LeftGateLeaf(float angle, float halfWidth);
GateLeafPlacement RightGateLeaf(float angle, float halfWidth);

}  // namespace skv
