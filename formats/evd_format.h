// The EVD camera-track file: what its loader (model/logic/camera_tracks.cpp), its writer (tools/assetlib)
// and assetdump agree on. Little-endian; the track count, then each track's keys.
#pragma once
#include <cstdint>

namespace skv {

inline constexpr int kMaxCameraTracks = 50;
inline constexpr int kMaxTrackKeys = 150;
inline constexpr std::uint64_t kEvdMinKeyBytes = 12 + 1 + 4 + 4;

}  // namespace skv
