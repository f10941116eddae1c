// The ESA animation file: what its loader (model/logic/esa_clip.cpp), its writer (tools/assetlib) and
// assetdump agree on. Little-endian; a header ("esa\0", version, clip length, key interval), then
// one block per bone to the end of the file: position keys, then rotation keys.
#pragma once
#include <cstdint>

namespace skv {

inline constexpr char kEsaMagic[4] = {'e', 's', 'a', '\0'};
inline constexpr std::uint16_t kEsaVersion = 0x0300;
inline constexpr std::uint64_t kEsaPositionKeyBytes = 16;  // time, x, y, z
inline constexpr std::uint64_t kEsaRotationKeyBytes = 20;  // time, x, y, z, w

}  // namespace skv
