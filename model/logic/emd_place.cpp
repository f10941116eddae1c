// Placement: rotation orders, the normalize matrix (centre and scale) and the world matrix.
#include <cmath>

#include "model/logic/emd_model.h"
#include "geometry/geometry.h"

namespace skv {

namespace {

// Has the opposite sign to D3DXMatrixRotationX for row vectors: at 90 degrees (0, 1, 0) becomes
// (0, 0, -1). RotationY and RotationZ are mirrored the same way, so swapping in the D3DX functions
// would turn models backwards.
void RotationX(D3DXMATRIX& m, float degrees) {
  const float a = degrees * kDegToRad, c = std::cos(a), s = std::sin(a);
  D3DXMatrixIdentity(&m);
  m._22 = c;
  m._23 = -s;
  m._32 = s;
  m._33 = c;
}

void RotationY(D3DXMATRIX& m, float degrees) {
  const float a = degrees * kDegToRad, c = std::cos(a), s = std::sin(a);
  D3DXMatrixIdentity(&m);
  m._11 = c;
  m._13 = s;
  m._31 = -s;
  m._33 = c;
}

void RotationZ(D3DXMATRIX& m, float degrees) {
  const float a = degrees * kDegToRad, c = std::cos(a), s = std::sin(a);
  D3DXMatrixIdentity(&m);
  m._11 = c;
  m._12 = -s;
  m._21 = s;
  m._22 = c;
}

}  // namespace

EmdModel::EmdModel() {
  D3DXMatrixIdentity(&rotation);
  D3DXMatrixIdentity(&normalize);
  D3DXMatrixIdentity(&world);
}

// Scales about the centre of the bounds, so the box ends up centred on the origin. Bounds of 2 to
// 6 with a scale of 0.5 give a centre of 4 and an offset of -2, so the box runs from -1 to 1 and
// the half extent is 1. The world matrix is not rebuilt here; the caller must do that next.
void EmdModel::UpdateNormalize() {
  const float cx = boundsMin.x + (boundsMax.x - boundsMin.x) / 2.0f;
  const float cy = boundsMin.y + (boundsMax.y - boundsMin.y) / 2.0f;
  const float cz = boundsMin.z + (boundsMax.z - boundsMin.z) / 2.0f;
  D3DXMatrixIdentity(&normalize);
  normalize._11 = scale.x;
  normalize._22 = scale.y;
  normalize._33 = scale.z;
  normalize._41 = -cx * scale.x;
  normalize._42 = -cy * scale.y;
  normalize._43 = -cz * scale.z;
  halfExtentMax.x = (boundsMax.x - boundsMin.x) * scale.x / 2.0f;
  halfExtentMax.y = (boundsMax.y - boundsMin.y) * scale.y / 2.0f;
  halfExtentMax.z = (boundsMax.z - boundsMin.z) * scale.z / 2.0f;
}

void EmdModel::UpdateWorld() {
  MulMatrix4(&world, &normalize, &rotation);
  // The product has just replaced the whole matrix, so these additions do not pile up over
  // repeated calls. Added last, the position is neither scaled nor rotated.
  world._41 += position.x;
  world._42 += position.y;
  world._43 += position.z;
}

void EmdModel::SetPosition(float x, float y, float z) {
  position.x = x;
  position.y = y;
  position.z = z;
  UpdateWorld();
}

void EmdModel::SetRotationMatrix(const D3DXMATRIX& m) {
  rotation = m;
  // A translation left in here would leak into the world matrix; position is its only source.
  rotation._41 = rotation._42 = rotation._43 = 0.0f;
  UpdateWorld();
}

void EmdModel::SetEulerDegrees(float ax, float ay, float az) {
  angles.x = ax;
  angles.y = ay;
  angles.z = az;
  D3DXMATRIX rx, ry, rz;
  RotationX(rx, ax);
  RotationY(ry, ay);
  RotationZ(rz, az);
  // The pointers stay null for an unknown order, which the check below uses to keep the old
  // rotation. The angles are stored even then.
  const D3DXMATRIX* order[3] = {};
  switch (rotationOrder) {
    case 0:
      order[0] = &rx;
      order[1] = &ry;
      order[2] = &rz;
      break;
    case 1:
      order[0] = &rx;
      order[1] = &rz;
      order[2] = &ry;
      break;
    case 2:
      order[0] = &ry;
      order[1] = &rx;
      order[2] = &rz;
      break;
    case 3:
      order[0] = &ry;
      order[1] = &rz;
      order[2] = &rx;
      break;
    case 4:
      order[0] = &rz;
      order[1] = &rx;
      order[2] = &ry;
      break;
    case 5:
      order[0] = &rz;
      order[1] = &ry;
      order[2] = &rx;
      break;
    default: break;  // unknown order: R stays as it is
  }
  if (order[0]) {
    MulMatrix4(&rotation, order[0], order[1]);
    // The target is also an input here, so MulMatrix4 has to cope with that.
    MulMatrix4(&rotation, &rotation, order[2]);
  }
  UpdateWorld();
}

float EmdModel::ScaleToHeight(float h) {
  // Measured on the unscaled bounds, so repeated calls do not compound: a height of 4 and h of 2
  // give 0.5 each time.
  const float height = boundsMax.y - boundsMin.y;
  if (height == 0.0f) return scale.y;  // a flat model keeps its scale
  const float s = h / height;
  scale.x = scale.y = scale.z = s;
  // Must come before UpdateWorld, which reads normalize.
  UpdateNormalize();
  UpdateWorld();
  return s;
}

}  // namespace skv
