// The EVS visibility sets of the scene map: which of the map's tiles (the objects of each placement)
// can be seen from each stretch of the camera's paths. What its loader (model/logic/visibility_sets.cpp),
// its writer (tools/assetlib) and assetdump agree on. Little-endian:
//   u32 magic "EVS1", u32 version
//   u32 placement count, then per placement a u16 object count (the tiles of that placement)
//   f32 stretch length: a track segment is cut into stretches of this many units of its length
//   u32 set count, then per set: u8 view, u16 index, u16 segment, u16 stretch, and the tile mask
// A tile mask holds, placement by placement, one bit per object (bit o % 8 of byte o / 8), each
// placement's bits starting on a byte of their own.
#pragma once
#include <cstddef>
#include <cstdint>

namespace skv {

inline constexpr std::uint32_t kEvsMagic = 0x31535645;  // "EVS1"
inline constexpr std::uint32_t kEvsVersion = 1;
inline constexpr int kMaxVisibilitySets = 4096;
inline constexpr int kMaxTileObjects = 1024;  // objects of one placement
inline constexpr std::size_t kEvsSetHeaderBytes = 1 + 2 + 2 + 2;

// Which camera a set belongs to: an opening view (index = the view), a stretch of a flown track
// (index = the track), or the close-ups (index 0).
enum class VisibilityView : std::uint8_t { Opening = 0, TrackStretch = 1, CloseUp = 2 };
inline constexpr std::uint8_t kVisibilityViewCount = 3;

// Bytes of one placement's bits in a tile mask.
inline constexpr std::size_t TileMaskBytes(std::size_t objects) { return (objects + 7) / 8; }

}  // namespace skv
