#include "tools/content/world/export.h"

#include <stdexcept>

#include "tools/assetlib/asset_writers.h"

namespace skv::content::world {

namespace {
Float3 F3(Vec3 v) { return {v.x, v.y, v.z}; }
}  // namespace

std::vector<uint8_t> EmdBytes(const Model& model) {
  EmdFileDesc desc;
  for (const Material& m : model.materials) {
    EmdMaterialDesc d;
    d.ambient = F3(m.ambient);
    d.diffuse = F3(m.diffuse);
    d.specular = F3(m.specular);
    d.power = 0.1f;
    d.wrapU = m.wrapU ? 1 : 0;
    d.wrapV = m.wrapV ? 1 : 0;
    d.colourMap = m.colourMap;
    d.secondMap = m.secondMap;
    desc.materials.push_back(d);
  }
  for (const Object& o : model.objects) {
    EmdObjectDesc od;
    od.name = o.name;
    // One position per vertex, each with its one normal and one entry in each coordinate set.
    for (const Vertex& v : o.vertices) {
      EmdPositionDesc p;
      p.position = F3(v.position);
      p.normals.push_back({F3(v.normal), {}});
      p.coordSets = {{{v.uv0.x, v.uv0.y}}, {{v.uv1.x, v.uv1.y}}};
      od.positions.push_back(std::move(p));
    }
    for (const FaceGroup& g : o.groups) {
      EmdFaceGroupDesc gd;
      gd.material = g.material;
      gd.coords.resize(2);
      for (size_t i = 0; i + 2 < g.indices.size(); i += 3) {
        gd.positions.push_back({static_cast<int32_t>(g.indices[i]), static_cast<int32_t>(g.indices[i + 1]),
                                static_cast<int32_t>(g.indices[i + 2])});
        gd.normals.push_back({0, 0, 0});
        gd.coords[0].push_back({0, 0, 0});
        gd.coords[1].push_back({0, 0, 0});
      }
      od.faceGroups.push_back(std::move(gd));
    }
    desc.objects.push_back(std::move(od));
  }
  std::vector<uint8_t> out;
  std::string error;
  if (!WriteEmd(desc, out, &error)) throw std::runtime_error(model.name + ".EMD: " + error);
  return out;
}

std::vector<uint8_t> MapBytes(const std::vector<Model>& meshes, const std::vector<Placement>& placements) {
  EmpFileDesc desc;
  for (const Model& m : meshes) desc.meshes.push_back({m.name + ".EMD", "none"});
  for (const Placement& p : placements) {
    EmpPlacementDesc d;
    d.position = F3(p.position);
    d.height = p.height;
    d.kind = p.kind;
    d.mesh = p.mesh;
    desc.placements.push_back(d);
  }
  std::vector<uint8_t> out;
  std::string error;
  if (!WriteEmp(desc, out, &error)) throw std::runtime_error("Map.emp: " + error);
  return out;
}

std::vector<uint8_t> TrackBytes(const std::vector<Track>& tracks) {
  EvdFileDesc desc;
  for (const Track& t : tracks) {
    EvdTrackDesc td;
    for (const TrackKey& k : t.keys) {
      EvdKeyDesc kd;
      kd.position = F3(k.position);
      kd.hasTarget = k.hasTarget ? 1 : 0;
      kd.target = F3(k.target);
      kd.speed = k.speed;
      td.keys.push_back(kd);
    }
    desc.tracks.push_back(std::move(td));
  }
  std::vector<uint8_t> out;
  std::string error;
  if (!WriteEvd(desc, out, &error)) throw std::runtime_error("Cam_Tracks.evd: " + error);
  return out;
}

}  // namespace skv::content::world
