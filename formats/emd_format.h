// The EMD mesh file: what its loader (model/logic/emd_parse.cpp), its writer (tools/assetlib) and
// assetdump agree on. Little-endian; a header ("emd\0", version), materials, bones, then objects.
#pragma once
#include <cstdint>

namespace skv {

inline constexpr char kEmdMagic[4] = {'e', 'm', 'd', '\0'};
inline constexpr std::uint16_t kEmdVersion = 0x0300;

// Limits: a loader refuses (or clamps, for the object count) beyond them, a writer never writes more.
inline constexpr int kMaxEmdObjects = 9950;
inline constexpr int kMaxObjectVertices = 65536;  // after welding positions and normals
inline constexpr int kMaxObjectPositions = 65535;
inline constexpr int kMaxEmdTextureName = 127;  // bytes before the terminating zero
inline constexpr int kMaxEmdName = 63;          // bone and object names

// Smallest sizes of the records, used to check counts against the bytes left.
inline constexpr std::uint64_t kEmdMinMaterialBytes = 10 * 4 + 2 * 4 + 2;
inline constexpr std::uint64_t kEmdMinBoneBytes = 1 + 4;
inline constexpr std::uint64_t kEmdMinObjectBytes = 1 + 4 + 4;
inline constexpr std::uint64_t kEmdMinPositionBytes = 12 + 4 + 4 + 4;
inline constexpr std::uint64_t kEmdInfluenceBytes = 20;
inline constexpr std::uint64_t kEmdMinGroupBytes = 4 + 4 + 4;
inline constexpr std::uint64_t kEmdFaceBytes = 24;  // position and normal index triples
inline constexpr std::uint64_t kEmdTripleBytes = 12;

}  // namespace skv
