// D3DXCreateTextureFromFileInMemoryEx: decode, fit to what the device takes, build the mip chain,
// convert and upload (the device half also on its own, for images decoded elsewhere; texture_levels.h
// splits it further, for levels packed on other threads).
#include <utility>

#include "platform/d3dx/image_decode.h"
#include "platform/d3dx/texture_from_image.h"
#include "platform/d3dx/texture_levels.h"
#include "platform/d3dx8core.h"

namespace {

using skv::d3dx::PackedLevels;
using skv::d3dx::RgbaImage;
using skv::d3dx::TexturePlan;

// Pixels equal to the colour key (compared as opaque A8R8G8B8) become transparent black.
void ApplyColorKey(RgbaImage& image, D3DCOLOR key) {
  for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
    BYTE* p = &image.rgba[i];
    const D3DCOLOR argb = (D3DCOLOR(p[3]) << 24) | (D3DCOLOR(p[0]) << 16) | (D3DCOLOR(p[1]) << 8) | p[2];
    if (argb == key) p[0] = p[1] = p[2] = p[3] = 0;
  }
}

}  // namespace

namespace skv::d3dx {

HRESULT CreateTextureFromImage(IDirect3DDevice8* pDevice, DecodedImage decoded, UINT Width, UINT Height, UINT MipLevels,
                               DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, D3DCOLOR ColorKey,
                               IDirect3DTexture8** ppTexture) {
  if (!pDevice || !ppTexture) return D3DERR_INVALIDCALL;
  *ppTexture = nullptr;
  TexturePlan plan;
  HRESULT hr = PlanTexture(pDevice, {decoded.width, decoded.height, decoded.format}, Width, Height, MipLevels, Usage,
                           Format, Pool, &plan);
  if (FAILED(hr)) return hr;
  RgbaImage top{decoded.width, decoded.height, std::move(decoded.rgba)};
  if (ColorKey != 0) ApplyColorKey(top, ColorKey);
  PackedLevels packed;
  hr = PackTextureLevels(std::move(top), plan, &packed);
  if (FAILED(hr)) return hr;
  return CreateTextureFromLevels(pDevice, packed, Usage, Pool, ppTexture);
}

}  // namespace skv::d3dx

HRESULT D3DXCreateTextureFromFileInMemoryEx(LPDIRECT3DDEVICE8 pDevice, LPCVOID pSrcData, UINT SrcDataSize, UINT Width,
                                            UINT Height, UINT MipLevels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                            DWORD, DWORD, D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY*,
                                            LPDIRECT3DTEXTURE8* ppTexture) {
  if (!pDevice || !pSrcData || SrcDataSize == 0 || !ppTexture) return D3DERR_INVALIDCALL;
  *ppTexture = nullptr;

  skv::d3dx::DecodedImage decoded;
  const HRESULT hr = skv::d3dx::DecodeImage(pSrcData, SrcDataSize, &decoded);
  if (FAILED(hr)) return hr;
  if (pSrcInfo) {
    *pSrcInfo = {decoded.width, decoded.height, 1, 1, decoded.format, D3DRTYPE_TEXTURE, decoded.fileFormat};
  }
  return skv::d3dx::CreateTextureFromImage(pDevice, std::move(decoded), Width, Height, MipLevels, Usage, Format, Pool,
                                           ColorKey, ppTexture);
}
