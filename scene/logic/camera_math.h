// Small camera helpers shared by the frame update: view directions from yaw and pitch and back,
// and the close-up eye around a troop. Angles in degrees.
#pragma once
#include "platform/d3dx8math.h"

namespace skv {

// (cos pitch * cos yaw, sin pitch, cos pitch * sin yaw)
D3DXVECTOR3 ViewDirection(float yawDegrees, float pitchDegrees);

// Yaw in 0..360 (atan of z/x, quadrant-corrected) and pitch (asin of y) of a unit direction.
void DirectionAngles(const D3DXVECTOR3& unitDirection, float& yawDegrees, float& pitchDegrees);

// The close-up eye: the point `distance` away from `at`, seen at the given elevation and azimuth.
D3DXVECTOR3 CloseUpEye(const D3DXVECTOR3& at, float elevation, float azimuth, float distance);

}  // namespace skv
