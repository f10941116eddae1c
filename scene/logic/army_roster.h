// The equipment-fit table: where each shield and weapon sits on each orc kind's skeleton.
// Loaded from "Data/Orcs.dat": eight kind blocks of 1984 bytes, no header.
#pragma once
#include <cstddef>
#include <cstdint>

#include "scene/logic/army_kinds.h"

struct EquipmentFit {
  float matrix[16];  // row-major, row vectors
  float offset[3];
};

struct OrcKindFits {
  std::uint32_t weaponBone;
  EquipmentFit weapons[kWeaponKinds];
  std::uint32_t shieldBone;
  EquipmentFit shields[kShieldKinds];
};

// All zero until loaded: bone 0, zero matrices and offsets.
struct ArmyRoster {
  OrcKindFits kinds[kOrcKindCount];
};

inline constexpr std::size_t kEquipmentFitBytes = 76;
inline constexpr std::size_t kOrcKindBlockBytes = 1984;
inline constexpr std::size_t kArmyRosterFileBytes = kOrcKindCount * kOrcKindBlockBytes;  // 15872

// Fills the roster from the file already in memory. With a null block the file named by path is
// read from disk. A file that cannot be read, or that is shorter than the eight blocks, leaves the
// roster unchanged. Returns true when the roster was filled. The caller keeps the block.
bool LoadArmyRoster(ArmyRoster& roster, const char* path, const std::uint8_t* block, std::size_t size);
