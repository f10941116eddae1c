// D3DXFillTexture and D3DXFillCubeTexture: a callback per texel, stored in the texture's format.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/d3dx/pixel_pack.h"
#include "platform/d3dx8tex.h"

namespace {

// Fills every level of a texture, or every face and level of a cube texture, from a callback. Each
// texel's value is clamped to 0..1, rounded to a byte per channel (0.5 becomes 128) and gathered
// in an RGBA buffer, so results pass through 8 bits whatever the target format. WriteLevel then
// locks the level, converts the buffer into it and unlocks. The first failure ends the fill, and
// levels or faces written before it keep their new contents.
BYTE ToByte(float v) { return static_cast<BYTE>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

void StoreTexel(const D3DXVECTOR4& value, BYTE* rgba) {
  rgba[0] = ToByte(value.x);
  rgba[1] = ToByte(value.y);
  rgba[2] = ToByte(value.z);
  rgba[3] = ToByte(value.w);
}

// Converts a level's texels to its format and writes them through the lock callbacks.
template <class Lock, class Unlock>
HRESULT WriteLevel(const std::vector<BYTE>& rgba, const D3DSURFACE_DESC& desc, Lock lock, Unlock unlock) {
  D3DLOCKED_RECT locked;
  const HRESULT hr = lock(&locked);
  if (FAILED(hr)) return hr;
  // Red is named as the source of luminance here, whereas PackTextureLevels asks for brightness.
  const bool packed =
      skv::d3dx::PackImage(rgba.data(), desc.Width, desc.Height, desc.Format, static_cast<BYTE*>(locked.pBits),
                           locked.Pitch, skv::d3dx::LuminanceFrom::Red);
  // Unlocking comes before the result is looked at, so a failed conversion does not leave the
  // level locked.
  unlock();
  return packed ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// The direction through texel centre (s, t in [-1, 1]) of a cube face, in Direct3D's layout.
D3DXVECTOR3 FaceDirection(int face, float s, float t) {
  // t grows downwards in the image, hence -t for y on the side faces. The result is not
  // normalised: s = t = -0.5 on the positive X face gives (1, 0.5, 0.5).
  switch (face) {
    case D3DCUBEMAP_FACE_POSITIVE_X: return {1.0f, -t, -s};
    case D3DCUBEMAP_FACE_NEGATIVE_X: return {-1.0f, -t, s};
    case D3DCUBEMAP_FACE_POSITIVE_Y: return {s, 1.0f, t};
    case D3DCUBEMAP_FACE_NEGATIVE_Y: return {s, -1.0f, -t};
    case D3DCUBEMAP_FACE_POSITIVE_Z: return {s, -t, 1.0f};
    default: return {-s, -t, -1.0f};
  }
}

}  // namespace

HRESULT D3DXFillTexture(LPDIRECT3DTEXTURE8 pTexture, LPD3DXFILL2D pFunction, LPVOID pData) {
  if (!pTexture || !pFunction) return D3DERR_INVALIDCALL;
  for (DWORD level = 0; level < pTexture->GetLevelCount(); ++level) {
    D3DSURFACE_DESC desc;
    HRESULT hr = pTexture->GetLevelDesc(level, &desc);
    if (FAILED(hr)) return hr;
    std::vector<BYTE> rgba(static_cast<size_t>(desc.Width) * desc.Height * 4);
    D3DXVECTOR2 size(1.0f / desc.Width, 1.0f / desc.Height);
    for (UINT y = 0; y < desc.Height; ++y) {
      for (UINT x = 0; x < desc.Width; ++x) {
        // Sampling is at texel centres: a width of 4 gives 0.125, 0.375, 0.625 and 0.875.
        D3DXVECTOR2 coord((x + 0.5f) / desc.Width, (y + 0.5f) / desc.Height);
        // Preset to zero, so components the callback leaves alone are stored as 0.
        D3DXVECTOR4 value(0.0f, 0.0f, 0.0f, 0.0f);
        pFunction(&value, &coord, &size, pData);
        StoreTexel(value, &rgba[(static_cast<size_t>(y) * desc.Width + x) * 4]);
      }
    }
    // The lock is taken only after the whole level has been computed, so the callback runs without
    // this function holding one.
    hr = WriteLevel(
        rgba, desc, [&](D3DLOCKED_RECT* r) { return pTexture->LockRect(level, r, nullptr, 0); },
        [&] { pTexture->UnlockRect(level); });
    if (FAILED(hr)) return hr;
  }
  return D3D_OK;
}

HRESULT D3DXFillCubeTexture(LPDIRECT3DCUBETEXTURE8 pCubeTexture, LPD3DXFILL3D pFunction, LPVOID pData) {
  if (!pCubeTexture || !pFunction) return D3DERR_INVALIDCALL;
  for (DWORD level = 0; level < pCubeTexture->GetLevelCount(); ++level) {
    D3DSURFACE_DESC desc;
    HRESULT hr = pCubeTexture->GetLevelDesc(level, &desc);
    if (FAILED(hr)) return hr;
    const UINT edge = desc.Width;
    // The face spans -1 to 1, so an edge of 4 gives steps of 0.5 and centres at -0.75, -0.25, 0.25
    // and 0.75.
    const float step = 2.0f / edge;
    std::vector<BYTE> rgba(static_cast<size_t>(edge) * edge * 4);
    for (int face = 0; face < 6; ++face) {
      // The texel's extent along each axis; none along the face's own axis.
      D3DXVECTOR3 size(face / 2 == 0 ? 0.0f : step, face / 2 == 1 ? 0.0f : step, face / 2 == 2 ? 0.0f : step);
      for (UINT y = 0; y < edge; ++y) {
        for (UINT x = 0; x < edge; ++x) {
          D3DXVECTOR3 dir = FaceDirection(face, (x + 0.5f) * step - 1.0f, (y + 0.5f) * step - 1.0f);
          D3DXVECTOR4 value(0.0f, 0.0f, 0.0f, 0.0f);
          pFunction(&value, &dir, &size, pData);
          StoreTexel(value, &rgba[(static_cast<size_t>(y) * edge + x) * 4]);
        }
      }
      // Relies on the face constants running from 0 to 5 in the order positive then negative X, Y,
      // Z, as do the axis test face / 2 and FaceDirection.
      const auto f = static_cast<D3DCUBEMAP_FACES>(face);
      hr = WriteLevel(
          rgba, desc, [&](D3DLOCKED_RECT* r) { return pCubeTexture->LockRect(f, level, r, nullptr, 0); },
          [&] { pCubeTexture->UnlockRect(f, level); });
      if (FAILED(hr)) return hr;
    }
  }
  return D3D_OK;
}
