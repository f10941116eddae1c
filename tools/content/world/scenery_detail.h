// The map's rock as the saver draws it: the canyon, plateaus, boulders, tunnel massif, backdrop
// and lava floor are built as dense grids, their light maps baked from those grids, and then they
// become fewer, larger triangles: what lies hidden inside the fortress wall's block goes, flat
// ground and smooth rock lose most of their vertices, and the small relief lives on only in the
// light map. The road, bridge and walls keep every triangle.
#pragma once

#include <vector>

#include "tools/content/core/mesh.h"

namespace skv::content::world {

// Simplifies the map meshes that carry rock (by name), in place; the others are left as they are.
void SimplifyScenery(std::vector<Model>& meshes);

}  // namespace skv::content::world
