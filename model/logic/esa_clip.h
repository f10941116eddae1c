// EsaClip: the keys an ESA animation file holds, read by the one ESA reader that the mesh's
// animation (EmdModel::LoadEsa) and assetdump share.
//
// The file does not store its bone count: the mesh it animates says how many key blocks to read
// (anything after them is ignored), and a dump reads blocks to the end of the file. Every key
// count is checked against what remains of the block before anything is allocated.
#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "formats/esa_format.h"
#include "platform/d3dx8.h"

namespace skv {

struct EsaPositionKey {
  std::int32_t time;
  D3DXVECTOR3 position;
};

struct EsaRotationKey {
  std::int32_t time;
  D3DXQUATERNION rotation;
};

// One bone's keys: at least one of each kind.
struct EsaBoneKeys {
  std::vector<EsaPositionKey> positionKeys;
  std::vector<EsaRotationKey> rotationKeys;
};

struct EsaClip {
  std::int32_t clipLength = 0;   // positive: the animation clock wraps by it
  std::int32_t keyInterval = 0;  // positive: the pose divides by it
  std::vector<EsaBoneKeys> bones;
};

// Why a file was refused: a short reason, the bone block it was in (-1 = the header) and the byte
// offset where reading stopped.
struct EsaParseError {
  const char* what = "";
  int bone = -1;
  std::size_t offset = 0;
};

// ParseEsa's bone count for "every key block to the end of the file".
inline constexpr std::size_t kEsaEveryBlock = std::numeric_limits<std::size_t>::max();

// Reads the header and boneCount key blocks (kEsaEveryBlock: blocks until the file ends) into
// clip. False, with clip unchanged and error (when given) saying why, for a wrong magic or
// version, a clip length or key interval that is not positive, or a key block that is empty or
// does not fit. Does not take ownership of data.
bool ParseEsa(const void* data, std::size_t size, std::size_t boneCount, EsaClip& clip, EsaParseError* error = nullptr);

}  // namespace skv
