// Quaternion, plane and colour operations of the D3DX math layer.
#include <algorithm>
#include <cmath>

#include "platform/d3dx8math.h"

// Packs float colours into 32-bit ARGB and provides quaternion and plane arithmetic. Quaternions
// follow the matrix convention: a product applies its first argument first, and the yaw, pitch and
// roll form is built as a matrix and converted back. Rotation formulas expect unit quaternions and
// do not check for them. A plane holds the points where ax + by + cz + d = 0, and building one
// from three points goes through the point and normal form.
D3DXCOLOR::operator DWORD() const {
  auto channel = [](FLOAT v) -> DWORD {
    // Without the clamp, a channel above 1 would spill into its neighbour's bits.
    const FLOAT c = std::clamp(v, 0.0f, 1.0f);
    // Adding 0.5 rounds to nearest: 0.5 becomes 128.
    return static_cast<DWORD>(c * 255.0f + 0.5f);
  };
  return (channel(a) << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* pOut) {
  *pOut = D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f);
  return pOut;
}

FLOAT D3DXQuaternionDot(const D3DXQUATERNION* pQ1, const D3DXQUATERNION* pQ2) {
  return pQ1->x * pQ2->x + pQ1->y * pQ2->y + pQ1->z * pQ2->z + pQ1->w * pQ2->w;
}

FLOAT D3DXQuaternionLength(const D3DXQUATERNION* pQ) { return std::sqrt(D3DXQuaternionDot(pQ, pQ)); }

// A zero quaternion stays zero instead of becoming the identity, so callers that need a rotation
// must handle it.
D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ) {
  const FLOAT len = D3DXQuaternionLength(pQ);
  *pOut = len > 0.0f ? *pQ * (1.0f / len) : D3DXQUATERNION(0.0f, 0.0f, 0.0f, 0.0f);
  return pOut;
}

// This is the inverse rotation only for a unit quaternion.
D3DXQUATERNION* D3DXQuaternionConjugate(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ) {
  *pOut = D3DXQUATERNION(-pQ->x, -pQ->y, -pQ->z, pQ->w);
  return pOut;
}

D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ1, const D3DXQUATERNION* pQ2) {
  // The Hamilton product q2 * q1, so that q1's rotation applies first.
  const D3DXQUATERNION a = *pQ2, b = *pQ1;
  *pOut = D3DXQUATERNION(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,  //
                         a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,  //
                         a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,  //
                         a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
  return pOut;
}

// Uses half the angle because the rotation formulas multiply components in pairs: 2 * sin(a/2) *
// cos(a/2) gives sin(a).
D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* pOut, const D3DXVECTOR3* pV, FLOAT angle) {
  D3DXVECTOR3 v;
  D3DXVec3Normalize(&v, pV);
  const FLOAT s = std::sin(angle / 2.0f);
  *pOut = D3DXQUATERNION(v.x * s, v.y * s, v.z * s, std::cos(angle / 2.0f));
  return pOut;
}

// Expects a pure rotation in the upper 3 x 3. Each branch solves for a component that is not
// small, with s four times its value, and divides by s to get the others. A half turn about X has
// trace -1, so the second branch gives s = 4 and x = 1, where the first would divide by zero.
D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* pOut, const D3DXMATRIX* pM) {
  const D3DXMATRIX& m = *pM;
  const FLOAT trace = m._11 + m._22 + m._33;
  D3DXQUATERNION q;
  if (trace > 0.0f) {
    const FLOAT s = std::sqrt(trace + 1.0f) * 2.0f;
    q = D3DXQUATERNION((m._23 - m._32) / s, (m._31 - m._13) / s, (m._12 - m._21) / s, 0.25f * s);
  } else if (m._11 >= m._22 && m._11 >= m._33) {
    const FLOAT s = std::sqrt(1.0f + m._11 - m._22 - m._33) * 2.0f;
    q = D3DXQUATERNION(0.25f * s, (m._12 + m._21) / s, (m._13 + m._31) / s, (m._23 - m._32) / s);
  } else if (m._22 >= m._33) {
    const FLOAT s = std::sqrt(1.0f + m._22 - m._11 - m._33) * 2.0f;
    q = D3DXQUATERNION((m._12 + m._21) / s, 0.25f * s, (m._23 + m._32) / s, (m._31 - m._13) / s);
  } else {
    const FLOAT s = std::sqrt(1.0f + m._33 - m._11 - m._22) * 2.0f;
    q = D3DXQUATERNION((m._13 + m._31) / s, (m._23 + m._32) / s, 0.25f * s, (m._12 - m._21) / s);
  }
  *pOut = q;
  return pOut;
}

D3DXQUATERNION* D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION* pOut, FLOAT yaw, FLOAT pitch, FLOAT roll) {
  D3DXMATRIX m;
  D3DXMatrixRotationYawPitchRoll(&m, yaw, pitch, roll);
  return D3DXQuaternionRotationMatrix(pOut, &m);
}

// Expects unit inputs. A quaternion and its negative are the same rotation, so a negative dot
// product flips the second input's weight; at t = 1 the result may therefore be -pQ2.
D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* pOut, const D3DXQUATERNION* pQ1, const D3DXQUATERNION* pQ2,
                                    FLOAT t) {
  FLOAT cosTheta = D3DXQuaternionDot(pQ1, pQ2);
  FLOAT sign = 1.0f;
  if (cosTheta < 0.0f) {  // take the shorter arc
    cosTheta = -cosTheta;
    sign = -1.0f;
  }
  FLOAT w1 = 1.0f - t, w2 = t;
  // For nearly equal inputs sinTheta approaches zero, so the linear weights stay. This also keeps
  // acos from seeing a cosine that rounding pushed above 1.
  if (1.0f - cosTheta > 1e-5f) {
    const FLOAT theta = std::acos(cosTheta);
    const FLOAT sinTheta = std::sin(theta);
    w1 = std::sin((1.0f - t) * theta) / sinTheta;
    w2 = std::sin(t * theta) / sinTheta;
  }
  w2 *= sign;
  *pOut = D3DXQUATERNION(w1 * pQ1->x + w2 * pQ2->x, w1 * pQ1->y + w2 * pQ2->y, w1 * pQ1->z + w2 * pQ2->z,
                         w1 * pQ1->w + w2 * pQ2->w);
  return pOut;
}

FLOAT D3DXPlaneDot(const D3DXPLANE* pP, const D3DXVECTOR4* pV) {
  return pP->a * pV->x + pP->b * pV->y + pP->c * pV->z + pP->d * pV->w;
}

// The signed distance from the plane if its normal has unit length: plane (0, 1, 0, -5) and a
// point at y = 7 give 2.
FLOAT D3DXPlaneDotCoord(const D3DXPLANE* pP, const D3DXVECTOR3* pV) {
  return pP->a * pV->x + pP->b * pV->y + pP->c * pV->z + pP->d;
}

FLOAT D3DXPlaneDotNormal(const D3DXPLANE* pP, const D3DXVECTOR3* pV) {
  return pP->a * pV->x + pP->b * pV->y + pP->c * pV->z;
}

// d is scaled along with the normal so the plane stays in place: (0, 2, 0, -10) becomes (0, 1, 0,
// -5).
D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* pOut, const D3DXPLANE* pP) {
  const FLOAT len = std::sqrt(pP->a * pP->a + pP->b * pP->b + pP->c * pP->c);
  if (len > 0.0f) {
    const FLOAT inv = 1.0f / len;
    *pOut = D3DXPLANE(pP->a * inv, pP->b * inv, pP->c * inv, pP->d * inv);
  } else {
    *pOut = D3DXPLANE(0.0f, 0.0f, 0.0f, 0.0f);
  }
  return pOut;
}

D3DXPLANE* D3DXPlaneFromPointNormal(D3DXPLANE* pOut, const D3DXVECTOR3* pPoint, const D3DXVECTOR3* pNormal) {
  *pOut = D3DXPLANE(pNormal->x, pNormal->y, pNormal->z, -D3DXVec3Dot(pPoint, pNormal));
  return pOut;
}

// Point order picks the side the normal faces: (0,0,0), (0,1,0), (1,0,0) gives (0, 0, -1), and
// swapping two points reverses it. Points on one line give a zero normal.
D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* pOut, const D3DXVECTOR3* pV1, const D3DXVECTOR3* pV2,
                               const D3DXVECTOR3* pV3) {
  const D3DXVECTOR3 edge1 = *pV2 - *pV1, edge2 = *pV3 - *pV1;
  D3DXVECTOR3 normal;
  D3DXVec3Cross(&normal, &edge1, &edge2);
  D3DXVec3Normalize(&normal, &normal);
  return D3DXPlaneFromPointNormal(pOut, pV1, &normal);
}
