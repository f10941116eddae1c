// CameraTrackSet: the camera tracks (chains of cubic Bezier segments) loaded from an EVD file,
// together with the one playback state (CameraPlayer) that moves a point along them.
//
// A track of n keys has (n - 1) / 3 segments; keys 3s .. 3s+3 are the control points of segment
// s, and the segment-end keys 3s carry speed, pause and an optional look-at point. Each segment's
// arc length is measured over 150 chords, the same chords playback walks.
//
// The scene owns one set and lends the player to the army and the scene map: each loads its own
// position (currentTrack, segment, distance, yaw, pitch) into the player, advances it and copies
// the results back. Nothing here allocates.
#pragma once
#include <cstddef>
#include <cstdint>

#include "formats/evd_format.h"
#include "platform/d3d8.h"
#include "platform/d3dx8.h"

namespace skv {

inline constexpr int kTrackChords = 150;

struct CameraKey {
  D3DXVECTOR3 position;
  float pause;
  bool hasTarget;
  D3DXVECTOR3 target;  // meaningful only when hasTarget
  float speed;
};

struct CameraTrack {
  bool flagA;
  std::uint16_t keyCount;
  CameraKey keys[kMaxTrackKeys];
  float segmentLength[kMaxTrackKeys];
  std::int32_t segmentCount;
  bool flagB;  // the scene leaves this track out of its shot sequence
};

struct CameraTrackSet {
  CameraTrackSet();

  // ---- the tracks ----
  std::int32_t trackCount = 0;
  std::int32_t currentTrack = 0;  // the track being built or played
  CameraTrack tracks[kMaxCameraTracks];

  // ---- playback ----
  bool useTargets = true;   // look at the segment-end key's look-at point where it has one
  float speed = 0.75f;      // world units per time unit
  float distance = 0.0f;    // covered along the current segment
  float turnRate = 0.125f;  // angle smoothing per time unit
  std::int32_t segment = 0;
  float yaw = 0.0f;    // degrees, 0 <= yaw < 360 after each step; from +x towards +z
  float pitch = 0.0f;  // degrees
  D3DXVECTOR3 eye;
  float pause = 0.0f;         // remaining pause, time units
  std::int32_t finished = 0;  // 1 after a step that wrapped from the last segment to segment 0

  // Loads an EVD file. block holds size bytes and stays the caller's; a null block reads path
  // from disk. The whole file is checked (at most 50 tracks of at most 150 keys, every key inside
  // the block) before the set changes. Returns S_OK or E_FAIL.
  HRESULT LoadTracks(const char* path, const void* block, std::size_t size);
  // segmentCount and segmentLength of track currentTrack.
  void BuildTrack();

  // True when track t exists and has at least one segment.
  bool HasSegments(int t) const;

  // Puts the player at the start of segment s of track t and points it without smoothing. A
  // track without segments or a segment outside it only selects the track.
  void StartTrack(int t, int s);
  // Advances by dt time units. A track that cannot be played (none, no segments, a segment
  // outside it, or all segments of length 0) leaves the player where it is.
  void AdvanceCamera(float dt);
};

using CameraPlayer = CameraTrackSet;

// Curve point of segment s of a track at parameter u (P0 at u = 1, P3 at u = 0).
D3DXVECTOR3 TrackPoint(const CameraTrack& track, int s, float u);

}  // namespace skv
