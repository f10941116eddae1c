// Image decoding through stb_image.
#include "platform/d3dx/image_decode.h"

#include <cstring>
#include <limits>

#include "platform/d3dx/jpeg_guard.h"
#include "platform/d3dx/tga_guard.h"
#include "platform/d3dx8core.h"
#include <stb_image.h>

namespace skv::d3dx {

namespace {

D3DXIMAGE_FILEFORMAT DetectFileFormat(const BYTE* bytes, UINT size) {
  if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) return D3DXIFF_JPG;
  if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return D3DXIFF_BMP;
  return D3DXIFF_TGA;  // TGA has no signature
}

// The format D3DX gives the file's pixels: colour without alpha keeps its width (R8G8B8 for 24-bit
// files, X8R8G8B8 for JPEG), alpha makes it A8R8G8B8, grey files are luminance.
D3DFORMAT SourceFormat(D3DXIMAGE_FILEFORMAT file, int channels) {
  switch (channels) {
    case 1: return D3DFMT_L8;
    case 2: return D3DFMT_A8L8;
    case 3: return file == D3DXIFF_JPG ? D3DFMT_X8R8G8B8 : D3DFMT_R8G8B8;
    default: return D3DFMT_A8R8G8B8;
  }
}

// Data stb_image may be given: within int's range and past the checks for what it mishandles.
bool Acceptable(const void* data, UINT size) {
  if (!data || size == 0 || size > static_cast<UINT>(std::numeric_limits<int>::max())) return false;
  const auto* bytes = static_cast<const stbi_uc*>(data);
  return JpegStructureSound(bytes, size) && TgaPixelsComplete(bytes, size);
}

}  // namespace

HRESULT DecodeImage(const void* data, UINT size, DecodedImage* out) {
  if (!out || !Acceptable(data, size)) return D3DXERR_INVALIDDATA;
  const auto* bytes = static_cast<const stbi_uc*>(data);
  int width = 0, height = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &width, &height, &channels, 4);
  if (!pixels) return D3DXERR_INVALIDDATA;
  if (width <= 0 || height <= 0) {
    stbi_image_free(pixels);
    return D3DXERR_INVALIDDATA;
  }
  out->width = static_cast<UINT>(width);
  out->height = static_cast<UINT>(height);
  out->fileFormat = DetectFileFormat(bytes, size);
  out->format = SourceFormat(out->fileFormat, channels);
  out->rgba.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  stbi_image_free(pixels);
  return D3D_OK;
}

HRESULT ReadImageInfo(const void* data, UINT size, ImageInfo* out) {
  if (!out || !Acceptable(data, size)) return D3DXERR_INVALIDDATA;
  const auto* bytes = static_cast<const stbi_uc*>(data);
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes, static_cast<int>(size), &width, &height, &channels) || width <= 0 || height <= 0)
    return D3DXERR_INVALIDDATA;
  out->width = static_cast<UINT>(width);
  out->height = static_cast<UINT>(height);
  out->format = SourceFormat(DetectFileFormat(bytes, size), channels);
  return D3D_OK;
}

}  // namespace skv::d3dx
