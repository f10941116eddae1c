// Pixel packing for the texture formats D3DX writes.
#include "platform/d3dx/pixel_pack.h"

#include <cstring>
#include <utility>

#include <stb_dxt.h>

namespace skv::d3dx {

namespace {

// Rounds an 8-bit channel to `bits` bits.
DWORD Narrow(BYTE value, int bits) {
  const DWORD max = (1u << bits) - 1;
  // Adding 127 rounds to nearest: 128 at 5 bits gives 4095 / 255 = 16, and 255 gives the full 31.
  return (value * max + 127) / 255;
}

BYTE Brightness(const BYTE* p) {
  // Rec. 709 weights in 1/1024 units.
  return static_cast<BYTE>((p[0] * 218 + p[1] * 732 + p[2] * 74 + 512) / 1024);
}

// One pixel of an uncompressed format; returns its byte count, 0 when unsupported.
UINT PackPixel(const BYTE* p, D3DFORMAT format, BYTE* out, LuminanceFrom luminance) {
  const BYTE r = p[0], g = p[1], b = p[2], a = p[3];
  // Only the L8, A8L8 and A4L4 cases use this value.
  const BYTE l = luminance == LuminanceFrom::Red ? r : Brightness(p);
  DWORD v = 0;
  switch (format) {
    case D3DFMT_A8R8G8B8: v = (DWORD(a) << 24) | (DWORD(r) << 16) | (DWORD(g) << 8) | b; break;
    // The unused bits are set to ones, so a reader that takes them for alpha sees opaque.
    case D3DFMT_X8R8G8B8: v = 0xff000000u | (DWORD(r) << 16) | (DWORD(g) << 8) | b; break;
    // Three bytes fit neither size handled by the shared tail, so they are written here, blue
    // first.
    case D3DFMT_R8G8B8:
      out[0] = b;
      out[1] = g;
      out[2] = r;
      return 3;
    case D3DFMT_R5G6B5: v = (Narrow(r, 5) << 11) | (Narrow(g, 6) << 5) | Narrow(b, 5); break;
    case D3DFMT_X1R5G5B5: v = 0x8000u | (Narrow(r, 5) << 10) | (Narrow(g, 5) << 5) | Narrow(b, 5); break;
    case D3DFMT_A1R5G5B5:
      v = (a >= 128 ? 0x8000u : 0u) | (Narrow(r, 5) << 10) | (Narrow(g, 5) << 5) | Narrow(b, 5);
      break;
    case D3DFMT_A4R4G4B4: v = (Narrow(a, 4) << 12) | (Narrow(r, 4) << 8) | (Narrow(g, 4) << 4) | Narrow(b, 4); break;
    case D3DFMT_X4R4G4B4: v = 0xf000u | (Narrow(r, 4) << 8) | (Narrow(g, 4) << 4) | Narrow(b, 4); break;
    case D3DFMT_L8: out[0] = l; return 1;
    case D3DFMT_A8: out[0] = a; return 1;
    case D3DFMT_A8L8: v = (DWORD(a) << 8) | l; break;
    case D3DFMT_A4L4: out[0] = static_cast<BYTE>((Narrow(a, 4) << 4) | Narrow(l, 4)); return 1;
    // CanPack relies on this zero to recognise unsupported formats.
    default: return 0;
  }
  const UINT bytes = format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 ? 4 : 2;
  for (UINT i = 0; i < bytes; ++i) out[i] = static_cast<BYTE>(v >> (8 * i));  // little-endian
  return bytes;
}

// DXT3's explicit alpha: 4 bits per pixel, row by row, low nibble first.
void PackExplicitAlpha(const BYTE* block, BYTE* out) {
  for (int i = 0; i < 8; ++i) {
    // Offset 3 is the texel's alpha byte. Alphas 255 and 0 pack to 0x0F.
    const DWORD lo = Narrow(block[(2 * i) * 4 + 3], 4), hi = Narrow(block[(2 * i + 1) * 4 + 3], 4);
    out[i] = static_cast<BYTE>(lo | (hi << 4));
  }
}

// R5G6B5 widened to 8 bits per channel.
void Expand565(DWORD c, int rgb[3]) {
  rgb[0] = static_cast<int>(((c >> 11) & 31) * 255 / 31);
  rgb[1] = static_cast<int>(((c >> 5) & 63) * 255 / 63);
  rgb[2] = static_cast<int>((c & 31) * 255 / 31);
}

// DXT1 keeps 1-bit alpha in its three-colour mode (colour 0 <= colour 1, index 3 transparent
// black). A block with texels below half alpha takes that mode, with end points fitted to its
// opaque texels; an opaque block keeps the four-colour mode.
void PackDxt1Block(const BYTE block[64], BYTE* out) {
  // Stays -1 when the whole block is transparent; the end points are then both 0 and every index
  // is 3.
  int firstOpaque = -1;
  bool transparent = false;
  for (int i = 0; i < 16; ++i) {
    if (block[i * 4 + 3] < 128)
      transparent = true;
    else if (firstOpaque < 0)
      firstOpaque = i;
  }
  if (!transparent) {
    stb_compress_dxt_block(out, block, 0, STB_DXT_HIGHQUAL);
    return;
  }
  DWORD c0 = 0, c1 = 0;
  if (firstOpaque >= 0) {
    // End points from the opaque texels only: the transparent ones repeat an opaque colour.
    BYTE opaque[64];
    std::memcpy(opaque, block, sizeof opaque);
    for (int i = 0; i < 16; ++i)
      if (block[i * 4 + 3] < 128) std::memcpy(&opaque[i * 4], &block[firstOpaque * 4], 4);
    BYTE fitted[8];
    // Only the two end points are kept from this result. Its indices refer to a four-colour
    // palette, so new ones are chosen below.
    stb_compress_dxt_block(fitted, opaque, 0, STB_DXT_HIGHQUAL);
    c0 = fitted[0] | (DWORD(fitted[1]) << 8);
    c1 = fitted[2] | (DWORD(fitted[3]) << 8);
    // This order selects the three-colour mode. Swapping is harmless because the indices are
    // picked afterwards.
    if (c0 > c1) std::swap(c0, c1);
  }
  int palette[3][3];
  Expand565(c0, palette[0]);
  Expand565(c1, palette[1]);
  // Colour 2 is the midpoint. Index 3 has no palette entry because it means transparent.
  for (int c = 0; c < 3; ++c) palette[2][c] = (palette[0][c] + palette[1][c]) / 2;
  DWORD indices = 0;
  for (int i = 0; i < 16; ++i) {
    const BYTE* texel = &block[i * 4];
    DWORD index = 3;
    if (texel[3] >= 128) {
      int best = -1;
      for (int p = 0; p < 3; ++p) {
        int distance = 0;
        for (int c = 0; c < 3; ++c) distance += (texel[c] - palette[p][c]) * (texel[c] - palette[p][c]);
        // The strict comparison keeps the lowest index on a tie, so equal end points give index 0.
        if (best < 0 || distance < best) {
          best = distance;
          index = static_cast<DWORD>(p);
        }
      }
    }
    // Two bits per texel, with texel 0 in the lowest bits.
    indices |= index << (2 * i);
  }
  const DWORD words[2] = {c0 | (c1 << 16), indices};
  for (int i = 0; i < 8; ++i) out[i] = static_cast<BYTE>(words[i / 4] >> (8 * (i % 4)));
}

// Changes block in place for the premultiplied formats, so it must be given a scratch copy, as
// PackBlocks does. Colour 200 at alpha 128 becomes 25727 / 255 = 100.
void PackBlock(BYTE block[64], D3DFORMAT format, BYTE* out) {
  const bool premultiplied = format == D3DFMT_DXT2 || format == D3DFMT_DXT4;
  if (premultiplied) {
    for (int i = 0; i < 16; ++i)
      for (int c = 0; c < 3; ++c)
        block[i * 4 + c] = static_cast<BYTE>((block[i * 4 + c] * block[i * 4 + 3] + 127) / 255);
  }
  switch (format) {
    case D3DFMT_DXT1: PackDxt1Block(block, out); break;
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
      PackExplicitAlpha(block, out);
      // The colour block follows the 8 alpha bytes. Passing 0 for alpha makes stb write only the 8
      // colour bytes.
      stb_compress_dxt_block(out + 8, block, 0, STB_DXT_HIGHQUAL);
      break;
    default: stb_compress_dxt_block(out, block, 1, STB_DXT_HIGHQUAL); break;  // DXT4, DXT5
  }
}

// pitch is the distance between rows of blocks, not rows of pixels. A width of 5 gives (5 + 3) / 4
// = 2 blocks, the second filled by repeating column 4.
bool PackBlocks(const BYTE* rgba, UINT width, UINT height, D3DFORMAT format, BYTE* dest, INT pitch) {
  const UINT blockBytes = format == D3DFMT_DXT1 ? 8 : 16;
  for (UINT by = 0; by < (height + 3) / 4; ++by) {
    BYTE* row = dest + static_cast<size_t>(by) * static_cast<size_t>(pitch);
    for (UINT bx = 0; bx < (width + 3) / 4; ++bx) {
      // Blocks past the image edge repeat its last row and column.
      BYTE block[64];
      for (UINT y = 0; y < 4; ++y) {
        const UINT sy = by * 4 + y < height ? by * 4 + y : height - 1;
        for (UINT x = 0; x < 4; ++x) {
          const UINT sx = bx * 4 + x < width ? bx * 4 + x : width - 1;
          std::memcpy(&block[(y * 4 + x) * 4], &rgba[(static_cast<size_t>(sy) * width + sx) * 4], 4);
        }
      }
      PackBlock(block, format, row + bx * blockBytes);
    }
  }
  return true;
}

bool IsDxt(D3DFORMAT format) {
  return format == D3DFMT_DXT1 || format == D3DFMT_DXT2 || format == D3DFMT_DXT3 || format == D3DFMT_DXT4 ||
         format == D3DFMT_DXT5;
}

}  // namespace

// Packs a dummy pixel to ask PackPixel itself, so the list of uncompressed formats lives in one
// place. Four bytes hold the largest pixel.
bool CanPack(D3DFORMAT format) {
  if (IsDxt(format)) return true;
  const BYTE probe[4] = {0, 0, 0, 0};
  BYTE out[4];
  return PackPixel(probe, format, out, LuminanceFrom::Red) != 0;
}

// Source rows are tightly packed RGBA; destination rows start pitch bytes apart. luminance has no
// effect on the DXT formats.
bool PackImage(const BYTE* rgba, UINT width, UINT height, D3DFORMAT format, BYTE* dest, INT pitch,
               LuminanceFrom luminance) {
  if (!rgba || !dest || width == 0 || height == 0) return false;
  if (IsDxt(format)) return PackBlocks(rgba, width, height, format, dest, pitch);
  // Checked before the loop because an unsupported format would return 0 for each pixel and leave
  // out standing still.
  if (!CanPack(format)) return false;
  for (UINT y = 0; y < height; ++y) {
    BYTE* out = dest + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    const BYTE* in = rgba + static_cast<size_t>(y) * width * 4;
    // Advances by each pixel's byte count, so padding between the row's end and the next pitch
    // step is left as it was.
    for (UINT x = 0; x < width; ++x) out += PackPixel(in + x * 4, format, out, luminance);
  }
  return true;
}

}  // namespace skv::d3dx
