/*
 * Turns rigs and fit tables into file bytes by filling the writers' description structs and
 * handing them over. A rig's mesh and its clip go out separately, and both list bones in rig
 * order, so one rig must supply both. The clip and fit writers report failure through an error
 * string, which becomes an exception here.
 */
#include "tools/content/army/export.h"

#include <stdexcept>

#include "tools/assetlib/asset_writers.h"
#include "tools/content/core/emd_export.h"

namespace skv::content::army {

namespace {
Float3 F3(Vec3 v) { return ToFloat3(v); }
Float16 F16(const Mat4& m) {
  Float16 f;
  // Copies the elements in storage order, with no transpose.
  for (int i = 0; i < 16; ++i) f[static_cast<size_t>(i)] = m.m[i];
  return f;
}
}  // namespace

std::vector<uint8_t> EmdBytes(const Rig& rig) {
  EmdFileDesc desc;
  for (const Material& m : rig.model.materials) desc.materials.push_back(ExportMaterial(m));
  // Only name and parent are written for a bone; its joint reaches the file through the vertex
  // offsets below.
  for (const Bone& b : rig.bones) desc.bones.push_back({b.name, b.parent});
  for (size_t oi = 0; oi < rig.model.objects.size(); ++oi) {
    const Object& o = rig.model.objects[oi];
    EmdObjectDesc od;
    od.name = o.name;
    for (size_t vi = 0; vi < o.vertices.size(); ++vi) {
      const Vertex& v = o.vertices[vi];
      EmdPositionDesc p = ExportVertex(v);
      // A static rig skips this, so its skin table is never indexed. For a skinned one, rig.skin
      // must run parallel to the objects and their vertices.
      if (rig.Skinned()) {
        // Bind rotations are identity: a bone-space value is the offset from the joint.
        for (const Influence& in : rig.skin[oi][vi]) {
          Vec3 joint = rig.bones[static_cast<size_t>(in.bone)].joint;
          // Each influence gets its own offset: a vertex at y = 40 stores 6 for a joint at y = 34
          // and -2 for one at y = 42. The normal is a direction, so it is the same for each
          // influence.
          p.influences.push_back({in.bone, in.weight, F3(v.position - joint)});
          p.normals[0].influences.push_back({in.bone, in.weight, F3(v.normal)});
        }
      }
      od.positions.push_back(std::move(p));
    }
    for (const FaceGroup& g : o.groups) od.faceGroups.push_back(ExportFaceGroup(g));
    desc.objects.push_back(std::move(od));
  }
  return WriteEmdFile(desc, rig.name);
}

std::vector<uint8_t> EsaBytes(const Rig& rig) {
  EsaFileDesc desc;
  desc.clipLength = rig.clip.length;
  desc.keyInterval = rig.clip.interval;
  desc.bones.resize(rig.bones.size());
  // The clip is stored by time and then bone, the file by bone and then time, so this transposes.
  // Each key must hold an entry for each bone; a bone that stands still gets its keys too.
  for (size_t k = 0; k < rig.clip.keys.size(); ++k)
    for (size_t b = 0; b < rig.bones.size(); ++b) {
      const BoneXf& x = rig.clip.keys[k][b];
      int32_t t = rig.clip.times[k];
      desc.bones[b].positionKeys.push_back({t, F3(x.position)});
      desc.bones[b].rotationKeys.push_back({t, {x.rotation.x, x.rotation.y, x.rotation.z, x.rotation.w}});
    }
  std::vector<uint8_t> out;
  std::string error;
  if (!WriteEsa(desc, out, &error)) throw std::runtime_error(rig.name + ".ESA: " + error);
  return out;
}

std::vector<uint8_t> OrcsBytes(const std::array<KindFits, 8>& fits) {
  OrcsFileDesc desc;
  for (size_t k = 0; k < 8; ++k) {
    OrcKindFitDesc& d = desc.kinds[k];
    // Bone numbers must not be negative, since the cast would turn -1 into a huge index.
    d.weaponBone = static_cast<uint32_t>(fits[k].weaponBone);
    d.shieldBone = static_cast<uint32_t>(fits[k].shieldBone);
    for (size_t w = 0; w < kWeapons; ++w)
      d.weapons[w] = {F16(fits[k].weapons[w].matrix), F3(fits[k].weapons[w].offset)};
    for (size_t s = 0; s < kShields; ++s)
      d.shields[s] = {F16(fits[k].shields[s].matrix), F3(fits[k].shields[s].offset)};
  }
  std::vector<uint8_t> out;
  std::string error;
  if (!WriteOrcs(desc, out, &error)) throw std::runtime_error("Orcs.dat: " + error);
  return out;
}

}  // namespace skv::content::army
