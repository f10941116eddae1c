// Feeds arbitrary bytes to the equipment-fit loader.
#include <cstddef>
#include <cstdint>

#include "scene/logic/army_roster.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static skv::ArmyRoster roster;
  static const std::uint8_t empty = 0;
  skv::LoadArmyRoster(roster, nullptr, size > 0 ? data : &empty, size);
  return 0;
}
