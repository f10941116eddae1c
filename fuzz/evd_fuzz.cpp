// libFuzzer target: camera track files through the loader, then every loaded track is started
// and played for a few steps, short and long, with and without look-at points.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "model/logic/camera_tracks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto set = std::make_unique<skv::CameraTrackSet>();
  *set = skv::CameraTrackSet{};
  if (FAILED(set->LoadTracks(nullptr, data, size))) return 0;
  if (set->trackCount > skv::kMaxCameraTracks) __builtin_trap();
  for (int t = -1; t <= set->trackCount; ++t) {
    set->useTargets = (t & 1) != 0;
    set->StartTrack(t, 0);
    for (float dt : {0.0f, 0.5f, 3.0f, 1e6f}) set->AdvanceCamera(dt);
  }
  return 0;
}
