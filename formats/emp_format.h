// The EMP scene map: what its loader (model/scene_map.cpp), its writer (tools/assetlib) and
// assetdump agree on. Little-endian; the mesh names, then fixed-size placements.
#pragma once
#include <cstddef>

namespace skv {

inline constexpr int kMaxMapPlacements = 200;
inline constexpr int kMaxMapMeshes = 50;
inline constexpr int kMapNameField = 100;  // a name is at most kMapNameField - 1 bytes and its zero
inline constexpr std::size_t kMapPlacementBytes = 133;

}  // namespace skv
