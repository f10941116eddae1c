/*
 * Unpacks a surface pixel by pixel into R, G, B bytes, finding each source row by its pitch and
 * each output row by the width alone. Channels of 5 or 6 bits are widened to 8.
 */
#include "host/pixel_convert.h"

#include <cstring>

namespace skv {

namespace {

// Repeating the top bits in the low ones makes full intensity reach 255: 31 gives 248 | 7 = 255,
// and 0 stays 0.
std::uint8_t Expand5(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }
std::uint8_t Expand6(unsigned v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

}  // namespace

bool ConvertToRgb(const std::uint8_t* pixels, int pitch, int width, int height, D3DFORMAT format, std::uint8_t* rgb) {
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
    std::uint8_t* out = rgb + static_cast<std::ptrdiff_t>(y) * width * 3;
    for (int x = 0; x < width; ++x, out += 3) {
      switch (format) {
        case D3DFMT_X8R8G8B8:
        case D3DFMT_A8R8G8B8:  // bytes in memory: B, G, R, A
          out[0] = row[x * 4 + 2];
          out[1] = row[x * 4 + 1];
          out[2] = row[x * 4 + 0];
          break;
        case D3DFMT_R5G6B5: {
          std::uint16_t v;
          // memcpy reads the 16-bit pixel without relying on the row's alignment.
          std::memcpy(&v, row + x * 2, 2);
          out[0] = Expand5(v >> 11);
          out[1] = Expand6((v >> 5) & 0x3F);
          out[2] = Expand5(v & 0x1F);
          break;
        }
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5: {
          std::uint16_t v;
          std::memcpy(&v, row + x * 2, 2);
          out[0] = Expand5((v >> 10) & 0x1F);
          out[1] = Expand5((v >> 5) & 0x1F);
          out[2] = Expand5(v & 0x1F);
          break;
        }
        // An unknown format returns at the first pixel, before anything is written.
        default: return false;
      }
    }
  }
  return true;
}

}  // namespace skv
