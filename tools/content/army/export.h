// The army's files through the shared asset writers: meshes with their skins, clips, and the
// equipment-fit table.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "tools/content/army/gear.h"
#include "tools/content/army/rig.h"

namespace skv::content::army {

std::vector<uint8_t> EmdBytes(const Rig& rig);
std::vector<uint8_t> EsaBytes(const Rig& rig);
std::vector<uint8_t> OrcsBytes(const std::array<KindFits, 8>& fits);

}  // namespace skv::content::army
