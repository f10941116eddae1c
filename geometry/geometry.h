// Geometry and math helpers shared by the models, the camera and the scene: vector and matrix
// arithmetic, the look-at view matrix, frustum planes and box culling, the cubic Bezier point and
// the two hand-built vertex layouts. Stateless free functions.
//
// Conventions: Direct3D's left-handed axes, row vectors (v' = v * M), translation in the fourth
// matrix row; a point is inside a plane when a*x + b*y + c*z + d >= 0.
#pragma once
#include "platform/d3d8.h"
#include "platform/d3dx8.h"

namespace skv {

inline constexpr float kDegToRad = 0.017453292f;

// Lit vertex of hand-built meshes (sky box, shadow quads, particles): format 0x152, 36 bytes.
struct SceneVertex {
  float x, y, z;
  float nx, ny, nz;
  DWORD diffuse;
  float u, v;
};
static_assert(sizeof(SceneVertex) == 36, "SceneVertex is 36 bytes");
inline constexpr DWORD kSceneVertexFvf = 0x152;

// Screen-space vertex: format 0x144, 28 bytes.
struct ScreenVertex {
  float x, y, z, rhw;
  DWORD diffuse;
  float u, v;
};
static_assert(sizeof(ScreenVertex) == 28, "ScreenVertex is 28 bytes");
inline constexpr DWORD kScreenVertexFvf = 0x144;

// Note the argument order: u, v come before the colour, unlike the memory order.
SceneVertex MakeSceneVertex(const D3DXVECTOR3& position, const D3DXVECTOR3& normal, float u, float v, DWORD diffuse);
ScreenVertex MakeScreenVertex(float x, float y, float z, float rhw, float u, float v, DWORD diffuse);

// Cubic Bezier point of segment[0..3] = P0..P3: P0 at t = 1, P3 at t = 0.
D3DXVECTOR3 BezierPoint(float t, const D3DXVECTOR3* segment);

float SignOf(float x);

// out = a * b; out may alias a or b.
void MulMatrix4(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b);

float VecLengthSq(const D3DXVECTOR3& v);
float VecLength(const D3DXVECTOR3& v);
float VecDot(const D3DXVECTOR3& a, const D3DXVECTOR3& b);
D3DXVECTOR3 VecCross(const D3DXVECTOR3& a, const D3DXVECTOR3& b);
D3DXVECTOR3 VecSub(const D3DXVECTOR3& a, const D3DXVECTOR3& b);

// Left-handed view matrix. E_INVALIDARG (out = identity) when eye equals at or no up direction
// can be found; up parallel to the view falls back to (0, 1, 0), then (0, 0, 1).
HRESULT BuildLookAtMatrix(D3DXMATRIX* out, const D3DXVECTOR3& eye, const D3DXVECTOR3& at, const D3DXVECTOR3& up);

// Writes one screen rectangle (fractions of the viewport) as a 4-vertex strip into the first 112
// bytes of buffer, keeping the z and rhw it already holds.
HRESULT FillScreenQuad(D3DVIEWPORT8 viewport, IDirect3DVertexBuffer8* buffer, float rx, float ry, float rw, float rh,
                       DWORD diffuse, float u0, float v0, float u1, float v1);

// The six planes of the current view volume from the device's view and projection, unnormalised.
// With cj the j-th column of view * projection: c4-c1, c4+c1, c4+c2, c4-c2, c4-c3, c4+c3.
void ExtractFrustumPlanes(IDirect3DDevice8* device, D3DXPLANE* planes);
// Same from given matrices.
void FrustumPlanesFromMatrices(const D3DXMATRIX& view, const D3DXMATRIX& projection, D3DXPLANE* planes);

// False only when all eight corners lie outside one plane (conservative).
bool BoxInFrustum(const D3DXVECTOR3* corners, const D3DXPLANE* planes);

}  // namespace skv
