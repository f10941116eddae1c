// Memory layout of Direct3D 8 pixel formats: bits per pixel, 4 x 4 block compression, row
// pitch and row count of a tightly packed image. Used by the recording device and by D3DX.
#pragma once
#include "platform/d3d8.h"

namespace skv {

inline bool IsBlockCompressed(D3DFORMAT format) {
  return format == D3DFMT_DXT1 || format == D3DFMT_DXT2 || format == D3DFMT_DXT3 || format == D3DFMT_DXT4 ||
         format == D3DFMT_DXT5;
}

// Bytes in one 4 x 4 block of a compressed format, 0 for others.
inline UINT BlockBytes(D3DFORMAT format) {
  if (format == D3DFMT_DXT1) return 8;
  return IsBlockCompressed(format) ? 16 : 0;
}

// Bits per pixel of an uncompressed format (DXT1 counts 4, DXT2-5 count 8); 0 when unknown.
inline UINT FormatBitsPerPixel(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A2B10G10R10:
    case D3DFMT_G16R16:
    case D3DFMT_X8L8V8U8:
    case D3DFMT_Q8W8V8U8:
    case D3DFMT_V16U16:
    case D3DFMT_W11V11U10:
    case D3DFMT_A2W10V10U10:
    case D3DFMT_D32:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_INDEX32: return 32;
    case D3DFMT_R8G8B8: return 24;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8R3G3B2:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8P8:
    case D3DFMT_A8L8:
    case D3DFMT_V8U8:
    case D3DFMT_L6V5U5:
    case D3DFMT_D16_LOCKABLE:
    case D3DFMT_D15S1:
    case D3DFMT_D16:
    case D3DFMT_INDEX16:
    case D3DFMT_UYVY:
    case D3DFMT_YUY2: return 16;
    case D3DFMT_R3G3B2:
    case D3DFMT_A8:
    case D3DFMT_P8:
    case D3DFMT_L8:
    case D3DFMT_A4L4:
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5: return 8;
    case D3DFMT_DXT1: return 4;
    default: return 0;
  }
}

// Bytes from one row (one row of blocks for DXT) to the next in a tightly packed image.
inline UINT FormatRowPitch(D3DFORMAT format, UINT width) {
  if (IsBlockCompressed(format)) return ((width + 3) / 4) * BlockBytes(format);
  return (width * FormatBitsPerPixel(format) + 7) / 8;
}

// Rows of memory (rows of blocks for DXT) an image of this height takes.
inline UINT FormatRowCount(D3DFORMAT format, UINT height) {
  return IsBlockCompressed(format) ? (height + 3) / 4 : height;
}

// Number of levels in a full mip chain down to 1 x 1.
inline UINT FullMipCount(UINT width, UINT height) {
  UINT levels = 1;
  while (width > 1 || height > 1) {
    width = width > 1 ? width / 2 : 1;
    height = height > 1 ? height / 2 : 1;
    ++levels;
  }
  return levels;
}

}  // namespace skv
