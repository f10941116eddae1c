// Playback along a track: pauses, linear speed ramps per segment, segment crossing, the chord walk
// that places the eye at a steady speed, and the smoothed yaw and pitch.
#include <cmath>

#include "model/logic/camera_tracks.h"
#include "geometry/geometry.h"

namespace skv {

namespace {

constexpr float kRadToDeg = 1.0f / kDegToRad;
constexpr float kLookAheadChords = 0.035f;

float PitchOf(const D3DXVECTOR3& d) {
  const float y = d.y > 1.0f ? 1.0f : (d.y < -1.0f ? -1.0f : d.y);
  return std::asin(y) * kRadToDeg;
}

// Heading of a unit direction in the horizontal plane, from +x towards +z, in 0 .. 360.
float YawOf(const D3DXVECTOR3& d, float fallback) {
  if (d.x == 0.0f) {
    if (d.z == 0.0f) return fallback;  // straight up or down: no heading
    return d.z > 0.0f ? 90.0f : 270.0f;
  }
  float yaw = std::atan(d.z / d.x) * kRadToDeg;
  if (d.x < 0.0f) yaw += 180.0f;
  if (d.x > 0.0f && d.z < 0.0f) yaw += 360.0f;
  return yaw;
}

// Normalises v; false when it has no length.
bool Normalise(D3DXVECTOR3& v) {
  const float length = VecLength(v);
  if (!(length > 0.0f)) return false;
  v.x /= length;
  v.y /= length;
  v.z /= length;
  return true;
}

}  // namespace

void CameraTrackSet::StartTrack(int t, int s) {
  currentTrack = t;
  finished = 0;
  distance = 0.0f;
  segment = s;
  if (!HasSegments(t) || s < 0 || s >= tracks[t].segmentCount) return;
  const CameraTrack& track = tracks[t];
  const CameraKey& key = track.keys[3 * s];
  pause = key.pause;
  D3DXVECTOR3 look;
  if (useTargets && key.hasTarget) {
    eye = key.position;
    look = key.target;
  } else {
    eye = TrackPoint(track, s, 1.0f);
    look = TrackPoint(track, s, 0.965f);
  }
  D3DXVECTOR3 d = VecSub(look, eye);
  if (!Normalise(d)) return;
  pitch = PitchOf(d);
  yaw = YawOf(d, yaw);
}

void CameraTrackSet::AdvanceCamera(float dt) {
  finished = 0;
  if (!HasSegments(currentTrack)) return;
  const CameraTrack& track = tracks[currentTrack];
  if (segment < 0 || segment >= track.segmentCount) return;
  float total = 0.0f;
  for (int s = 0; s < track.segmentCount; ++s) total += track.segmentLength[s];
  // A length beyond float range never ends a step either: the track counts as flown.
  if (!std::isfinite(total)) {
    finished = 1;
    return;
  }
  if (!(total > 0.0f)) return;  // every segment has length 0: no step would ever end

  if (dt == 0.0f) dt = 0.0001f;
  if (pause > 0.0f) {
    pause -= dt;
    if (pause < 0.0f) {
      dt = -pause;
      pause = 0.0f;
    }
  }

  if (pause == 0.0f) {
    const float length = track.segmentLength[segment];
    const float a = track.keys[3 * segment].speed;
    const float c = track.keys[3 * segment + 3].speed;
    speed = length > 0.0f ? a + (c - a) * distance / length : a;
    if (speed < 0.01f) speed = 0.01f;
    distance += dt * speed;
    // A step longer than the whole track first drops its whole loops, so the crossing loop below
    // stays short and cannot stall on float precision; each dropped loop wrapped the track and
    // re-entered the current segment.
    if (distance > total) {
      distance = std::fmod(distance, total);
      finished = 1;
      pause = track.keys[3 * segment].pause;
    }
    while (distance > track.segmentLength[segment]) {
      distance -= track.segmentLength[segment];
      segment += 1;
      if (segment >= track.segmentCount) {
        segment = 0;
        finished = 1;
      }
      pause = track.keys[3 * segment].pause;
    }
  }

  // Eye: walk the chords until their sum reaches the distance.
  const int s = segment;
  D3DXVECTOR3 prev = TrackPoint(track, s, 1.0f);
  float sum = 0.0f;
  float chord = 0.0f;
  int k = 0;
  while (sum < distance && k < kTrackChords) {
    ++k;
    const D3DXVECTOR3 cur = TrackPoint(track, s, 1.0f - static_cast<float>(k) / kTrackChords);
    chord = VecLength(VecSub(cur, prev));
    sum += chord;
    prev = cur;
  }
  float v = 0.0f;
  if (k > 0) v = chord > 0.0f ? static_cast<float>(k - 1) + (distance - (sum - chord)) / chord : static_cast<float>(k);
  eye = TrackPoint(track, s, 1.0f - v / kTrackChords);

  // Direction: not turned when the walk ended exactly on a chord end or on a chord of length 0.
  if (sum == distance || (k > 0 && chord == 0.0f)) return;
  const CameraKey& key = track.keys[3 * s];
  D3DXVECTOR3 d = (useTargets && key.hasTarget)
                      ? VecSub(key.target, eye)
                      : VecSub(TrackPoint(track, s, 1.0f - (v + kLookAheadChords) / kTrackChords), eye);
  if (!Normalise(d)) return;
  const float rate = dt * turnRate;

  const float pitchTarget = PitchOf(d);
  const float pitchDiff = pitchTarget - pitch;
  if (std::fabs(rate * pitchDiff) >= std::fabs(pitchDiff))
    pitch = pitchTarget;
  else
    pitch += rate * pitchDiff;

  float current = yaw;
  if (current > 360.0f) current -= 360.0f;
  if (current < 0.0f) current += 360.0f;
  float yawDiff = YawOf(d, current) - current;
  if (yawDiff > 180.0f) yawDiff -= 360.0f;
  if (yawDiff < -180.0f) yawDiff += 360.0f;
  if (std::fabs(yawDiff) * rate > std::fabs(yawDiff))
    yaw += yawDiff;
  else
    yaw += yawDiff * rate;
  if (yaw >= 360.0f) yaw -= 360.0f;
  if (yaw < 0.0f) yaw += 360.0f;
}

}  // namespace skv
