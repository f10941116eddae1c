#include "scene/logic/army_roster.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

std::uint32_t ReadU32(const std::uint8_t*& p) {
  std::uint32_t v = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                    (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  p += 4;
  return v;
}

float ReadFloat(const std::uint8_t*& p) {
  std::uint32_t bits = ReadU32(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// False when a value is not finite: a fit that places equipment at NaN is no fit.
bool ReadFit(EquipmentFit& fit, const std::uint8_t*& p) {
  bool finite = true;
  for (float& m : fit.matrix) finite &= std::isfinite(m = ReadFloat(p));
  for (float& o : fit.offset) finite &= std::isfinite(o = ReadFloat(p));
  return finite;
}

bool ReadFile(const char* path, std::vector<std::uint8_t>& bytes) {
  if (path == nullptr) return false;
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return false;
  std::uint8_t chunk[4096];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  std::fclose(f);
  return true;
}

}  // namespace

bool LoadArmyRoster(ArmyRoster& roster, const char* path, const std::uint8_t* block, std::size_t size) {
  std::vector<std::uint8_t> file;
  if (block == nullptr) {
    if (!ReadFile(path, file)) return false;
    block = file.data();
    size = file.size();
  }
  if (size < kArmyRosterFileBytes) return false;

  ArmyRoster loaded;
  const std::uint8_t* p = block;
  bool finite = true;
  for (OrcKindFits& kind : loaded.kinds) {
    kind.weaponBone = ReadU32(p);
    for (EquipmentFit& fit : kind.weapons) finite &= ReadFit(fit, p);
    kind.shieldBone = ReadU32(p);
    for (EquipmentFit& fit : kind.shields) finite &= ReadFit(fit, p);
  }
  if (!finite) return false;
  roster = loaded;
  return true;
}
