#include "platform/d3dx/tga_guard.h"

#include <cstdint>

namespace skv::d3dx {

namespace {

constexpr std::size_t kHeaderBytes = 18;

std::uint32_t Le16(const unsigned char* p) { return static_cast<std::uint32_t>(p[0] | (p[1] << 8)); }

}  // namespace

bool TgaPixelsComplete(const unsigned char* data, std::size_t size) {
  if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8) return true;  // JPEG
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') return true;    // BMP
  if (size < kHeaderBytes) return false;

  const unsigned imageType = data[2];
  const bool runLength = imageType >= 9 && imageType <= 11;
  if (!runLength && (imageType < 1 || imageType > 3)) return true;  // not a type we can measure

  const std::uint64_t colourMapBytes = data[1] ? std::uint64_t{Le16(data + 5)} * ((data[7] + 7u) / 8u) : 0;
  const std::uint64_t pixelBytes = (data[16] + 7u) / 8u;
  const std::uint64_t pixels = std::uint64_t{Le16(data + 12)} * Le16(data + 14);
  std::uint64_t at = kHeaderBytes + data[0] + colourMapBytes;
  if (pixelBytes == 0) return true;  // the decoder refuses a depth of 0 itself

  if (!runLength) return at + pixels * pixelBytes <= size;

  // Run-length packets: a count byte, then one pixel for a run or `count` pixels raw.
  for (std::uint64_t done = 0; done < pixels;) {
    if (at >= size) return false;
    const unsigned packet = data[at++];
    const std::uint64_t count = (packet & 0x7Fu) + 1u;
    at += (packet & 0x80u) ? pixelBytes : count * pixelBytes;
    if (at > size) return false;
    done += count;
  }
  return true;
}

}  // namespace skv::d3dx
