/*
 * Computes lighting lookup textures texel by texel. Create has D3DX adjust the wanted size and
 * format to what the device accepts, makes the texture, and lets D3DX call back through Fill2D or
 * Fill3D into the object's own Evaluate. The base class holds the single texture reference, and
 * Create overwrites it, so Release must come before a second Create.
 */
#include "scene/lighting_textures.h"

#include <algorithm>
#include <cmath>

namespace skv {

namespace {

VOID WINAPI Fill2D(D3DXVECTOR4* out, D3DXVECTOR2* coord, D3DXVECTOR2* size, LPVOID data) {
  // Create passes its this as data. Reading it back as the base class relies on the base sharing
  // the object's address, as it does with this single inheritance.
  const auto* self = static_cast<const ProceduralTexture*>(data);
  *out = self->Evaluate(D3DXVECTOR3(coord->x, coord->y, 0.0f), D3DXVECTOR3(size->x, size->y, 0.0f));
}

VOID WINAPI Fill3D(D3DXVECTOR4* out, D3DXVECTOR3* coord, D3DXVECTOR3* size, LPVOID data) {
  *out = static_cast<const ProceduralTexture*>(data)->Evaluate(*coord, *size);
}

}  // namespace

ProceduralTexture::~ProceduralTexture() { Release(); }

void ProceduralTexture::Release() {
  if (texture_ != nullptr) texture_->Release();
  // Nulled so that the destructor can call Release again after ReleaseLightingTextures.
  texture_ = nullptr;
}

void ReleaseLightingTextures(LightingTextures& textures) {
  textures.normalisation.Release();
  textures.falloff.Release();
  textures.specular.Release();
}

HRESULT ProceduralTexture2D::Create(IDirect3DDevice8* device, const Reporter& report) {
  device_ = device;
  // The check may change these values, so it gets copies and the members keep the requested ones.
  UINT width = width_, height = height_, levels = mipLevels_;
  D3DFORMAT format = format_;
  if (FAILED(D3DXCheckTextureRequirements(device, &width, &height, &levels, 0, &format, D3DPOOL_MANAGED))) {
    report.Log("Can't find valid texture format.");
    return E_FAIL;
  }
  IDirect3DTexture8* texture = nullptr;
  if (FAILED(device->CreateTexture(width, height, levels, 0, format, D3DPOOL_MANAGED, &texture))) {
    report.Log("Can't create texture");
    return E_FAIL;
  }
  const HRESULT hr = D3DXFillTexture(texture, Fill2D, this);
  texture_ = texture;
  return hr;
}

HRESULT ProceduralCubeTexture::Create(IDirect3DDevice8* device, const Reporter& report) {
  device_ = device;
  UINT edge = width_, levels = mipLevels_;
  D3DFORMAT format = format_;
  if (FAILED(D3DXCheckCubeTextureRequirements(device, &edge, &levels, 0, &format, D3DPOOL_MANAGED))) {
    report.Log("Can't find valid cube texture format.");
    return E_FAIL;
  }
  IDirect3DCubeTexture8* texture = nullptr;
  if (FAILED(device->CreateCubeTexture(edge, levels, 0, format, D3DPOOL_MANAGED, &texture))) {
    report.Log("Can't create cube texture");
    return E_FAIL;
  }
  const HRESULT hr = D3DXFillCubeTexture(texture, Fill3D, this);
  texture_ = texture;
  return hr;
}

D3DXVECTOR4 NormalisationCubeMap::Evaluate(const D3DXVECTOR3& d, const D3DXVECTOR3&) const {
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // Direction (0, 0, 2) gives s = 0.25 and the colour (0.5, 0.5, 1). A zero vector gives 0.5 in
  // each channel instead of dividing by zero.
  const float s = length > 0.0f ? 0.5f / length : 0.0f;
  return D3DXVECTOR4(d.x * s + 0.5f, d.y * s + 0.5f, d.z * s + 0.5f, 1.0f);
}

D3DXVECTOR4 FalloffRamp::Evaluate(const D3DXVECTOR3& coord, const D3DXVECTOR3&) const {
  const float u = coord.x;
  // x is 0 only at u = 1/2048, the first texel centre at width 1024. That texel gets 0.75 where
  // the formula would give about 0.99; the last one gets about 0.056. The first texel of a smaller
  // mip level lies further in and follows the formula.
  const float x = (u - 1.0f / 2048.0f) * 1024.0f / 1023.0f;
  // The first texel is the light's own position: a fixed, slightly dimmed full light.
  const float f = x == 0.0f ? 0.75f : 1.0f / (17.0f * u + 1.0f);
  return D3DXVECTOR4(f, f, f, f);
}

D3DXVECTOR4 SpecularRamp::Evaluate(const D3DXVECTOR3& coord, const D3DXVECTOR3&) const {
  // At width 512 this maps the first texel centre to 0 and the last to 1, where s peaks at 0.7.
  // Below 1/1024 the square root would be of a negative number, hence the clamp. The power works
  // out as x to the 16th: x = 0.9 gives about 0.13.
  const float x = std::max(0.0f, (coord.x - 1.0f / 1024.0f) * 512.0f / 511.0f);
  const float s = std::min(1.0f, 0.7f * std::pow(std::sqrt(x), 32.0f));
  return D3DXVECTOR4(s, s, s, s);
}

}  // namespace skv
