// libFuzzer target: EMD mesh files through the parser, then the bind-pose vertices and a skin
// with identity bones, which touch every index the parser accepted.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/logic/emd_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace skv;
  EmdModel mesh;
  if (FAILED(ParseEmd(data, size, mesh))) return 0;
  for (EmdBone& bone : mesh.bones) D3DXMatrixIdentity(&bone.matrix);
  std::vector<MeshVertex> vertices;
  for (EmdObject& obj : mesh.objects) {
    if (obj.vertexCount > kMaxObjectVertices) __builtin_trap();
    vertices.assign(static_cast<std::size_t>(obj.vertexCount), MeshVertex{});
    WriteBindVertices(obj, vertices.data());
    SkinObject(obj, mesh.bones.data(), vertices.data());
    for (const EmdFaceGroup& g : obj.faceGroups)
      for (std::uint16_t i : g.indices)
        if (i >= obj.vertexCount) __builtin_trap();
  }
  return 0;
}
