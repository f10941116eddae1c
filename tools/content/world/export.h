// Turns the content tools' models, placements and tracks into the file descriptions of the
// shared asset writers, and writes them.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/content/core/mesh.h"
#include "tools/content/world/tracks.h"
#include "tools/content/world/world_content.h"

namespace skv::content::world {

std::vector<uint8_t> EmdBytes(const Model& model);
std::vector<uint8_t> MapBytes(const std::vector<Model>& meshes, const std::vector<Placement>& placements);
std::vector<uint8_t> TrackBytes(const std::vector<Track>& tracks);

}  // namespace skv::content::world
