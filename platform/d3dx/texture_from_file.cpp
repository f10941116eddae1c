// D3DXCreateTextureFromFileInMemoryEx: decode, fit to what the device takes, build the mip chain,
// convert and upload (the device half also on its own, for images decoded elsewhere).
#include <utility>

#include "platform/d3dx/image_decode.h"
#include "platform/d3dx/texture_from_image.h"
#include "platform/d3dx/mip_chain.h"
#include "platform/d3dx/pixel_pack.h"
#include "platform/d3dx8core.h"

namespace {

using skv::d3dx::RgbaImage;

// Pixels equal to the colour key (compared as opaque A8R8G8B8) become transparent black.
void ApplyColorKey(RgbaImage& image, D3DCOLOR key) {
  for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
    BYTE* p = &image.rgba[i];
    const D3DCOLOR argb = (D3DCOLOR(p[3]) << 24) | (D3DCOLOR(p[0]) << 16) | (D3DCOLOR(p[1]) << 8) | p[2];
    if (argb == key) p[0] = p[1] = p[2] = p[3] = 0;
  }
}

// Writes every level of `texture` from `top`, halving for each next level.
HRESULT FillLevels(IDirect3DTexture8* texture, RgbaImage top, D3DFORMAT format) {
  const DWORD levels = texture->GetLevelCount();
  RgbaImage image = std::move(top);
  for (DWORD level = 0; level < levels; ++level) {
    D3DSURFACE_DESC desc;
    HRESULT hr = texture->GetLevelDesc(level, &desc);
    if (FAILED(hr)) return hr;
    if (image.width != desc.Width || image.height != desc.Height)
      image = skv::d3dx::Resize(image, desc.Width, desc.Height);
    D3DLOCKED_RECT locked;
    hr = texture->LockRect(level, &locked, nullptr, 0);
    if (FAILED(hr)) return hr;
    const bool packed =
        skv::d3dx::PackImage(image.rgba.data(), image.width, image.height, format, static_cast<BYTE*>(locked.pBits),
                             locked.Pitch, skv::d3dx::LuminanceFrom::Brightness);
    texture->UnlockRect(level);
    if (!packed) return D3DERR_NOTAVAILABLE;
    if (level + 1 < levels) image = skv::d3dx::HalveImage(image);
  }
  return D3D_OK;
}

}  // namespace

namespace skv::d3dx {

HRESULT CreateTextureFromImage(IDirect3DDevice8* pDevice, DecodedImage decoded, UINT Width, UINT Height, UINT MipLevels,
                               DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, D3DCOLOR ColorKey,
                               IDirect3DTexture8** ppTexture) {
  if (!pDevice || !ppTexture) return D3DERR_INVALIDCALL;
  *ppTexture = nullptr;
  if (Width == 0 || Width == D3DX_DEFAULT) Width = decoded.width;
  if (Height == 0 || Height == D3DX_DEFAULT) Height = decoded.height;
  if (Format == D3DFMT_UNKNOWN) Format = decoded.format;
  HRESULT hr = D3DXCheckTextureRequirements(pDevice, &Width, &Height, &MipLevels, Usage, &Format, Pool);
  if (FAILED(hr)) return hr;
  if (!CanPack(Format)) return D3DERR_NOTAVAILABLE;

  IDirect3DTexture8* texture = nullptr;
  hr = pDevice->CreateTexture(Width, Height, MipLevels, Usage, Format, Pool, &texture);
  if (FAILED(hr)) return hr;  // D3DERR_OUTOFVIDEOMEMORY and the like go back as they are

  RgbaImage top{decoded.width, decoded.height, std::move(decoded.rgba)};
  if (ColorKey != 0) ApplyColorKey(top, ColorKey);

  if (Pool == D3DPOOL_DEFAULT) {
    // Default-pool textures are not lockable: fill a system-memory copy and upload it.
    IDirect3DTexture8* staging = nullptr;
    hr = pDevice->CreateTexture(Width, Height, texture->GetLevelCount(), 0, Format, D3DPOOL_SYSTEMMEM, &staging);
    if (SUCCEEDED(hr)) hr = FillLevels(staging, std::move(top), Format);
    if (SUCCEEDED(hr)) hr = pDevice->UpdateTexture(staging, texture);
    if (staging) staging->Release();
  } else {
    hr = FillLevels(texture, std::move(top), Format);
  }
  if (FAILED(hr)) {
    texture->Release();
    return hr;
  }
  *ppTexture = texture;
  return D3D_OK;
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
