// ESA clips: loading, the animation clock and pose evaluation.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "formats/byte_reader.h"
#include "model/clip_time.h"
#include "model/emd_mesh.h"
#include "model/file_block.h"

namespace skv {

namespace {

constexpr std::uint64_t kPositionKeyBytes = kEsaPositionKeyBytes;
constexpr std::uint64_t kRotationKeyBytes = kEsaRotationKeyBytes;

// Reads and checks the key blocks for boneCount bones. Each bone needs at least one key of each
// kind; counts are checked against the block before anything is allocated.
bool ReadKeyBlocks(ByteReader& r, std::size_t boneCount, std::vector<EmdBone>& staged) {
  staged.resize(boneCount);
  for (EmdBone& bone : staged) {
    const std::uint32_t positions = r.U32();
    if (positions == 0 || !r.Fits(positions, kPositionKeyBytes)) return false;
    bone.positionKeys.resize(positions);
    for (EsaPositionKey& k : bone.positionKeys) {
      k.time = r.I32();
      k.position.x = r.F32();
      k.position.y = r.F32();
      k.position.z = r.F32();
    }
    const std::uint32_t rotations = r.U32();
    if (rotations == 0 || !r.Fits(rotations, kRotationKeyBytes)) return false;
    bone.rotationKeys.resize(rotations);
    for (EsaRotationKey& k : bone.rotationKeys) {
      k.time = r.I32();
      k.rotation.x = r.F32();
      k.rotation.y = r.F32();
      k.rotation.z = r.F32();
      k.rotation.w = r.F32();
    }
  }
  return r.ok();
}

}  // namespace

HRESULT EmdMesh::LoadEsa(const char* path, void* block, std::size_t blockSize) {
  if (!block && !ReadFileBlock(path, &block, &blockSize)) {
    std::fputs("Couldn't open the model file.\n", stderr);
    return E_FAIL;
  }
  ByteReader r(block, blockSize);
  char magic[4] = {};
  for (char& c : magic) c = static_cast<char>(r.U8());
  const std::uint16_t version = r.U16();
  const std::int32_t clip = r.I32();
  const std::int32_t interval = r.I32();
  // The clock wraps by the clip length and the pose divides by the interval: both must be positive.
  bool ok =
      r.ok() && std::memcmp(magic, kEsaMagic, sizeof magic) == 0 && version == kEsaVersion && clip > 0 && interval > 0;
  std::vector<EmdBone> staged;
  ok = ok && ReadKeyBlocks(r, bones.size(), staged);
  std::free(block);
  if (!ok) return E_FAIL;

  clipLength = clip;
  keyInterval = interval;
  for (std::size_t b = 0; b < bones.size(); ++b) {
    bones[b].positionKeys = std::move(staged[b].positionKeys);
    bones[b].rotationKeys = std::move(staged[b].rotationKeys);
  }
  animLoaded = true;
  animTime = 0.0f;
  return S_OK;
}

void EmdMesh::SetAnimTime(float t) {
  if (!animLoaded) return;
  animTime = t;
  AdvanceAnim(0.0f);
}

void EmdMesh::AdvanceAnim(float dt) {
  if (!animLoaded || boneCount == 0) return;
  animTime = WrapClipTime(animTime + dt, static_cast<float>(clipLength));
  poseDirty = true;
}

void EmdMesh::EvaluatePose() {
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
    if (steps >= static_cast<float>(last))
      i = last;
    else if (steps > 0.0f)
      i = static_cast<std::size_t>(steps);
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
    bone.matrix._41 = a.x + (b.x - a.x) * f;
    bone.matrix._42 = a.y + (b.y - a.y) * f;
    bone.matrix._43 = a.z + (b.z - a.z) * f;
  }
}

}  // namespace skv
