// libFuzzer target: image files in memory through the header reader and
// D3DXCreateTextureFromFileInMemoryEx onto the recording device, so decoding, resampling, mip
// building and every format conversion run.
// The first two bytes choose the requested format and size; the rest is the file.
#include <cstddef>
#include <cstdint>

#include "platform/d3dx/image_decode.h"
#include "platform/d3dx8.h"
#include "platform/native/recording_device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  static const D3DFORMAT kFormats[] = {D3DFMT_UNKNOWN,  D3DFMT_DXT1,     D3DFMT_DXT3,     D3DFMT_DXT5,
                                       D3DFMT_R5G6B5,   D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_L8,
                                       D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_DXT2,     D3DFMT_DXT4};
  const D3DFORMAT format = kFormats[data[0] % (sizeof kFormats / sizeof kFormats[0])];
  const UINT side = data[1] & 0x40 ? (data[1] & 0x3f) : 0;  // 0 takes the image's size

  // Large pictures only make runs slow; the decoder's size limits are its own. The header reader
  // (which the texture table asks before a worker decodes) is fuzzed with it.
  skv::d3dx::ImageInfo header;
  if (SUCCEEDED(skv::d3dx::ReadImageInfo(data + 2, static_cast<UINT>(size - 2), &header)) &&
      static_cast<unsigned long>(header.width) * header.height > 256 * 256)
    return 0;

  static skv::RecordingDevice* device = skv::RecordingDevice::Create();
  IDirect3DTexture8* texture = nullptr;
  const HRESULT hr =
      D3DXCreateTextureFromFileInMemoryEx(device, data + 2, static_cast<UINT>(size - 2), side, side, 0, 0, format,
                                          D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &texture);
  if (SUCCEEDED(hr)) texture->Release();
  device->ClearRecord();
  return 0;
}
