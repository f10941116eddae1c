/*
 * Does the vector, matrix and culling arithmetic on plain values, keeping nothing between calls.
 * The small vector helpers feed the look-at matrix, which is built axis by axis. For culling, the
 * device's view and projection are multiplied into one matrix, six planes are read off its
 * columns, and a box is then tested against those planes by its corners. Only the screen quad and
 * the plane extraction touch Direct3D objects.
 */
#include "geometry/geometry.h"

#include <cmath>
#include <cstring>

namespace skv {

SceneVertex MakeSceneVertex(const D3DXVECTOR3& position, const D3DXVECTOR3& normal, float u, float v, DWORD diffuse) {
  return SceneVertex{position.x, position.y, position.z, normal.x, normal.y, normal.z, diffuse, u, v};
}

ScreenVertex MakeScreenVertex(float x, float y, float z, float rhw, float u, float v, DWORD diffuse) {
  return ScreenVertex{x, y, z, rhw, diffuse, u, v};
}

// The four weights sum to 1 for every t; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8. t is not
// clamped, so a value outside 0..1 runs on past the ends of the curve.
D3DXVECTOR3 BezierPoint(float t, const D3DXVECTOR3* s) {
  const float it = 1.0f - t;
  const float b0 = t * t * t;
  const float b1 = 3.0f * t * t * it;
  const float b2 = 3.0f * t * it * it;
  const float b3 = it * it * it;
  D3DXVECTOR3 p;
  p.x = b0 * s[0].x + b1 * s[1].x + b2 * s[2].x + b3 * s[3].x;
  p.y = b0 * s[0].y + b1 * s[1].y + b2 * s[2].y + b3 * s[3].y;
  p.z = b0 * s[0].z + b1 * s[1].z + b2 * s[2].z + b3 * s[3].z;
  return p;
}

float SignOf(float x) {
  if (x > 0.0f) return 1.0f;
  if (x == 0.0f) return 0.0f;
  return -1.0f;
}

void MulMatrix4(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
  // The products gather in a local array because out may be one of the operands, whose elements
  // are still being read until the loops end.
  float sum[4][4] = {};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) sum[i][j] += a->m[i][k] * b->m[k][j];
  std::memcpy(out->m, sum, sizeof sum);
}

float VecLengthSq(const D3DXVECTOR3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
float VecLength(const D3DXVECTOR3& v) { return std::sqrt(VecLengthSq(v)); }
float VecDot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

D3DXVECTOR3 VecCross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  D3DXVECTOR3 r;
  r.x = a.y * b.z - a.z * b.y;
  r.y = a.z * b.x - a.x * b.z;
  r.z = a.x * b.y - a.y * b.x;
  return r;
}

D3DXVECTOR3 VecSub(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  D3DXVECTOR3 r;
  r.x = a.x - b.x;
  r.y = a.y - b.y;
  r.z = a.z - b.z;
  return r;
}

namespace {

D3DXVECTOR3 Scaled(const D3DXVECTOR3& v, float s) {
  D3DXVECTOR3 r;
  r.x = v.x * s;
  r.y = v.y * s;
  r.z = v.z * s;
  return r;
}

// v minus its part along the unit vector z.
D3DXVECTOR3 Orthogonal(const D3DXVECTOR3& v, const D3DXVECTOR3& z) { return VecSub(v, Scaled(z, VecDot(v, z))); }

D3DXVECTOR3 Vec(float x, float y, float z) {
  D3DXVECTOR3 r;
  r.x = x;
  r.y = y;
  r.z = z;
  return r;
}

}  // namespace

HRESULT BuildLookAtMatrix(D3DXMATRIX* out, const D3DXVECTOR3& eye, const D3DXVECTOR3& at, const D3DXVECTOR3& up) {
  constexpr float kTiny = 1e-6f;
  // Written before any check, so that both early returns leave a usable matrix behind.
  D3DXMatrixIdentity(out);
  D3DXVECTOR3 z = VecSub(at, eye);
  const float zl = VecLength(z);
  if (zl < kTiny) return E_INVALIDARG;
  // z must have length 1 before Orthogonal is called, since that removes the part along z without
  // dividing by z's length.
  z = Scaled(z, 1.0f / zl);

  D3DXVECTOR3 y = Orthogonal(up, z);
  // What is left of up shrinks to nothing as it nears the view direction, and a zero up ends here
  // too. A direction along the y axis also defeats the first fallback, but it cannot be parallel
  // to the z axis as well.
  if (VecLength(y) < kTiny) y = Orthogonal(Vec(0.0f, 1.0f, 0.0f), z);
  if (VecLength(y) < kTiny) y = Orthogonal(Vec(0.0f, 0.0f, 1.0f), z);
  const float yl = VecLength(y);
  if (yl < kTiny) return E_INVALIDARG;
  y = Scaled(y, 1.0f / yl);
  // y and z are perpendicular unit vectors, so x needs no scaling. The order matters: (0, 1, 0)
  // cross (0, 0, 1) is (1, 0, 0), while the reverse would mirror the picture.
  const D3DXVECTOR3 x = VecCross(y, z);

  // The axes fill the columns, so a row vector times this matrix yields its dot products with x, y
  // and z.
  out->_11 = x.x;
  out->_12 = y.x;
  out->_13 = z.x;
  out->_14 = 0.0f;
  out->_21 = x.y;
  out->_22 = y.y;
  out->_23 = z.y;
  out->_24 = 0.0f;
  out->_31 = x.z;
  out->_32 = y.z;
  out->_33 = z.z;
  out->_34 = 0.0f;
  // Moves the eye to the origin, measured along the new axes: eye (10, 5, 0) looking down +z with
  // y up gives -10, -5, 0.
  out->_41 = -VecDot(x, eye);
  out->_42 = -VecDot(y, eye);
  out->_43 = -VecDot(z, eye);
  out->_44 = 1.0f;
  return S_OK;
}

HRESULT FillScreenQuad(D3DVIEWPORT8 viewport, IDirect3DVertexBuffer8* buffer, float rx, float ry, float rw, float rh,
                       DWORD diffuse, float u0, float v0, float u1, float v1) {
  BYTE* data = nullptr;
  // The lock flags are 0 rather than a discard, because the z and rhw already in the buffer must
  // survive.
  if (!buffer || FAILED(buffer->Lock(0, 4 * sizeof(ScreenVertex), &data, 0)) || !data) return E_FAIL;
  const float X = static_cast<float>(viewport.X);
  const float Y = static_cast<float>(viewport.Y);
  const float W = static_cast<float>(viewport.Width);
  const float H = static_cast<float>(viewport.Height);
  // With X = 0, W = 640, rx = 0.25 and rw = 0.5, left is 160 and right is 480.
  const float left = X + W * rx;
  const float right = X + W * (rx + rw);
  const float top = Y + H * ry;
  const float bottom = Y + H * (ry + rh);
  // Strip order is bottom left, top left, bottom right, top right, so the two triangles share the
  // diagonal between the middle two. The v coordinates follow the same order, with v0 at the top.
  const float xs[4] = {left, left, right, right};
  const float ys[4] = {bottom, top, bottom, top};
  const float us[4] = {u0, u0, u1, u1};
  const float vs[4] = {v1, v0, v1, v0};
  auto* quad = reinterpret_cast<ScreenVertex*>(data);
  for (int i = 0; i < 4; ++i) {
    quad[i].x = xs[i];
    quad[i].y = ys[i];
    quad[i].diffuse = diffuse;
    quad[i].u = us[i];
    quad[i].v = vs[i];
  }
  buffer->Unlock();
  return S_OK;
}

void FrustumPlanesFromMatrices(const D3DXMATRIX& view, const D3DXMATRIX& projection, D3DXPLANE* planes) {
  D3DXMATRIX m;
  MulMatrix4(&m, &view, &projection);
  // Plane = column 4 + sign * column j of view * projection.
  auto plane = [&m](int j, float sign, D3DXPLANE& p) {
    p.a = m.m[0][3] + sign * m.m[0][j];
    p.b = m.m[1][3] + sign * m.m[1][j];
    p.c = m.m[2][3] + sign * m.m[2][j];
    p.d = m.m[3][3] + sign * m.m[3][j];
  };
  // For a point taken to clip space, c4 - c1 >= 0 means x <= w, and c4 + c1 >= 0 means x >= -w;
  // the other pairs work alike on y and z.
  plane(0, -1.0f, planes[0]);
  plane(0, +1.0f, planes[1]);
  plane(1, +1.0f, planes[2]);
  plane(1, -1.0f, planes[3]);
  plane(2, -1.0f, planes[4]);
  plane(2, +1.0f, planes[5]);
}

// No world matrix takes part, so the planes, and the boxes tested against them, are in the space
// the view matrix starts from.
void ExtractFrustumPlanes(IDirect3DDevice8* device, D3DXPLANE* planes) {
  D3DMATRIX view, projection;
  device->GetTransform(D3DTS_VIEW, &view);
  device->GetTransform(D3DTS_PROJECTION, &projection);
  D3DXMATRIX v, p;
  std::memcpy(v.m, view.m, sizeof v.m);
  std::memcpy(p.m, projection.m, sizeof p.m);
  FrustumPlanesFromMatrices(v, p, planes);
}

bool BoxInFrustum(const D3DXVECTOR3* corners, const D3DXPLANE* planes) {
  for (int p = 0; p < 6; ++p) {
    const D3DXPLANE& pl = planes[p];
    bool inside = false;
    // One corner on the inner side settles this plane, so the loop stops there. Only the sign
    // counts, which is why the planes need no normalising.
    for (int c = 0; c < 8 && !inside; ++c)
      inside = pl.a * corners[c].x + pl.b * corners[c].y + pl.c * corners[c].z + pl.d >= 0.0f;
    if (!inside) return false;
  }
  return true;
}

}  // namespace skv
