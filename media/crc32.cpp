/*
 * Builds its lookup tables at compile time and folds data into a running CRC register, four bytes
 * per step, then the last zero to three bytes singly.
 */
#include "media/crc32.h"

#include <array>

namespace skv {

namespace {

// Four tables so that four bytes are folded per step ("slicing by four").
struct Crc32Tables {
  std::array<std::array<std::uint32_t, 256>, 4> t{};
  constexpr Crc32Tables() {
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
      t[0][i] = c;
    }
    for (std::uint32_t i = 0; i < 256; ++i) {
      // t[k][i] is the register after byte i followed by k zero bytes.
      for (int k = 1; k < 4; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    }
  }
};

constexpr Crc32Tables kTables;

}  // namespace

std::uint32_t Crc32TableEntry(std::uint8_t k) { return kTables.t[0][k]; }

std::uint32_t Crc32Update(std::uint32_t crc, const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  const auto& t = kTables.t;
  while (size >= 4) {
    crc ^= std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
    // The lowest byte came first and has three more behind it, hence t[3]; the top byte came last
    // and takes t[0].
    crc = t[3][crc & 0xFF] ^ t[2][(crc >> 8) & 0xFF] ^ t[1][(crc >> 16) & 0xFF] ^ t[0][crc >> 24];
    p += 4;
    size -= 4;
  }
  while (size--) crc = (crc >> 8) ^ t[0][(crc ^ *p++) & 0xFF];
  return crc;
}

}  // namespace skv
