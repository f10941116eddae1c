// The world's procedural textures. Each returns the colour map and, where a bump twin uses it,
// the height field from which the DOT3 normal map is made. All tile seamlessly.
#pragma once

#include "tools/content/core/image.h"
#include "tools/content/core/normal_map.h"

namespace skv::content::world {

struct Surface {
  Image colour;
  Image height;  // grey height in r, empty when the texture has no bump twin
  float gloss = 0.3f;
};

Surface RockStrata(int size);             // canyon and cliff faces: horizontal layers, vertical cracks
Surface Ground(int size);                 // ash, gravel and scattered stones on the plateaus
Surface RoadStones(int size);             // worn flagstones of the road
Surface WallBlocks(int size);             // ashlar of the fortress wall
Surface BridgeBlocks(int size);           // the bridge's masonry, warmer and rougher
Surface Lava(int size);                   // glowing molten rock with dark crust plates
Surface GateWood(int width, int height);  // one gate leaf: planks, iron bands, studs
Surface Iron(int size);                   // worn dark iron for the braziers

}  // namespace skv::content::world
