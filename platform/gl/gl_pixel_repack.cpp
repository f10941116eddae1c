/*
 * Converts Direct3D texels to RGBA bytes and back on the CPU, one texel at a time. ExpandToRgba8
 * and PackFromRgba8 walk the rows and hand each texel to a switch on its format, Texel in one
 * direction and PackTexel in the other. Both take their step through a row from TexelBytes, which
 * also decides what CanRepack accepts, so a new format has to be added to all three switches
 * together. Nothing is allocated or kept between calls; the caller supplies both buffers, with the
 * RGBA side holding width * height * 4 bytes.
 */
#include "platform/gl/gl_pixel_repack.h"

#include <cstring>

namespace skv::gl {

namespace {

// An n-bit channel to 8 bits, the way GL turns a normalized level into a byte.
uint8_t Widen(uint32_t value, int bits) {
  // Adding max / 2 before dividing rounds to the nearest byte: the 5-bit level 16 gives (4080 +
  // 15) / 31 = 132, and 31 gives exactly 255.
  const uint32_t max = (1u << bits) - 1;
  return static_cast<uint8_t>((value * 255 + max / 2) / max);
}

// The inverse of Widen, also rounding to nearest, so a widened level returns unchanged: 132 at 5
// bits gives (4092 + 127) / 255 = 16.
uint32_t Narrow(uint8_t value, int bits) {
  const uint32_t max = (1u << bits) - 1;
  return (value * max + 127) / 255;
}

// Builds the word from single bytes, low byte first, so neither the host's byte order nor the
// alignment of p matters.
uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void Texel(D3DFORMAT format, const uint8_t* p, uint8_t* out) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
      out[0] = p[2];
      out[1] = p[1];
      out[2] = p[0];
      out[3] = format == D3DFMT_A8R8G8B8 ? p[3] : 255;
      return;
    case D3DFMT_R5G6B5: {
      const uint16_t w = Word(p);
      out[0] = Widen(w >> 11, 5);
      out[1] = Widen((w >> 5) & 63, 6);
      out[2] = Widen(w & 31, 5);
      out[3] = 255;
      return;
    }
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: {
      const uint16_t w = Word(p);
      out[0] = Widen((w >> 10) & 31, 5);
      out[1] = Widen((w >> 5) & 31, 5);
      out[2] = Widen(w & 31, 5);
      // One alpha bit becomes 0 or 255; for X1R5G5B5 the top bit is ignored and the texel is
      // opaque.
      out[3] = format == D3DFMT_A1R5G5B5 && !(w & 0x8000) ? 0 : 255;
      return;
    }
    case D3DFMT_A4R4G4B4: {
      const uint16_t w = Word(p);
      out[0] = Widen((w >> 8) & 15, 4);
      out[1] = Widen((w >> 4) & 15, 4);
      out[2] = Widen(w & 15, 4);
      out[3] = Widen(w >> 12, 4);
      return;
    }
    case D3DFMT_L8: out[0] = out[1] = out[2] = p[0], out[3] = 255; return;
    case D3DFMT_A8L8: out[0] = out[1] = out[2] = p[0], out[3] = p[1]; return;
    case D3DFMT_A8: out[0] = out[1] = out[2] = 0, out[3] = p[0]; return;
    default: std::memset(out, 0, 4); return;
  }
}

// Zero marks a format without a repacking, which is what CanRepack tests.
uint32_t TexelBytes(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8: return 4;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8L8: return 2;
    case D3DFMT_L8:
    case D3DFMT_A8: return 1;
    default: return 0;
  }
}

void PutWord(uint8_t* p, uint32_t w) {
  p[0] = static_cast<uint8_t>(w);
  p[1] = static_cast<uint8_t>(w >> 8);
}

void PackTexel(D3DFORMAT format, const uint8_t* in, uint8_t* p) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
      p[0] = in[2];
      p[1] = in[1];
      p[2] = in[0];
      p[3] = format == D3DFMT_A8R8G8B8 ? in[3] : 255;
      return;
    case D3DFMT_R5G6B5: PutWord(p, Narrow(in[0], 5) << 11 | Narrow(in[1], 6) << 5 | Narrow(in[2], 5)); return;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
      // The X format always gets its top bit set, while A1 takes alpha from 128 upwards as opaque:
      // 127 clears the bit, 128 sets it.
      PutWord(p, (format == D3DFMT_X1R5G5B5 || in[3] >= 128 ? 0x8000u : 0u) | Narrow(in[0], 5) << 10 |
                     Narrow(in[1], 5) << 5 | Narrow(in[2], 5));
      return;
    case D3DFMT_A4R4G4B4:
      PutWord(p, Narrow(in[3], 4) << 12 | Narrow(in[0], 4) << 8 | Narrow(in[1], 4) << 4 | Narrow(in[2], 4));
      return;
    // Red alone is enough, since expansion wrote the luminance into all three colour channels.
    case D3DFMT_L8: p[0] = in[0]; return;
    case D3DFMT_A8L8:
      p[0] = in[0];
      p[1] = in[3];
      return;
    case D3DFMT_A8: p[0] = in[3]; return;
    default: return;
  }
}

}  // namespace

bool CanRepack(D3DFORMAT format) { return TexelBytes(format) != 0; }

void ExpandToRgba8(D3DFORMAT format, const uint8_t* source, uint32_t sourcePitch, uint32_t width, uint32_t height,
                   uint8_t* rgba) {
  const uint32_t bytes = TexelBytes(format);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = source + static_cast<std::size_t>(y) * sourcePitch;
    uint8_t* out = rgba + static_cast<std::size_t>(y) * width * 4;
    for (uint32_t x = 0; x < width; ++x) Texel(format, row + x * bytes, out + x * 4);
  }
}

void PackFromRgba8(D3DFORMAT format, const uint8_t* rgba, uint32_t width, uint32_t height, uint8_t* dest,
                   uint32_t destPitch) {
  const uint32_t bytes = TexelBytes(format);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* in = rgba + static_cast<std::size_t>(y) * width * 4;
    // Rows start destPitch apart, so padding after the last texel of a row is left untouched.
    uint8_t* row = dest + static_cast<std::size_t>(y) * destPitch;
    for (uint32_t x = 0; x < width; ++x) PackTexel(format, in + x * 4, row + x * bytes);
  }
}

}  // namespace skv::gl
