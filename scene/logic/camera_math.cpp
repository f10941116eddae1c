/*
 * Converts between yaw and pitch and direction vectors with y up, and places a close-up eye around
 * a point.
 */
#include "scene/logic/camera_math.h"

#include <cmath>

namespace skv {

namespace {
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;
}  // namespace

D3DXVECTOR3 ViewDirection(float yaw, float pitch) {
  const float y = yaw * kDegToRad, p = pitch * kDegToRad;
  return D3DXVECTOR3(std::cos(p) * std::cos(y), std::sin(p), std::cos(p) * std::sin(y));
}

void DirectionAngles(const D3DXVECTOR3& d, float& yaw, float& pitch) {
  pitch = std::asin(d.y) * kRadToDeg;
  // atan covers only -90 to 90, so the signs pick the quadrant: (-1, 0, 0) gives 0, then 180;
  // equal parts of +x and -z give -45, then 315.
  yaw = std::atan(d.z / d.x) * kRadToDeg;
  if (d.x < 0.0f)
    yaw += 180.0f;
  else if (d.x > 0.0f && d.z < 0.0f)
    yaw += 360.0f;
}

D3DXVECTOR3 CloseUpEye(const D3DXVECTOR3& at, float elevation, float azimuth, float distance) {
  const float e = elevation * kDegToRad, a = azimuth * kDegToRad;
  return D3DXVECTOR3(at.x - std::cos(a) * std::cos(e) * distance, at.y + std::sin(e) * distance,
                     at.z - std::sin(a) * std::cos(e) * distance);
}

}  // namespace skv
