// libFuzzer target: scene map files through the parser, then a few updates with the placements
// following whatever tracks a small fixed track set has.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "model/scene_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto map = std::make_unique<skv::SceneMap>();
  static auto tracks = [] {
    auto set = std::make_unique<skv::CameraTrackSet>();
    set->trackCount = 2;
    for (int t = 0; t < 2; ++t) {
      skv::CameraTrack& track = set->tracks[t];
      track.keyCount = 7;
      for (int k = 0; k < 7; ++k) {
        track.keys[k].position = D3DXVECTOR3(10.0f * k, 5.0f * t, 0.0f);
        track.keys[k].speed = 1.0f;
      }
      set->currentTrack = t;
      set->BuildTrack();
    }
    return set;
  }();
  *map = skv::SceneMap{};
  if (!skv::ParseMap(data, size, *map)) return 0;
  if (map->placementCount > skv::kMaxMapPlacements || map->meshCount > skv::kMaxMapMeshes) __builtin_trap();
  map->StartTracks(*tracks);
  for (int i = 0; i < 3; ++i) map->UpdateMap(7.5f);
  return 0;
}
