// TextureRef: the value record by which meshes, the scene and the texture table name a texture.
#pragma once

namespace skv {

struct TextureRef {
  char folder[128] = {};
  char name[128] = {};
  int index = -1;  // texture-table slot, -1 = none
};

}  // namespace skv
