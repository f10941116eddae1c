/*
 * Parses an ESA animation from memory into an EsaClip. ParseEsa checks the header, then calls
 * ReadBoneKeys for one block after another, all drawing on the same ByteReader, so the order of
 * the reads is the file layout. Failures go through Refuse, which fills the optional error. Blocks
 * gather in a local list that reaches the caller's clip only once the last one has been read.
 */
#include "model/logic/esa_clip.h"

#include <cstring>
#include <utility>

#include "formats/byte_reader.h"

namespace skv {

namespace {

bool Refuse(EsaParseError* error, const char* what, int bone, std::size_t offset) {
  if (error) *error = EsaParseError{what, bone, offset};
  return false;
}

// One bone's block: position keys, then rotation keys, each list behind its count.
bool ReadBoneKeys(ByteReader& r, int bone, EsaBoneKeys& keys, EsaParseError* error) {
  // Taken before the count is read, so a refusal points at the count field itself.
  const std::size_t positionsAt = r.offset();
  const std::uint32_t positions = r.U32();
  if (positions == 0 || !r.Fits(positions, kEsaPositionKeyBytes))
    return Refuse(error, "a position key count that is zero or does not fit", bone, positionsAt);
  keys.positionKeys.resize(positions);
  for (EsaPositionKey& k : keys.positionKeys) {
    k.time = r.I32();
    k.position.x = r.F32();
    k.position.y = r.F32();
    k.position.z = r.F32();
  }
  const std::size_t rotationsAt = r.offset();
  const std::uint32_t rotations = r.U32();
  if (rotations == 0 || !r.Fits(rotations, kEsaRotationKeyBytes))
    return Refuse(error, "a rotation key count that is zero or does not fit", bone, rotationsAt);
  keys.rotationKeys.resize(rotations);
  for (EsaRotationKey& k : keys.rotationKeys) {
    k.time = r.I32();
    k.rotation.x = r.F32();
    k.rotation.y = r.F32();
    k.rotation.z = r.F32();
    k.rotation.w = r.F32();
  }
  return r.ok() || Refuse(error, "the file ends early", bone, r.offset());
}

}  // namespace

bool ParseEsa(const void* data, std::size_t size, std::size_t boneCount, EsaClip& clip, EsaParseError* error) {
  ByteReader r(data, size);
  char magic[4] = {};
  for (char& c : magic) c = static_cast<char>(r.U8());
  const std::uint16_t version = r.U16();
  const std::int32_t clipLength = r.I32();
  const std::int32_t keyInterval = r.I32();
  // The fields above are read unchecked; r.ok() is asked once here, before any of them is trusted.
  if (!r.ok() || std::memcmp(magic, kEsaMagic, sizeof magic) != 0 || version != kEsaVersion)
    return Refuse(error, "not an ESA file (magic \"esa\" and version 0x0300 expected)", -1, r.offset());
  if (clipLength <= 0 || keyInterval <= 0)
    return Refuse(error, "clip length and key interval must be positive", -1, r.offset());

  std::vector<EsaBoneKeys> bones;
  const bool toTheEnd = boneCount == kEsaEveryBlock;
  // Each block holds at least its two counts and one key of each kind: no more blocks than fit.
  constexpr std::uint64_t kMinBlockBytes = 8 + kEsaPositionKeyBytes + kEsaRotationKeyBytes;
  // ReadBoneKeys reads 16 bytes per position key and 20 per rotation key, so with two 4-byte
  // counts the smallest block is 44 bytes, and ten bones need at least 440.
  if (!toTheEnd && !r.Fits(boneCount, kMinBlockBytes))
    return Refuse(error, "fewer key blocks than bones", 0, r.offset());
  // kEsaEveryBlock is the largest size_t and must never reach reserve.
  if (!toTheEnd) bones.reserve(boneCount);
  // With a bone count, zero bones give an empty clip. Reading to the end, leftover bytes are taken
  // as another block, so a partial one is refused.
  while (toTheEnd ? r.remaining() > 0 : bones.size() < boneCount) {
    EsaBoneKeys keys;
    if (!ReadBoneKeys(r, static_cast<int>(bones.size()), keys, error)) return false;
    bones.push_back(std::move(keys));
  }
  clip.clipLength = clipLength;
  clip.keyInterval = keyInterval;
  clip.bones = std::move(bones);
  return true;
}

}  // namespace skv
