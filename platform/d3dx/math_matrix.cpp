// Matrix operations of the D3DX math layer (row vectors, translation in the fourth row).
#include <cmath>

#include "platform/d3dx8math.h"

// Builds, combines and inverts 4 x 4 matrices for row vectors, so in a product the left factor
// acts first. The simple builders start from D3DXMatrixIdentity and overwrite the few elements
// they need. Multiply, transpose and inverse fill a local matrix and copy it out last, so the
// output may also be an input, which this operator depends on. Determinant and inverse share
// Cofactors, and the axis and look-at builders take their vector helpers from the same math layer.
D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& mat) {
  D3DXMatrixMultiply(this, this, &mat);
  return *this;
}

D3DXMATRIX& D3DXMATRIX::operator+=(const D3DXMATRIX& mat) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] += mat.m[r][c];
  return *this;
}

D3DXMATRIX& D3DXMATRIX::operator-=(const D3DXMATRIX& mat) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] -= mat.m[r][c];
  return *this;
}

// Scales the fourth column too, so a transformed point's w grows by the same factor and
// D3DXVec3TransformCoord divides it out again.
D3DXMATRIX& D3DXMATRIX::operator*=(FLOAT f) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] *= f;
  return *this;
}

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& mat) const {
  D3DXMATRIX r;
  D3DXMatrixMultiply(&r, this, &mat);
  return r;
}

// Exact float comparison: a rounding difference makes matrices unequal, and one holding a NaN does
// not equal itself.
bool D3DXMATRIX::operator==(const D3DXMATRIX& mat) const {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (m[r][c] != mat.m[r][c]) return false;
  return true;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* pOut) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) pOut->m[r][c] = r == c ? 1.0f : 0.0f;
  return pOut;
}

// No tolerance here either, so a product of a rotation and its inverse may fail the test through
// rounding.
BOOL D3DXMatrixIsIdentity(const D3DXMATRIX* pM) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (pM->m[r][c] != (r == c ? 1.0f : 0.0f)) return FALSE;
  return TRUE;
}

// Row i of pM1 times column j of pM2. Translation by x = 1 times scaling by 2 gives _41 = 2; the
// other order gives _41 = 1.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* pOut, const D3DXMATRIX* pM1, const D3DXMATRIX* pM2) {
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = pM1->m[i][0] * pM2->m[0][j] + pM1->m[i][1] * pM2->m[1][j] + pM1->m[i][2] * pM2->m[2][j] +
                  pM1->m[i][3] * pM2->m[3][j];
  *pOut = r;
  return pOut;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* pOut, const D3DXMATRIX* pM) {
  // Writing straight into pOut would, in place, overwrite m[0][1] before it is read for m[1][0].
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = pM->m[j][i];
  *pOut = r;
  return pOut;
}

namespace {

// Cofactors of a 4 x 4 matrix, computed in double so that near-singular scene matrices keep
// their precision; cof[i][j] belongs to element (i, j).
void Cofactors(const D3DXMATRIX& a, double cof[4][4]) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double minor[3][3];
      // mr and mc count only the rows and columns kept: with i = 1, rows 0, 2 and 3 land in minor
      // rows 0, 1 and 2.
      for (int r = 0, mr = 0; r < 4; ++r) {
        if (r == i) continue;
        for (int c = 0, mc = 0; c < 4; ++c) {
          if (c == j) continue;
          minor[mr][mc++] = a.m[r][c];
        }
        ++mr;
      }
      const double det3 = minor[0][0] * (minor[1][1] * minor[2][2] - minor[1][2] * minor[2][1]) -
                          minor[0][1] * (minor[1][0] * minor[2][2] - minor[1][2] * minor[2][0]) +
                          minor[0][2] * (minor[1][0] * minor[2][1] - minor[1][1] * minor[2][0]);
      // Signs alternate like a chessboard, starting with plus at (0, 0).
      cof[i][j] = ((i + j) % 2 == 0) ? det3 : -det3;
    }
  }
}

}  // namespace

// Expands along the first row in double and narrows to FLOAT only at the end.
FLOAT D3DXMatrixDeterminant(const D3DXMATRIX* pM) {
  double cof[4][4];
  Cofactors(*pM, cof);
  double det = 0.0;
  for (int j = 0; j < 4; ++j) det += pM->m[0][j] * cof[0][j];
  return static_cast<FLOAT>(det);
}

// The inverse is the transposed cofactor matrix over the determinant. pDeterminant may be null;
// otherwise it is written even when the matrix is singular, in which case the result is null and
// pOut stays untouched.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* pOut, FLOAT* pDeterminant, const D3DXMATRIX* pM) {
  double cof[4][4];
  Cofactors(*pM, cof);
  double det = 0.0;
  for (int j = 0; j < 4; ++j) det += pM->m[0][j] * cof[0][j];
  if (pDeterminant) *pDeterminant = static_cast<FLOAT>(det);
  // Only an exact zero is refused; a tiny determinant still yields an inverse, with very large
  // elements.
  if (det == 0.0) return nullptr;
  const double inv = 1.0 / det;
  // Note the swapped indices cof[j][i]. For scaling by 2, 4, 8 the determinant is 64 and cof[0][0]
  // is 32, giving _11 = 0.5.
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = static_cast<FLOAT>(cof[j][i] * inv);
  *pOut = r;
  return pOut;
}

// The offsets sit in the fourth row, so they reach a vector in proportion to its w: points with w
// = 1 move, directions with w = 0 do not.
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* pOut, FLOAT x, FLOAT y, FLOAT z) {
  D3DXMatrixIdentity(pOut);
  pOut->_41 = x;
  pOut->_42 = y;
  pOut->_43 = z;
  return pOut;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* pOut, FLOAT sx, FLOAT sy, FLOAT sz) {
  D3DXMatrixIdentity(pOut);
  pOut->_11 = sx;
  pOut->_22 = sy;
  pOut->_33 = sz;
  return pOut;
}

// Angles are in radians; a quarter turn takes +Y to +Z.
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* pOut, FLOAT angle) {
  const FLOAT c = std::cos(angle), s = std::sin(angle);
  D3DXMatrixIdentity(pOut);
  pOut->_22 = c;
  pOut->_23 = s;
  pOut->_32 = -s;
  pOut->_33 = c;
  return pOut;
}

// The minus sign sits in the first row here, unlike the X and Z rotations, because a positive turn
// takes +Z to +X.
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* pOut, FLOAT angle) {
  const FLOAT c = std::cos(angle), s = std::sin(angle);
  D3DXMatrixIdentity(pOut);
  pOut->_11 = c;
  pOut->_13 = -s;
  pOut->_31 = s;
  pOut->_33 = c;
  return pOut;
}

D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* pOut, FLOAT angle) {
  const FLOAT c = std::cos(angle), s = std::sin(angle);
  D3DXMatrixIdentity(pOut);
  pOut->_11 = c;
  pOut->_12 = s;
  pOut->_21 = -s;
  pOut->_22 = c;
  return pOut;
}

// The axis need not be unit length but must not be zero: a zero axis normalises to zero and leaves
// only the cosine on the diagonal. For axis (0, 0, 1) the terms reduce to D3DXMatrixRotationZ.
D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* pOut, const D3DXVECTOR3* pV, FLOAT angle) {
  D3DXVECTOR3 v;
  D3DXVec3Normalize(&v, pV);
  const FLOAT c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
  D3DXMatrixIdentity(pOut);
  pOut->_11 = t * v.x * v.x + c;
  pOut->_12 = t * v.x * v.y + s * v.z;
  pOut->_13 = t * v.x * v.z - s * v.y;
  pOut->_21 = t * v.x * v.y - s * v.z;
  pOut->_22 = t * v.y * v.y + c;
  pOut->_23 = t * v.y * v.z + s * v.x;
  pOut->_31 = t * v.x * v.z + s * v.y;
  pOut->_32 = t * v.y * v.z - s * v.x;
  pOut->_33 = t * v.z * v.z + c;
  return pOut;
}

D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* pOut, FLOAT yaw, FLOAT pitch, FLOAT roll) {
  D3DXMATRIX rz, rx, ry;
  D3DXMatrixRotationZ(&rz, roll);
  D3DXMatrixRotationX(&rx, pitch);
  D3DXMatrixRotationY(&ry, yaw);
  // Roll applies first, then pitch, then yaw; the factors do not commute.
  D3DXMatrixMultiply(pOut, &rz, &rx);
  return D3DXMatrixMultiply(pOut, pOut, &ry);
}

// Expects a unit quaternion, since nothing here divides by its length. A quarter turn about Z has
// z = w = 0.707, giving _11 = 0 and _12 = 1.
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* pOut, const D3DXQUATERNION* pQ) {
  const FLOAT x = pQ->x, y = pQ->y, z = pQ->z, w = pQ->w;
  D3DXMatrixIdentity(pOut);
  pOut->_11 = 1.0f - 2.0f * (y * y + z * z);
  pOut->_12 = 2.0f * (x * y + z * w);
  pOut->_13 = 2.0f * (x * z - y * w);
  pOut->_21 = 2.0f * (x * y - z * w);
  pOut->_22 = 1.0f - 2.0f * (x * x + z * z);
  pOut->_23 = 2.0f * (y * z + x * w);
  pOut->_31 = 2.0f * (x * z + y * w);
  pOut->_32 = 2.0f * (y * z - x * w);
  pOut->_33 = 1.0f - 2.0f * (x * x + y * y);
  return pOut;
}

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* pOut, const D3DXVECTOR3* pEye, const D3DXVECTOR3* pAt,
                               const D3DXVECTOR3* pUp) {
  // Eye and target must differ, and pUp must not be parallel to the view direction, or the cross
  // product below is zero and the x and y axes vanish.
  D3DXVECTOR3 zaxis = *pAt - *pEye, xaxis, yaxis;
  D3DXVec3Normalize(&zaxis, &zaxis);
  D3DXVec3Cross(&xaxis, pUp, &zaxis);
  D3DXVec3Normalize(&xaxis, &xaxis);
  // Needs no normalising: both inputs are already unit length and perpendicular.
  D3DXVec3Cross(&yaxis, &zaxis, &xaxis);
  *pOut = D3DXMATRIX(xaxis.x, yaxis.x, zaxis.x, 0.0f,  //
                     xaxis.y, yaxis.y, zaxis.y, 0.0f,  //
                     xaxis.z, yaxis.z, zaxis.z, 0.0f,  //
                     -D3DXVec3Dot(&xaxis, pEye), -D3DXVec3Dot(&yaxis, pEye), -D3DXVec3Dot(&zaxis, pEye), 1.0f);
  return pOut;
}

// Copies view z into w, so the later divide maps zn to depth 0 and zf to 1. With zn = 1 and zf =
// 11, z = 11 gives (12.1 - 1.1) / 11 = 1. fovy is the full vertical angle; aspect is width over
// height.
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* pOut, FLOAT fovy, FLOAT aspect, FLOAT zn, FLOAT zf) {
  const FLOAT yScale = 1.0f / std::tan(fovy / 2.0f);
  const FLOAT xScale = yScale / aspect;
  *pOut = D3DXMATRIX(xScale, 0.0f, 0.0f, 0.0f,          //
                     0.0f, yScale, 0.0f, 0.0f,          //
                     0.0f, 0.0f, zf / (zf - zn), 1.0f,  //
                     0.0f, 0.0f, -zn * zf / (zf - zn), 0.0f);
  return pOut;
}

// w stays 1, so depth is linear from 0 at zn to 1 at zf, and zn may be 0.
D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* pOut, FLOAT w, FLOAT h, FLOAT zn, FLOAT zf) {
  *pOut = D3DXMATRIX(2.0f / w, 0.0f, 0.0f, 0.0f,          //
                     0.0f, 2.0f / h, 0.0f, 0.0f,          //
                     0.0f, 0.0f, 1.0f / (zf - zn), 0.0f,  //
                     0.0f, 0.0f, zn / (zn - zf), 1.0f);
  return pOut;
}

// Maps l to -1 and r to 1: with l = 0 and r = 640, x = 640 gives 2 - 1 = 1. Passing b greater than
// t flips y, as for coordinates that grow downwards. Opposite bounds must differ, or the divisions
// have a zero divisor.
D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* pOut, FLOAT l, FLOAT r, FLOAT b, FLOAT t, FLOAT zn, FLOAT zf) {
  *pOut = D3DXMATRIX(2.0f / (r - l), 0.0f, 0.0f, 0.0f,    //
                     0.0f, 2.0f / (t - b), 0.0f, 0.0f,    //
                     0.0f, 0.0f, 1.0f / (zf - zn), 0.0f,  //
                     (l + r) / (l - r), (t + b) / (b - t), zn / (zn - zf), 1.0f);
  return pOut;
}
