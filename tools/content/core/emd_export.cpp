/*
 * Turns the content tools' own mesh types into the descriptions the mesh writer takes, then into
 * file bytes. Vertices, materials and face groups convert separately, and the caller puts the
 * results together in one file description before writing it. ExportVertex and ExportFaceGroup
 * must change together, because the zeros one writes index the lists the other fills.
 */
#include "tools/content/core/emd_export.h"

#include <stdexcept>

namespace skv::content {

EmdMaterialDesc ExportMaterial(const Material& m) {
  EmdMaterialDesc d;
  d.ambient = ToFloat3(m.ambient);
  d.diffuse = ToFloat3(m.diffuse);
  d.specular = ToFloat3(m.specular);
  d.power = 0.1f;
  d.wrapU = m.wrapU ? 1 : 0;
  d.wrapV = m.wrapV ? 1 : 0;
  d.colourMap = m.colourMap;
  d.secondMap = m.secondMap;
  return d;
}

EmdPositionDesc ExportVertex(const Vertex& v) {
  EmdPositionDesc p;
  p.position = ToFloat3(v.position);
  p.normals.push_back({ToFloat3(v.normal), {}});
  p.coordSets = {{{v.uv0.x, v.uv0.y}}, {{v.uv1.x, v.uv1.y}}};
  return p;
}

EmdFaceGroupDesc ExportFaceGroup(const FaceGroup& g) {
  EmdFaceGroupDesc gd;
  gd.material = g.material;
  gd.coords.resize(2);
  for (size_t i = 0; i + 2 < g.indices.size(); i += 3) {
    gd.positions.push_back({static_cast<int32_t>(g.indices[i]), static_cast<int32_t>(g.indices[i + 1]),
                            static_cast<int32_t>(g.indices[i + 2])});
    // Zero picks the single normal and the single entry per coordinate set that ExportVertex
    // stores in each position.
    gd.normals.push_back({0, 0, 0});
    gd.coords[0].push_back({0, 0, 0});
    gd.coords[1].push_back({0, 0, 0});
  }
  return gd;
}

std::vector<std::uint8_t> WriteEmdFile(const EmdFileDesc& desc, const std::string& name) {
  std::vector<std::uint8_t> out;
  std::string error;
  if (!WriteEmd(desc, out, &error)) throw std::runtime_error(name + ".EMD: " + error);
  return out;
}

}  // namespace skv::content
