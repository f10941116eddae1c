/*
 * Turns a troop's road state into model transforms. The ground point, which is the road position
 * shifted sideways, is the base for the body and the wheels. The shield and weapon instead read
 * the body's bones, world and rotation matrices, so the body must be placed before them.
 */
#include "scene/army_placement.h"

#include <cmath>
#include <cstring>

namespace skv {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

D3DXMATRIX FitMatrix(const EquipmentFit& fit) {
  // The bytes are copied as they stand, so the table must hold its matrix in D3DXMATRIX order,
  // with the translation in the last row.
  D3DXMATRIX m;
  std::memcpy(&m, fit.matrix, sizeof fit.matrix);
  return m;
}

// The bone's current model-space matrix, or the identity for a bone the skeleton does not have
// (an equipment table made for another skeleton must not read past it).
D3DXMATRIX BoneMatrix(const EmdMesh& body, std::uint32_t bone) {
  if (bone < static_cast<std::uint32_t>(body.boneCount) && bone < body.bones.size()) return body.bones[bone].matrix;
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  return identity;
}

}  // namespace

D3DXVECTOR3 TroopGroundPoint(const Troop& t) {
  // At heading 0 the angle is 90 degrees, so a lateral of 5 moves the point by +5 in z and leaves
  // x alone.
  const float a = (t.heading + 90.0f) * kDegreesToRadians;
  return D3DXVECTOR3(t.position.x + t.lateral * std::cos(a), t.position.y, t.position.z + t.lateral * std::sin(a));
}

D3DXVECTOR3 TroopCentre(const Troop& t, float lift) {
  D3DXVECTOR3 p = TroopGroundPoint(t);
  p.y += t.height + lift;
  return p;
}

void PlaceTroop(EmdMesh& body, const Troop& t) {
  const D3DXVECTOR3 p = TroopCentre(t, body.halfExtentMax.y);
  body.SetPosition(p.x, p.y, p.z);
  body.SetEulerDegrees(0.0f, t.heading + 90.0f, 0.0f);
}

void PlaceShield(EmdMesh& shield, const EmdMesh& body, const OrcKindFits& fits, int s) {
  const EquipmentFit& fit = fits.shields[s];
  const D3DXMATRIX f = FitMatrix(fit);
  const D3DXMATRIX b = BoneMatrix(body, fits.shieldBone);

  D3DXVECTOR3 p(fit.offset[0], fit.offset[1], fit.offset[2]);
  D3DXVec3TransformCoord(&p, &p, &f);
  D3DXVec3TransformCoord(&p, &p, &b);
  D3DXVec3TransformCoord(&p, &p, &body.world);

  D3DXMATRIX boneRotation = b;
  // The bone's translation is already in p; cleared here, it stays out of the turn.
  boneRotation._41 = boneRotation._42 = boneRotation._43 = 0.0f;
  D3DXMATRIX r;
  D3DXMatrixMultiply(&r, &boneRotation, &f);
  D3DXMatrixMultiply(&r, &r, &body.rotation);
  shield.SetRotationMatrix(r);
  shield.SetPosition(p.x, p.y, p.z);
}

void PlaceWeapon(EmdMesh& weapon, const EmdMesh& body, const OrcKindFits& fits, int w) {
  const EquipmentFit& fit = fits.weapons[w];
  const D3DXMATRIX f = FitMatrix(fit);
  const D3DXMATRIX b = BoneMatrix(body, fits.weaponBone);

  // The fourth row of the bone matrix is its origin in model space.
  D3DXVECTOR3 bonePoint(b._41, b._42, b._43);
  D3DXVec3TransformCoord(&bonePoint, &bonePoint, &body.world);

  D3DXMATRIX r;
  D3DXMatrixMultiply(&r, &f, &body.rotation);
  weapon.SetRotationMatrix(r);
  // The offset is added in world axes after the body's transform, so it does not turn with the
  // troop, unlike the shield's.
  weapon.SetPosition(bonePoint.x + fit.offset[0], bonePoint.y + fit.offset[1], bonePoint.z + fit.offset[2]);
}

void PlaceWheel(EmdMesh& wheel, const Troop& t, int i) {
  const D3DXVECTOR3 g = TroopGroundPoint(t);
  const Wheel& w = t.wheels[i];
  // The offsets turn with the machine: `along` follows the heading, `across` its left-hand normal
  // (heading + 90), the same turn the body gets.
  const float a = t.heading * kDegreesToRadians;
  const float c = std::cos(a), s = std::sin(a);
  // At heading 90, along moves the wheel to +z and across to -x. Its own half height sets it on
  // the ground; the troop's height is not added.
  wheel.SetPosition(g.x + w.along * c - w.across * s, g.y + wheel.halfExtentMax.y, g.z + w.along * s + w.across * c);
  wheel.SetEulerDegrees(w.spin, t.heading + 90.0f, 0.0f);
}

}  // namespace skv
