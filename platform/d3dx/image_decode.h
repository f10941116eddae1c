// Image files in memory (JPEG baseline and progressive, TGA, BMP) decoded to 8-bit RGBA rows, with
// the pixel format and file type D3DX reports for them.
#pragma once
#include <vector>

#include "platform/d3dx8tex.h"

namespace skv::d3dx {

struct DecodedImage {
  UINT width = 0;
  UINT height = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;  // the file's own pixel format
  D3DXIMAGE_FILEFORMAT fileFormat = D3DXIFF_BMP;
  std::vector<BYTE> rgba;  // width * height * 4 bytes, top row first, bytes r, g, b, a
};

// What an image file's header says, read without decoding its pixels.
struct ImageInfo {
  UINT width = 0;
  UINT height = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;
};

// D3DXERR_INVALIDDATA for data that is not a decodable image of these types.
HRESULT DecodeImage(const void* data, UINT size, DecodedImage* out);

// The header's size and pixel format, as DecodeImage would report them; D3DXERR_INVALIDDATA for
// data it would refuse. A header may still hide pixels that do not decode: callers compare the
// decoded image with what was read here.
HRESULT ReadImageInfo(const void* data, UINT size, ImageInfo* out);

}  // namespace skv::d3dx
