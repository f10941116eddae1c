// libFuzzer target: ESA clips. The rest after the first byte is read to its end as assetdump reads
// it; the first byte then picks the bone count of the model the clip is loaded for, and a loaded
// clip is evaluated at a few times, including ones outside the clip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "model/logic/emd_model.h"
#include "model/logic/esa_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace skv;
  if (size < 1) return 0;
  EsaClip clip;
  if (ParseEsa(data + 1, size - 1, kEsaEveryBlock, clip))
    for (const EsaBoneKeys& keys : clip.bones)
      if (keys.positionKeys.empty() || keys.rotationKeys.empty()) __builtin_trap();
  EmdModel mesh;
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
