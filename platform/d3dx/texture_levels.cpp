// Texture levels packed without the device, and copied into a texture on the device's thread.
#include "platform/d3dx/texture_levels.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/d3d8_format.h"
#include "platform/d3dx/pixel_pack.h"
#include "platform/d3dx8tex.h"

namespace skv::d3dx {

// Splits making a texture into a step that asks the device, a step that works in memory only, and
// a step that creates and fills the texture. PlanTexture settles size, level count and format;
// PackTextureLevels turns an RGBA image into finished bytes for that plan; CreateTextureFromLevels
// makes the texture and has CopyTextureLevels fill it. The plan travels inside PackedLevels, so
// the texture is created with the same sizes and format the bytes were packed for.
HRESULT PlanTexture(IDirect3DDevice8* device, const ImageInfo& image, UINT width, UINT height, UINT mipLevels,
                    DWORD usage, D3DFORMAT format, D3DPOOL pool, TexturePlan* plan) {
  if (!device || !plan) return D3DERR_INVALIDCALL;
  // Defaults are replaced before the check, because D3DXCheckTextureRequirements knows no image:
  // it would read 0 as 1 and two default sides as 256.
  if (width == 0 || width == D3DX_DEFAULT) width = image.width;
  if (height == 0 || height == D3DX_DEFAULT) height = image.height;
  if (format == D3DFMT_UNKNOWN) format = image.format;
  const HRESULT hr = D3DXCheckTextureRequirements(device, &width, &height, &mipLevels, usage, &format, pool);
  if (FAILED(hr)) return hr;
  // The device may accept a format the packer cannot write; stopping here spares the resampling.
  if (!CanPack(format)) return D3DERR_NOTAVAILABLE;
  *plan = {width, height, mipLevels, format};
  return D3D_OK;
}

HRESULT PackTextureLevels(RgbaImage top, const TexturePlan& plan, PackedLevels* out) {
  if (!out || plan.width == 0 || plan.height == 0 || plan.levels == 0 || top.width == 0 || top.height == 0)
    return D3DERR_INVALIDCALL;
  if (!CanPack(plan.format)) return D3DERR_NOTAVAILABLE;
  out->plan = plan;
  out->levels.assign(plan.levels, PackedLevel{});
  // The image is moved when it already fits and resampled otherwise; top is not used after this.
  RgbaImage image =
      top.width == plan.width && top.height == plan.height ? std::move(top) : Resize(top, plan.width, plan.height);
  for (UINT level = 0; level < plan.levels; ++level) {
    PackedLevel& packed = out->levels[level];
    packed.width = image.width;
    packed.height = image.height;
    packed.rowPitch = FormatRowPitch(plan.format, image.width);
    packed.rows = FormatRowCount(plan.format, image.height);
    packed.bytes.resize(static_cast<size_t>(packed.rowPitch) * packed.rows);
    if (!PackImage(image.rgba.data(), image.width, image.height, plan.format, packed.bytes.data(),
                   static_cast<INT>(packed.rowPitch), LuminanceFrom::Brightness))
      return D3DERR_NOTAVAILABLE;
    // Each level comes from the unpacked image before it, not from packed bytes, so conversion
    // losses do not add up down the chain.
    if (level + 1 < plan.levels) image = HalveImage(image);
  }
  return D3D_OK;
}

HRESULT CopyTextureLevels(IDirect3DTexture8* texture, const PackedLevels& packed) {
  if (!texture || texture->GetLevelCount() != packed.levels.size()) return D3DERR_INVALIDCALL;
  for (DWORD level = 0; level < packed.levels.size(); ++level) {
    const PackedLevel& source = packed.levels[level];
    D3DSURFACE_DESC desc;
    HRESULT hr = texture->GetLevelDesc(level, &desc);
    if (FAILED(hr)) return hr;
    // Checked before the lock, since the copy below takes its row count from the packed level.
    // Levels before a mismatch have already been overwritten.
    if (desc.Width != source.width || desc.Height != source.height || desc.Format != packed.plan.format)
      return D3DERR_INVALIDCALL;
    D3DLOCKED_RECT locked;
    hr = texture->LockRect(level, &locked, nullptr, 0);
    if (FAILED(hr)) return hr;
    auto* dest = static_cast<BYTE*>(locked.pBits);
    if (static_cast<UINT>(locked.Pitch) == source.rowPitch) {
      std::memcpy(dest, source.bytes.data(), source.bytes.size());
    } else {
      // The rows are spaced differently, so they are copied one by one, limited to the shorter
      // pitch: with 12 packed bytes and a locked pitch of 16, each row copies 12 and the
      // destination moves on by 16.
      const size_t row = std::min<size_t>(source.rowPitch, static_cast<size_t>(std::max(locked.Pitch, 0)));
      for (UINT y = 0; y < source.rows; ++y)
        std::memcpy(dest + static_cast<size_t>(y) * static_cast<size_t>(locked.Pitch),
                    source.bytes.data() + static_cast<size_t>(y) * source.rowPitch, row);
    }
    texture->UnlockRect(level);
  }
  return D3D_OK;
}

HRESULT CreateTextureFromLevels(IDirect3DDevice8* device, const PackedLevels& packed, DWORD usage, D3DPOOL pool,
                                IDirect3DTexture8** texture) {
  if (!device || !texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  const TexturePlan& plan = packed.plan;
  IDirect3DTexture8* made = nullptr;
  HRESULT hr = device->CreateTexture(plan.width, plan.height, plan.levels, usage, plan.format, pool, &made);
  if (FAILED(hr)) return hr;  // D3DERR_OUTOFVIDEOMEMORY and the like go back as they are
  if (pool == D3DPOOL_DEFAULT) {
    // Default-pool textures are not lockable: fill a system-memory copy and upload it.
    IDirect3DTexture8* staging = nullptr;
    // UpdateTexture needs a source in system memory and a destination in the default pool; the
    // copy matches in size, levels and format and takes no usage flags.
    hr = device->CreateTexture(plan.width, plan.height, plan.levels, 0, plan.format, D3DPOOL_SYSTEMMEM, &staging);
    if (SUCCEEDED(hr)) hr = CopyTextureLevels(staging, packed);
    if (SUCCEEDED(hr)) hr = device->UpdateTexture(staging, made);
    if (staging) staging->Release();
  } else {
    hr = CopyTextureLevels(made, packed);
  }
  // The caller's pointer is set only once the texture is filled, so on failure it stays null and
  // the new texture is released here.
  if (FAILED(hr)) {
    made->Release();
    return hr;
  }
  *texture = made;
  return D3D_OK;
}

}  // namespace skv::d3dx
