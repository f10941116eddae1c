// What a device accepts for a texture: shared by the requirement checks and the texture creators.
#pragma once
#include "platform/d3dx8tex.h"

namespace skv::d3dx {

// Asks the device's Direct3D object whether it takes `format` for this resource type and usage
// on the current display format. A device that cannot say (no Direct3D object) takes everything.
bool DeviceTakesFormat(IDirect3DDevice8* device, D3DFORMAT format, DWORD usage, D3DRESOURCETYPE type);

// The supported format closest to `wanted`: itself, else one with the same channels at another
// precision, else a 32-bit one. D3DFMT_UNKNOWN when nothing fits.
D3DFORMAT ClosestFormat(IDirect3DDevice8* device, D3DFORMAT wanted, DWORD usage, D3DRESOURCETYPE type);

bool IsPowerOfTwo(UINT v);
UINT NextPowerOfTwo(UINT v);

// Levels for a texture of this size: the full chain for 0, D3DX_DEFAULT or too many; 1 when the
// device has no mipmaps.
UINT ClampLevels(UINT requested, UINT width, UINT height, bool mipmaps);

}  // namespace skv::d3dx
