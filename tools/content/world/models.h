// Builders for the world's meshes, in world coordinates (the map places each at its own box
// centre with its own height, so the scale stays 1). Texture names are the file names under
// Texture\ that the generator writes; light-map names are filled in by the baker.
#pragma once

#include "tools/content/core/mesh.h"

namespace skv::content::world {

Model BuildRoad();
Model BuildBottom();
Model BuildBridge();  // "center"
Model BuildRocks();
Model BuildWall(bool left);
Model BuildRockBack();
Model BuildGate(bool left);
Model BuildFire();

// Texture file names used by the builders.
namespace tex {
inline constexpr const char* kRock = "rock_strata.jpg";
inline constexpr const char* kGround = "ash_ground.jpg";
inline constexpr const char* kRoad = "road_stones.jpg";
inline constexpr const char* kWall = "wall_blocks.jpg";
inline constexpr const char* kBridge = "bridge_blocks.jpg";
inline constexpr const char* kLava = "lava.jpg";
inline constexpr const char* kGate = "gate_wood.jpg";
inline constexpr const char* kIron = "brazier_iron.jpg";
inline constexpr const char* kRoadDot3 = "road_DOT3.tga";
// The colour maps of the road's and the bridge's bump-lit twins (see BumpPathColour).
inline constexpr const char* kRoadBumpColour = "road_stones_lit.tga";
inline constexpr const char* kBridgeBumpColour = "bridge_blocks_lit.tga";
inline constexpr const char* kBridgeDot3 = "bridge_DOT3.tga";
inline constexpr const char* kGateDot3 = "gate_DOT3.tga";
}  // namespace tex

}  // namespace skv::content::world
