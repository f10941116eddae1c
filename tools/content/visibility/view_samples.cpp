/*
 * Collects the eyes to sample visibility from, each tagged with the key of the view it belongs to.
 * Opening eyes come from fixed presets, while the track and close-up eyes come from stepping the
 * caller's CameraTrackSet and reading its eye between steps. Those two leave that object changed,
 * and each restarts a track before stepping it.
 */
#include "tools/content/visibility/view_samples.h"

#include <cmath>
#include <tuple>

#include "scene/logic/camera_math.h"
#include "scene/logic/close_up.h"
#include "scene/logic/opening_views.h"

namespace skv::content {

namespace {

// The shortest frame the scene plays: every point of a track it can reach lies within
// kTrackEyeSpacing of a sampled one.
constexpr float kPlayStep = 0.1f;
constexpr int kRoadTrack = 0;

}  // namespace

// Compares view first, then index, segment and stretch; all four fields take part, so keys tie
// here exactly when they are equal.
bool ViewKey::operator<(const ViewKey& o) const {
  return std::tie(view, index, segment, stretch) < std::tie(o.view, o.index, o.segment, o.stretch);
}

// Gives seven eyes per preset under one key: the position itself, and one shifted by margin each
// way along each axis.
std::vector<EyeSample> OpeningEyes(float margin) {
  std::vector<EyeSample> eyes;
  for (int i = 0; i < kCameraPresets; ++i) {
    const ViewKey key{VisibilityView::Opening, static_cast<std::uint16_t>(i), 0, 0};
    eyes.push_back({key, kPresets[i].position});
    for (int axis = 0; axis < 3; ++axis)
      for (float sign : {-1.0f, 1.0f}) {
        D3DXVECTOR3 eye = kPresets[i].position;
        (&eye.x)[axis] += sign * margin;
        eyes.push_back({key, eye});
      }
  }
  return eyes;
}

std::vector<EyeSample> TrackEyes(CameraTrackSet& tracks, float stretchLength) {
  std::vector<EyeSample> eyes;
  for (int t = kRoadTrack + 1; t < tracks.trackCount; ++t) {
    if (tracks.tracks[t].flagB || !tracks.HasSegments(t)) continue;
    tracks.StartTrack(t, 0);
    float along = 0.0f;
    D3DXVECTOR3 last = tracks.eye;
    for (int step = 0; step < 10000000; ++step) {
      const D3DXVECTOR3 moved = tracks.eye - last;
      along += D3DXVec3Length(&moved);
      last = tracks.eye;
      // With a stretchLength of 50, a distance of 130 falls in stretch 2; stretchLength must not
      // be zero.
      const ViewKey key{VisibilityView::TrackStretch, static_cast<std::uint16_t>(t),
                        static_cast<std::uint16_t>(tracks.segment),
                        static_cast<std::uint16_t>(std::floor(tracks.distance / stretchLength))};
      const bool newTrack = eyes.empty() || eyes.back().key.index != key.index || eyes.back().key.view != key.view;
      // A changed key adds an eye at once, however little the camera has moved. Within one key,
      // after an eye at 10 the next comes once along reaches 14.
      if (newTrack || !(eyes.back().key == key) || along - eyes.back().along >= kTrackEyeSpacing)
        eyes.push_back({key, tracks.eye, along});
      tracks.currentTrack = t;
      tracks.finished = 0;
      tracks.AdvanceCamera(kPlayStep);
      if (tracks.finished != 0) break;
    }
  }
  return eyes;
}

std::vector<EyeSample> CloseUpEyes(CameraTrackSet& tracks, float highestCentre) {
  // The road points a chosen troop passes: from 380 along the first segment until the close-up
  // that starts as it reaches 430 ends.
  std::vector<D3DXVECTOR3> road;
  tracks.StartTrack(kRoadTrack, 0);
  // Negative until the close-up begins, then the time left; clamping the countdown at exactly 0 is
  // what ends the loop.
  float closeUpLeft = -1.0f;
  D3DXVECTOR3 last = tracks.eye;
  for (int step = 0; step < 10000000 && closeUpLeft != 0.0f; ++step) {
    tracks.currentTrack = kRoadTrack;
    tracks.finished = 0;
    tracks.useTargets = false;
    tracks.AdvanceCamera(kPlayStep);
    tracks.useTargets = true;
    if (tracks.finished != 0) break;
    const bool chosen = tracks.segment == 0 && tracks.distance > 380.0f;
    if (closeUpLeft < 0.0f && tracks.segment == 0 && tracks.distance >= 430.0f) closeUpLeft = kCloseUpLength;
    if (closeUpLeft > 0.0f) closeUpLeft = std::max(0.0f, closeUpLeft - kPlayStep);
    const D3DXVECTOR3 moved = tracks.eye - last;
    if ((chosen || closeUpLeft >= 0.0f) && (road.empty() || D3DXVec3Length(&moved) >= 50.0f)) {
      road.push_back(tracks.eye);
      last = tracks.eye;
    }
  }
  // The end point goes in even when it is under 50 units from the last one, so road is never empty
  // below.
  road.push_back(tracks.eye);
  std::vector<EyeSample> eyes;
  const ViewKey key{VisibilityView::CloseUp, 0, 0, 0};
  for (std::size_t r = 0; r < road.size(); ++r) {
    // Across the road: perpendicular to its direction here, in the ground plane.
    const D3DXVECTOR3 ahead = road[std::min(r + 1, road.size() - 1)] - road[r > 0 && r + 1 == road.size() ? r - 1 : r];
    // Heading (1, 0, 0) gives (0, 0, 1). With a single road point ahead is zero, and the length
    // test avoids normalizing it.
    D3DXVECTOR3 across(-ahead.z, 0.0f, ahead.x);
    if (D3DXVec3Length(&across) > 0.0f) D3DXVec3Normalize(&across, &across);
    for (float lateral : {-32.5f, 32.5f})
      for (float lift : {0.0f, highestCentre}) {
        const D3DXVECTOR3 at = road[r] + across * lateral + D3DXVECTOR3(0.0f, lift, 0.0f);
        // Three elevations, seven azimuths and four distances make 84 eyes per centre, or 336 per
        // road point.
        for (float elevation = 0.0f; elevation <= 50.0f; elevation += 25.0f)
          for (float azimuth = 90.0f; azimuth <= 270.0f; azimuth += 30.0f)
            for (float distance : {70.0f, 125.0f, 250.0f, 400.0f})
              eyes.push_back({key, CloseUpEye(at, elevation, azimuth, distance)});
      }
  }
  return eyes;
}

}  // namespace skv::content
