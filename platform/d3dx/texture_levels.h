// A texture's levels packed ahead of the device: the slow half of making a texture from an image
// (the mip chain, the pixel conversion, DXT compression) needs no device and may run on a worker
// thread; the device's thread then only creates the texture and copies the levels in.
#pragma once
#include <vector>

#include "platform/d3dx/image_decode.h"
#include "platform/d3dx/mip_chain.h"

namespace skv::d3dx {

// The size, levels and format the device gives a texture (D3DXCheckTextureRequirements' answer).
struct TexturePlan {
  UINT width = 0;
  UINT height = 0;
  UINT levels = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;
};

struct PackedLevel {
  UINT width = 0;
  UINT height = 0;
  UINT rowPitch = 0;  // bytes from one row (one row of 4 x 4 blocks for DXT) to the next
  UINT rows = 0;
  std::vector<BYTE> bytes;  // rowPitch * rows
};

struct PackedLevels {
  TexturePlan plan;
  std::vector<PackedLevel> levels;  // level 0 first, each half the one before (at least 1 x 1)
};

// The plan for an image of this header as D3DXCreateTextureFromFileInMemoryEx makes it: width or
// height 0 or D3DX_DEFAULT take the image's, D3DFMT_UNKNOWN its own format. Device's thread.
HRESULT PlanTexture(IDirect3DDevice8* device, const ImageInfo& image, UINT width, UINT height, UINT mipLevels,
                    DWORD usage, D3DFORMAT format, D3DPOOL pool, TexturePlan* plan);

// Any thread: resamples `top` to the plan's size, halves it for every further level (box filter)
// and packs every level into the plan's format. D3DERR_NOTAVAILABLE for a format it cannot write.
HRESULT PackTextureLevels(RgbaImage top, const TexturePlan& plan, PackedLevels* out);

// Device's thread: copies the packed levels into the texture's levels, which must have their sizes.
HRESULT CopyTextureLevels(IDirect3DTexture8* texture, const PackedLevels& packed);

// Device's thread: a texture of the plan in `pool` (a default-pool texture filled through a
// system-memory copy), filled from the packed levels.
HRESULT CreateTextureFromLevels(IDirect3DDevice8* device, const PackedLevels& packed, DWORD usage, D3DPOOL pool,
                                IDirect3DTexture8** texture);

}  // namespace skv::d3dx
