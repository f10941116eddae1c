/*
 * Copies models, placements and camera tracks field by field into the asset writers' descriptions
 * and returns the encoded files as bytes in memory. Input order is kept throughout. The map and
 * track writers report failure through a bool and a message, which become a std::runtime_error
 * naming the file, so a caller never gets partial bytes from them.
 */
#include "tools/content/world/export.h"

#include <stdexcept>

#include "tools/assetlib/asset_writers.h"
#include "tools/content/core/emd_export.h"

namespace skv::content::world {

namespace {
Float3 F3(Vec3 v) { return ToFloat3(v); }
}  // namespace

std::vector<uint8_t> EmdBytes(const Model& model) {
  EmdFileDesc desc;
  for (const Material& m : model.materials) desc.materials.push_back(ExportMaterial(m));
  for (const Object& o : model.objects) {
    EmdObjectDesc od;
    od.name = o.name;
    for (const Vertex& v : o.vertices) od.positions.push_back(ExportVertex(v));
    for (const FaceGroup& g : o.groups) od.faceGroups.push_back(ExportFaceGroup(g));
    desc.objects.push_back(std::move(od));
  }
  return WriteEmdFile(desc, model.name);
}

std::vector<uint8_t> MapBytes(const std::vector<Model>& meshes, const std::vector<Placement>& placements) {
  EmpFileDesc desc;
  // A model named Gate is listed as Gate.EMD, so the name must come without its extension.
  for (const Model& m : meshes) desc.meshes.push_back({m.name + ".EMD", "none"});
  for (const Placement& p : placements) {
    EmpPlacementDesc d;
    d.position = F3(p.position);
    d.height = p.height;
    d.kind = p.kind;
    // Passed on unchanged, so it has to match the mesh list as built above, in the order of
    // meshes.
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
      // Copied even when hasTarget is 0.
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
