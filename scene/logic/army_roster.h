// The equipment-fit table: where each shield and weapon sits on each orc kind's skeleton.
// Loaded from "Data/Orcs.dat" (formats/orcs_format.h) through the one Orcs.dat reader.
#pragma once
#include <cstddef>
#include <cstdint>

#include "formats/orcs_format.h"
#include "scene/logic/army_kinds.h"

namespace skv {

static_assert(kOrcKindCount == kOrcsKinds && kWeaponKinds == kOrcsWeapons && kShieldKinds == kOrcsShields,
              "the army's kinds are the table's kinds");

// All zero until loaded: bone 0, zero matrices and offsets.
struct ArmyRoster {
  OrcKindFits kinds[kOrcKindCount];
};

// Fills the roster from the file already in memory. With a null block the file named by path is
// read from disk. A file that cannot be read, that is shorter than the eight blocks or that holds a
// number that is not finite leaves the roster unchanged. Returns true when the roster was filled.
// The caller keeps the block.
bool LoadArmyRoster(ArmyRoster& roster, const char* path, const std::uint8_t* block, std::size_t size);

}  // namespace skv
