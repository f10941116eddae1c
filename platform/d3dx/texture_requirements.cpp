// D3DXCheckTextureRequirements, D3DXCheckCubeTextureRequirements and D3DXCreateTexture.
#include "platform/d3dx/texture_requirements.h"

#include <algorithm>
#include <vector>

#include "platform/d3d8_format.h"

namespace skv::d3dx {

// Adjusts a requested texture size, level count and format to what the device supports.
// DeviceTakesFormat asks Direct3D about one format under the current display mode and answers true
// when it cannot ask; ClosestFormat runs it over an ordered list of substitutes. The two check
// functions first fit the size to the device caps, then choose the format, and count levels last
// because that depends on the final size. D3DXCreateTexture passes its arguments through the 2D
// check and creates the texture from the corrected values.
bool DeviceTakesFormat(IDirect3DDevice8* device, D3DFORMAT format, DWORD usage, D3DRESOURCETYPE type) {
  IDirect3D8* d3d = nullptr;
  if (FAILED(device->GetDirect3D(&d3d)) || !d3d) return true;
  D3DDEVICE_CREATION_PARAMETERS creation{};
  D3DDISPLAYMODE mode{};
  bool takes = true;
  if (SUCCEEDED(device->GetCreationParameters(&creation)) && SUCCEEDED(device->GetDisplayMode(&mode)))
    takes = SUCCEEDED(
        d3d->CheckDeviceFormat(creation.AdapterOrdinal, creation.DeviceType, mode.Format, usage, type, format));
  d3d->Release();
  return takes;
}

namespace {

// Candidates in order of preference for each requested format.
std::vector<D3DFORMAT> Candidates(D3DFORMAT wanted) {
  // The wanted format leads each list, and an unknown one is treated as A8R8G8B8. Compressed
  // formats fall back to uncompressed ones. Some lists name a format twice when it is itself the
  // wanted one, which only repeats a question already answered no.
  switch (wanted) {
    case D3DFMT_X8R8G8B8:
      return {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4};
    case D3DFMT_R8G8B8:
      return {D3DFMT_R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5};
    case D3DFMT_R5G6B5: return {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8};
    case D3DFMT_X1R5G5B5: return {D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_A1R5G5B5, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8};
    case D3DFMT_A1R5G5B5: return {D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5};
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4: return {wanted, D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8, D3DFMT_A1R5G5B5, D3DFMT_X8R8G8B8};
    case D3DFMT_L8: return {D3DFMT_L8, D3DFMT_A8L8, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_R5G6B5};
    case D3DFMT_A8L8:
    case D3DFMT_A4L4: return {wanted, D3DFMT_A8L8, D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4};
    case D3DFMT_A8: return {D3DFMT_A8, D3DFMT_A8L8, D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4};
    case D3DFMT_DXT1: return {D3DFMT_DXT1, D3DFMT_A8R8G8B8, D3DFMT_A1R5G5B5, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5};
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5: return {wanted, D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A1R5G5B5};
    case D3DFMT_UNKNOWN:
    case D3DFMT_A8R8G8B8: return {D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A1R5G5B5, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5};
    default: return {wanted};
  }
}

}  // namespace

// v & (v - 1) clears the lowest set bit: 8 & 7 is 0, but 12 & 11 is 8. Zero would pass that test,
// so it is excluded first.
bool IsPowerOfTwo(UINT v) { return v != 0 && (v & (v - 1)) == 0; }

// Rounds up: 300 gives 512, 256 stays, 0 gives 1. The upper bound stops the loop at 0x80000000,
// since one more shift would make p zero and the loop would not end.
UINT NextPowerOfTwo(UINT v) {
  UINT p = 1;
  while (p < v && p < 0x80000000u) p <<= 1;
  return p;
}

UINT ClampLevels(UINT requested, UINT width, UINT height, bool mipmaps) {
  // A device without mipmaps gets one level whatever was requested; otherwise 0, the default or
  // too large a request means the full chain.
  if (!mipmaps) return 1;
  const UINT full = FullMipCount(width, height);
  if (requested == 0 || requested == D3DX_DEFAULT || requested > full) return full;
  return requested;
}

D3DFORMAT ClosestFormat(IDirect3DDevice8* device, D3DFORMAT wanted, DWORD usage, D3DRESOURCETYPE type) {
  for (D3DFORMAT candidate : Candidates(wanted))
    if (DeviceTakesFormat(device, candidate, usage, type)) return candidate;
  // A last resort, chiefly for formats whose list holds only themselves. D3DFMT_UNKNOWN comes back
  // only when these are refused as well, and the callers turn it into an error.
  for (D3DFORMAT fallback : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8})
    if (DeviceTakesFormat(device, fallback, usage, type)) return fallback;
  return D3DFMT_UNKNOWN;
}

}  // namespace skv::d3dx

using skv::d3dx::ClampLevels;
using skv::d3dx::ClosestFormat;
using skv::d3dx::IsPowerOfTwo;
using skv::d3dx::NextPowerOfTwo;

HRESULT D3DXCheckTextureRequirements(LPDIRECT3DDEVICE8 pDevice, UINT* pWidth, UINT* pHeight, UINT* pNumMipLevels,
                                     DWORD Usage, D3DFORMAT* pFormat, D3DPOOL) {
  if (!pDevice) return D3DERR_INVALIDCALL;
  D3DCAPS8 caps{};
  if (FAILED(pDevice->GetDeviceCaps(&caps))) return D3DERR_INVALIDCALL;

  // Sizes: a default side follows the other one, both default gives 256; 0 means 1.
  UINT w = pWidth ? *pWidth : D3DX_DEFAULT;
  UINT h = pHeight ? *pHeight : D3DX_DEFAULT;
  if (w == D3DX_DEFAULT && h == D3DX_DEFAULT) w = h = 256;
  if (w == D3DX_DEFAULT) w = h;
  if (h == D3DX_DEFAULT) h = w;
  w = std::max<UINT>(w, 1);
  h = std::max<UINT>(h, 1);
  // Needed only if the device demands powers of two and a side is not one; a side that already is
  // stays put, so 300 x 256 becomes 512 x 256.
  if ((caps.TextureCaps & D3DPTEXTURECAPS_POW2) && !(IsPowerOfTwo(w) && IsPowerOfTwo(h))) {
    w = NextPowerOfTwo(w);
    h = NextPowerOfTwo(h);
  }
  // A cap of 0 is taken as no stated limit.
  if (caps.MaxTextureWidth) w = std::min<UINT>(w, caps.MaxTextureWidth);
  if (caps.MaxTextureHeight) h = std::min<UINT>(h, caps.MaxTextureHeight);
  // Squaring takes the larger side: 200 x 100 on a device that also wants powers of two is 256 x
  // 128 by now and ends as 256 x 256.
  if (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) w = h = std::max(w, h);

  const D3DFORMAT wanted = pFormat ? *pFormat : D3DFMT_UNKNOWN;
  const D3DFORMAT format = ClosestFormat(pDevice, wanted, Usage, D3DRTYPE_TEXTURE);
  if (format == D3DFMT_UNKNOWN) return D3DERR_NOTAVAILABLE;
  // Block-compressed textures start at whole 4 x 4 blocks.
  if (skv::IsBlockCompressed(format)) {
    // Rounds up to a multiple of 4: 1 gives 4, 5 gives 8 and 8 stays.
    w = (w + 3) & ~3u;
    h = (h + 3) & ~3u;
  }
  const UINT levels =
      ClampLevels(pNumMipLevels ? *pNumMipLevels : 0, w, h, (caps.TextureCaps & D3DPTEXTURECAPS_MIPMAP) != 0);

  // Written only after every check has passed, so a failed call leaves the caller's values as they
  // were. Null pointers are allowed and stand for defaults.
  if (pWidth) *pWidth = w;
  if (pHeight) *pHeight = h;
  if (pNumMipLevels) *pNumMipLevels = levels;
  if (pFormat) *pFormat = format;
  return D3D_OK;
}

HRESULT D3DXCheckCubeTextureRequirements(LPDIRECT3DDEVICE8 pDevice, UINT* pSize, UINT* pNumMipLevels, DWORD Usage,
                                         D3DFORMAT* pFormat, D3DPOOL) {
  if (!pDevice) return D3DERR_INVALIDCALL;
  D3DCAPS8 caps{};
  if (FAILED(pDevice->GetDeviceCaps(&caps))) return D3DERR_INVALIDCALL;
  if (!(caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP)) return D3DERR_NOTAVAILABLE;

  UINT size = pSize ? *pSize : D3DX_DEFAULT;
  if (size == D3DX_DEFAULT) size = 256;
  size = std::max<UINT>(size, 1);
  // Cube maps have a power-of-two cap of their own, separate from the one for 2D textures; the
  // same holds for mipmaps below.
  if ((caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP_POW2) && !IsPowerOfTwo(size)) size = NextPowerOfTwo(size);
  if (caps.MaxTextureWidth) size = std::min<UINT>(size, caps.MaxTextureWidth);

  const D3DFORMAT format = ClosestFormat(pDevice, pFormat ? *pFormat : D3DFMT_UNKNOWN, Usage, D3DRTYPE_CUBETEXTURE);
  if (format == D3DFMT_UNKNOWN) return D3DERR_NOTAVAILABLE;
  const UINT levels =
      ClampLevels(pNumMipLevels ? *pNumMipLevels : 0, size, size, (caps.TextureCaps & D3DPTEXTURECAPS_MIPCUBEMAP) != 0);

  if (pSize) *pSize = size;
  if (pNumMipLevels) *pNumMipLevels = levels;
  if (pFormat) *pFormat = format;
  return D3D_OK;
}

HRESULT D3DXCreateTexture(LPDIRECT3DDEVICE8 pDevice, UINT Width, UINT Height, UINT MipLevels, DWORD Usage,
                          D3DFORMAT Format, D3DPOOL Pool, LPDIRECT3DTEXTURE8* ppTexture) {
  if (!pDevice || !ppTexture) return D3DERR_INVALIDCALL;
  *ppTexture = nullptr;
  // The parameters are local copies, so the check can correct them in place without the caller
  // seeing the changes.
  const HRESULT hr = D3DXCheckTextureRequirements(pDevice, &Width, &Height, &MipLevels, Usage, &Format, Pool);
  if (FAILED(hr)) return hr;
  return pDevice->CreateTexture(Width, Height, MipLevels, Usage, Format, Pool, ppTexture);
}
