// The device half of D3DXCreateTextureFromFileInMemoryEx, for an image decoded already: decoding
// (DecodeImage) needs no device and may run on any thread; this part fits the size to the device,
// creates the texture, builds the mip chain and fills it, on the device's thread.
#pragma once
#include "platform/d3dx/image_decode.h"

namespace skv::d3dx {

// Width, Height, MipLevels, Usage, Format, Pool and ColorKey as D3DXCreateTextureFromFileInMemoryEx
// takes them (0 or D3DX_DEFAULT: the image's own size; D3DFMT_UNKNOWN: its own format).
HRESULT CreateTextureFromImage(IDirect3DDevice8* device, DecodedImage image, UINT width, UINT height, UINT mipLevels,
                               DWORD usage, D3DFORMAT format, D3DPOOL pool, D3DCOLOR colorKey,
                               IDirect3DTexture8** texture);

}  // namespace skv::d3dx
