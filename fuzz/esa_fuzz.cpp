// libFuzzer target: ESA clips. The first byte picks the bone count of the mesh the clip is loaded
// for; a loaded clip is then evaluated at a few times, including ones outside the clip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "model/emd_mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  skv::EmdMesh mesh;
  mesh.boneCount = data[0] % 48;
  mesh.bones.resize(static_cast<std::size_t>(mesh.boneCount));
  void* block = std::malloc(size);
  std::memcpy(block, data + 1, size - 1);
  if (FAILED(mesh.LoadEsa(nullptr, block, size - 1))) return 0;
  for (float t : {-250.0f, 0.0f, 17.0f, 820.0f, 1e9f}) {
    mesh.SetAnimTime(t);
    mesh.AdvanceAnim(33.0f);
    mesh.EvaluatePose();
  }
  return 0;
}
