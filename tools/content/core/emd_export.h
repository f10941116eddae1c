// The parts of a mesh file that every generator writes the same way: materials, a vertex's
// position, normal and two coordinate sets, triangle face groups, and the written file itself.
// Skinned meshes add their bones and influences around these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetlib/asset_writers.h"
#include "tools/content/core/mesh.h"

namespace skv::content {

inline Float3 ToFloat3(Vec3 v) { return {v.x, v.y, v.z}; }

EmdMaterialDesc ExportMaterial(const Material& m);
// One position with its one normal (no influences) and one entry in each coordinate set.
EmdPositionDesc ExportVertex(const Vertex& v);
// Triangles indexing positions; normals and coordinates follow the positions.
EmdFaceGroupDesc ExportFaceGroup(const FaceGroup& g);
// The file's bytes; throws naming the file when the description cannot be written.
std::vector<std::uint8_t> WriteEmdFile(const EmdFileDesc& desc, const std::string& name);

}  // namespace skv::content
