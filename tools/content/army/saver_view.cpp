/*
 * Turns generated army files back into scene data with the saver's own parsers, then computes
 * world positions from it on the CPU. The caller poses and places a mesh from LoadForScene before
 * using PointInWorld, BoneInWorld or InWorld, because those read its matrices as they stand at the
 * call. Bytes a parser rejects end in a std::runtime_error.
 */
#include "tools/content/army/saver_view.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "scene/army_placement.h"
#include "tools/content/army/export.h"

namespace skv::content::army {

namespace {
// The copy outlives the vector it was made from; LoadForScene passes it to LoadEsa and does not
// free it itself.
void* MallocCopy(const std::vector<uint8_t>& bytes) {
  void* p = std::malloc(bytes.size());
  std::memcpy(p, bytes.data(), bytes.size());
  return p;
}
Vec3 FromD3d(const D3DXVECTOR3& v) { return {v.x, v.y, v.z}; }
}  // namespace

std::unique_ptr<EmdMesh> LoadForScene(const Rig& rig, float height) {
  auto mesh = std::make_unique<EmdMesh>();
  std::vector<uint8_t> emd = EmdBytes(rig);
  if (ParseEmd(emd.data(), emd.size(), *mesh) != S_OK)
    throw std::runtime_error(rig.name + ": the saver refuses its EMD");
  mesh->ScaleToHeight(height);
  if (rig.Skinned()) {
    std::vector<uint8_t> esa = EsaBytes(rig);
    if (mesh->LoadEsa("unused", MallocCopy(esa), esa.size()) != S_OK)
      throw std::runtime_error(rig.name + ": the saver refuses its ESA");
  }
  return mesh;
}

ArmyRoster LoadRoster(const ArmyContent& army) {
  ArmyRoster roster{};
  std::vector<uint8_t> bytes = OrcsBytes(army.fits);
  if (!LoadArmyRoster(roster, "unused", bytes.data(), bytes.size()))
    throw std::runtime_error("the saver refuses Orcs.dat");
  return roster;
}

Troop StandingTroop(Vec3 point, float height, int kind) {
  Troop t{};
  t.active = true;
  t.position = D3DXVECTOR3(point.x, point.y, point.z);
  t.height = height;
  t.kind = kind;
  // Shield and weapon indices start at 0, so -1 selects neither.
  t.shield = t.weapon = -1;
  return t;
}

Vec3 PointInWorld(const EmdMesh& mesh, Vec3 p) {
  D3DXVECTOR3 in(p.x, p.y, p.z), out;
  D3DXVec3TransformCoord(&out, &in, &mesh.world);
  return FromD3d(out);
}

Vec3 BoneInWorld(const EmdMesh& mesh, int bone) {
  // Bone matrices act on offsets from the joint, so the joint itself is offset zero and lands on
  // the translation row. The index must be valid for mesh.bones.
  const D3DXMATRIX& b = mesh.bones[static_cast<size_t>(bone)].matrix;
  return PointInWorld(mesh, {b._41, b._42, b._43});
}

Model InWorld(const Rig& rig, const EmdMesh& mesh) {
  Model m = rig.model;
  for (size_t o = 0; o < m.objects.size(); ++o)
    for (size_t v = 0; v < m.objects[o].vertices.size(); ++v) {
      Vertex& vx = m.objects[o].vertices[v];
      if (rig.Skinned() && mesh.animLoaded) {
        // As the saver skins: offsets through the bone matrices, the normal by its first bone.
        Vec3 p{};
        // With weights that sum to 1 this is an average: x results 4 and 8 at weights 0.75 and
        // 0.25 give 5.
        for (const Influence& in : rig.skin[o][v]) {
          Vec3 off = vx.position - rig.bones[static_cast<size_t>(in.bone)].joint;
          D3DXVECTOR3 a(off.x, off.y, off.z), r;
          D3DXVec3TransformCoord(&r, &a, &mesh.bones[static_cast<size_t>(in.bone)].matrix);
          p += FromD3d(r) * in.weight;
        }
        const D3DXMATRIX& b = mesh.bones[static_cast<size_t>(rig.skin[o][v][0].bone)].matrix;
        D3DXVECTOR3 n(vx.normal.x, vx.normal.y, vx.normal.z), rn;
        D3DXVec3TransformNormal(&rn, &n, &b);
        // Stored only after the loop, since each influence starts from the unposed position.
        vx.position = p;
        vx.normal = FromD3d(rn);
      }
      vx.position = PointInWorld(mesh, vx.position);
      D3DXVECTOR3 n(vx.normal.x, vx.normal.y, vx.normal.z), rn;
      D3DXVec3TransformNormal(&rn, &n, &mesh.world);
      vx.normal = Normalize(FromD3d(rn));
    }
  return m;
}

}  // namespace skv::content::army
