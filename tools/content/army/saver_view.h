// The generated files seen through the saver's own loader, pose evaluation and troop placement,
// so previews and tests show equipment and wheels exactly where the scene puts them.
#pragma once
#include <memory>

#include "model/emd_mesh.h"
#include "scene/logic/army.h"
#include "scene/logic/army_roster.h"
#include "tools/content/army/army.h"

namespace skv::content::army {

// The rig's EMD (and ESA) loaded into a mesh record without buffers, scaled to `height`.
std::unique_ptr<EmdMesh> LoadForScene(const Rig& rig, float height);
ArmyRoster LoadRoster(const ArmyContent& army);
// A troop standing on the road at `point` with heading 0 (along +x).
Troop StandingTroop(Vec3 point, float height, int kind);

// The rig's vertices skinned with the mesh's current bone matrices, then moved by its world matrix.
Model InWorld(const Rig& rig, const EmdMesh& mesh);
// The world position of a bone's joint.
Vec3 BoneInWorld(const EmdMesh& mesh, int bone);
Vec3 PointInWorld(const EmdMesh& mesh, Vec3 modelPoint);

}  // namespace skv::content::army
