// The eyes the camera can have, gathered per view: each opening view, each stretch of each flown
// track (played through as the scene plays it), and the close-ups around troops near the start of
// the road. Each eye carries where along its track it lies, so that a stretch can take in the
// eyes just beyond its ends.
#pragma once
#include <cstdint>
#include <vector>

#include "formats/evs_format.h"
#include "model/logic/camera_tracks.h"

namespace skv::content {

struct ViewKey {
  VisibilityView view = VisibilityView::Opening;
  std::uint16_t index = 0, segment = 0, stretch = 0;
  bool operator<(const ViewKey& o) const;
  bool operator==(const ViewKey& o) const = default;
};

struct EyeSample {
  ViewKey key;
  D3DXVECTOR3 eye{};
  float along = 0.0f;  // distance flown along the track from its start (tracks only)
};

// Eyes this far apart at most along a flown track.
inline constexpr float kTrackEyeSpacing = 4.0f;

std::vector<EyeSample> OpeningEyes(float margin);
// Every flown track (all but the road, track 0, and those kept out of the shots).
std::vector<EyeSample> TrackEyes(CameraTrackSet& tracks, float stretchLength);
// Around troops between 380 and 430 along the road's first segment and where they march to
// during a close-up, at every height a troop's centre can have up to `highestCentre` above the
// road.
std::vector<EyeSample> CloseUpEyes(CameraTrackSet& tracks, float highestCentre);

}  // namespace skv::content
