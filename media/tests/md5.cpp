/*
 * Computes an MD5 digest in one call and keeps no state between calls. The input is copied and
 * padded to whole 64-byte blocks, each block is mixed into four 32-bit words, and these words are
 * printed as 32 hex digits. Words are read and printed byte by byte, so the host's byte order
 * doesn't matter.
 */
#include "md5.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace skv {

namespace {
// c must be 1 to 31, since a shift by 32 is undefined; kShift stays within 4 to 23.
std::uint32_t Rotl(std::uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }
}  // namespace

std::string Md5Hex(const void* data, std::size_t size) {
  static const int kShift[64] = {7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
                                 14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
                                 4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};
  std::uint32_t k[64];
  // For i = 0, sin(1) = 0.84147 scaled by 2^32 gives 0xd76aa478.
  for (int i = 0; i < 64; ++i) k[i] = std::uint32_t(std::floor(std::fabs(std::sin(i + 1.0)) * 4294967296.0));
  std::vector<std::uint8_t> msg(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
  // The marker byte is added even when the size is already a multiple of 64. A 55-byte input fills
  // one block (55 + 1 + 8), while 56 bytes need padding to 120 and so two blocks.
  msg.push_back(0x80);
  while (msg.size() % 64 != 56) msg.push_back(0);
  std::uint64_t bits = std::uint64_t(size) * 8;
  for (int i = 0; i < 8; ++i) msg.push_back(std::uint8_t(bits >> (8 * i)));
  std::uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  for (std::size_t off = 0; off < msg.size(); off += 64) {
    std::uint32_t m[16];
    for (int i = 0; i < 16; ++i) {
      const std::uint8_t* p = &msg[off + 4 * i];
      m[i] = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
    }
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
    for (int i = 0; i < 64; ++i) {
      std::uint32_t f;
      int g;
      if (i < 16) {
        f = (b & c) | (~b & d);
        g = i;
      } else if (i < 32) {
        f = (d & b) | (~d & c);
        g = (5 * i + 1) % 16;
      } else if (i < 48) {
        f = b ^ c ^ d;
        g = (3 * i + 5) % 16;
      } else {
        f = c ^ (b | ~d);
        g = (7 * i) % 16;
      }
      std::uint32_t t = d;
      d = c;
      c = b;
      b = b + Rotl(a + f + k[i] + m[g], kShift[i]);
      a = t;
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
  }
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (std::uint32_t v : h)
    for (int i = 0; i < 4; ++i) {
      // Low byte first, high digit first within it: 0x67452301 prints as 01234567.
      out += kHex[(v >> (8 * i + 4)) & 15];
      out += kHex[(v >> (8 * i)) & 15];
    }
  return out;
}

}  // namespace skv
