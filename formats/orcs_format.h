// Orcs.dat, the equipment-fit table: where each weapon and shield sits on each orc kind's
// skeleton. Eight kind blocks of 1984 bytes, no header, little-endian. ReadOrcsFile is the one
// reader (the scene's roster, assetdump and the writer's tests use it); WriteOrcs in
// tools/assetlib writes the same records.
#pragma once
#include <cstddef>
#include <cstdint>

namespace skv {

inline constexpr int kOrcsKinds = 8;
inline constexpr int kOrcsWeapons = 14;
inline constexpr int kOrcsShields = 12;
inline constexpr std::size_t kOrcsFitBytes = 76;  // a 4x4 matrix and an offset
inline constexpr std::size_t kOrcsKindBytes = 4 + kOrcsWeapons * kOrcsFitBytes + 4 + kOrcsShields * kOrcsFitBytes;
inline constexpr std::size_t kOrcsFileBytes = kOrcsKinds * kOrcsKindBytes;
static_assert(kOrcsKindBytes == 1984 && kOrcsFileBytes == 15872);

struct EquipmentFit {
  float matrix[16];  // row-major, row vectors
  float offset[3];
};

struct OrcKindFits {
  std::uint32_t weaponBone;
  EquipmentFit weapons[kOrcsWeapons];
  std::uint32_t shieldBone;
  EquipmentFit shields[kOrcsShields];
};

struct OrcsFile {
  OrcKindFits kinds[kOrcsKinds];
};

// Reads the eight blocks from the start of the block; bytes after them are ignored. False, with
// `out` unchanged, when the block is shorter than the file or holds a number that is not finite.
bool ReadOrcsFile(const void* data, std::size_t size, OrcsFile& out);

}  // namespace skv
