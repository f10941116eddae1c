// Everything the world generator makes, in memory: the nine map meshes, the gates and their bump
// twins, the fire planes, and every texture they name (colour maps, light maps, normal maps),
// plus the sky faces and the map placements.
#pragma once

#include <string>
#include <vector>

#include "tools/content/core/image.h"
#include "tools/content/core/mesh.h"

namespace skv::content::world {

struct NamedImage {
  std::string fileName;  // under Texture\ ; .jpg = colour, .tga = with alpha
  Image picture;
};

// One placement of the scene map: a mesh at its box centre with its box height.
struct Placement {
  int mesh = 0;
  Vec3 position;
  float height = 1;
  int kind = 0;  // 0 plain, 2 bump pass only
};

struct WorldContent {
  std::vector<Model>
      mapMeshes;  // Road, Bottom, center, Rocks, Wall_Left, Wall_Right, rock_back, Road_Bump, center_bump
  std::vector<Placement> placements;
  std::vector<Model> gates;  // Gates_left, Gates_right, Gates_left_Bump, Gates_right_Bump
  std::vector<NamedImage> textures;
};

// The meshes alone (no textures, no light maps) as dense grids with their patches: what the
// light maps are baked from.
std::vector<Model> BuildDetailedMapGeometry();

// The meshes as the map ships them (the rock simplified): what the camera-track checks need.
std::vector<Model> BuildMapGeometry();

WorldContent BuildWorldContent();

// The map's placements: each mesh at its box centre, scaled to its own height (so it stays in
// world units), bump twins as kind 2 at their plain twins' places.
std::vector<Placement> PlaceMeshes(const std::vector<Model>& meshes);

}  // namespace skv::content::world
