// The camera tracks: track 0 is the army's road (the same Bezier segments the road mesh follows),
// tracks 1-19 are camera flights with look-at points. Each flight is authored as a few waypoints
// that become a smooth chain of Bezier segments.
#pragma once

#include <vector>

#include "tools/content/core/vec.h"

namespace skv::content::world {

struct TrackKey {
  Vec3 position;
  bool hasTarget = false;
  Vec3 target;
  float speed = 0;
};

struct Track {
  const char* name;
  std::vector<TrackKey> keys;  // 3 * segments + 1: ends at 0, 3, 6, ...; inner controls between
};

std::vector<Track> CameraTracks();

// The point at parameter u of segment s (u = 0 at key 3s), as the saver's player evaluates it.
Vec3 TrackPoint(const Track& track, int segment, float u);

}  // namespace skv::content::world
