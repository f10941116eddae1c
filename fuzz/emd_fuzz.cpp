// libFuzzer target: EMD mesh files through the parser, then the bind-pose vertices and a skin
// with identity bones, which touch every index the parser accepted.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/emd_mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  skv::EmdMesh mesh;
  if (FAILED(skv::ParseEmd(data, size, mesh))) return 0;
  for (skv::EmdBone& bone : mesh.bones) D3DXMatrixIdentity(&bone.matrix);
  std::vector<skv::MeshVertex> vertices;
  for (skv::EmdObject& obj : mesh.objects) {
    if (obj.vertexCount > skv::kMaxObjectVertices) __builtin_trap();
    vertices.assign(static_cast<std::size_t>(obj.vertexCount), skv::MeshVertex{});
    skv::WriteBindVertices(obj, vertices.data());
    skv::SkinObject(obj, mesh.bones.data(), vertices.data());
    for (const skv::EmdFaceGroup& g : obj.faceGroups)
      for (std::uint16_t i : g.indices)
        if (i >= obj.vertexCount) __builtin_trap();
  }
  return 0;
}
