// ESA clips: loading, the animation clock and pose evaluation.
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "model/logic/clip_time.h"
#include "model/logic/emd_model.h"
#include "model/logic/esa_clip.h"
#include "model/logic/file_block.h"

namespace skv {

// Takes over the block and frees it with free, whether or not parsing succeeds, so it must come
// from malloc. The path is used only when block is null. A failed load leaves the model's current
// clip as it was.
HRESULT EmdModel::LoadEsa(const char* path, void* block, std::size_t blockSize) {
  if (!block && !ReadFileBlock(path, &block, &blockSize)) {
    std::fputs("Couldn't open the model file.\n", stderr);
    return E_FAIL;
  }
  EsaClip clip;
  const bool ok = ParseEsa(block, blockSize, bones.size(), clip);
  std::free(block);
  if (!ok) return E_FAIL;

  clipLength = clip.clipLength;
  keyInterval = clip.keyInterval;
  // ParseEsa was given bones.size() and succeeded, so clip.bones has exactly one entry per bone.
  for (std::size_t b = 0; b < bones.size(); ++b) {
    bones[b].positionKeys = std::move(clip.bones[b].positionKeys);
    bones[b].rotationKeys = std::move(clip.bones[b].rotationKeys);
  }
  animLoaded = true;
  animTime = 0.0f;
  return S_OK;
}

void EmdModel::SetAnimTime(float t) {
  if (!animLoaded) return;
  animTime = t;
  // A step of zero wraps the new time and marks the pose dirty.
  AdvanceAnim(0.0f);
}

void EmdModel::AdvanceAnim(float dt) {
  if (!animLoaded || boneCount == 0) return;
  animTime = WrapClipTime(animTime + dt, static_cast<float>(clipLength));
  poseDirty = true;
}

// Turns the clock into bone matrices by blending two neighbouring keys. With a keyInterval of 10
// and an animTime of 25, steps is 2.5, so keys 2 and 3 are used; if their times are 20 and 30, f
// is 0.5.
void EmdModel::EvaluatePose() {
  if (!animLoaded || keyInterval <= 0) return;
  for (EmdBone& bone : bones) {
    // Rotation key i belongs to the time of position key i; both lists bound the key index.
    const std::size_t keys =
        bone.positionKeys.size() < bone.rotationKeys.size() ? bone.positionKeys.size() : bone.rotationKeys.size();
    if (keys == 0) continue;
    const std::size_t last = keys - 1;
    const float steps = animTime / static_cast<float>(keyInterval);
    // Times before the clip use key 0, times past the keys the last key (NaN lands on key 0).
    std::size_t i = 0;
    // Compared as floats first, so the cast below only sees values within the key range.
    if (steps >= static_cast<float>(last))
      i = last;
    else if (steps > 0.0f)
      i = static_cast<std::size_t>(steps);
    // On the last key j equals i and f stays 0, which holds that key instead of blending back to
    // the first.
    const std::size_t j = i + 1 > last ? last : i + 1;
    float f = 0.0f;
    const std::int32_t ti = bone.positionKeys[i].time;
    const std::int32_t tj = bone.positionKeys[j].time;
    if (j != i && tj != ti) f = (animTime - static_cast<float>(ti)) / (static_cast<float>(tj) - static_cast<float>(ti));

    D3DXQUATERNION q;
    D3DXQuaternionSlerp(&q, &bone.rotationKeys[i].rotation, &bone.rotationKeys[j].rotation, f);
    D3DXMatrixRotationQuaternion(&bone.matrix, &q);
    const D3DXVECTOR3& a = bone.positionKeys[i].position;
    const D3DXVECTOR3& b = bone.positionKeys[j].position;
    // Written after the rotation call, which fills the whole matrix and would clear the
    // translation.
    bone.matrix._41 = a.x + (b.x - a.x) * f;
    bone.matrix._42 = a.y + (b.y - a.y) * f;
    bone.matrix._43 = a.z + (b.z - a.z) * f;
  }
}

}  // namespace skv
