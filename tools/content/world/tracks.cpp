/*
 * Builds the camera tracks as chains of cubic Bezier keys. CameraTracks copies the road's segments
 * into the first track, then turns short waypoint lists into flights through Flight, with At and
 * Free making waypoints that do or do not carry a look-at target. Keys lie in the order end,
 * control, control, end, and neighbouring segments share an end; TrackPoint depends on that
 * layout. The order in which tracks are pushed is their numbering, so inserting one in the middle
 * renumbers those after it.
 */
#include "tools/content/world/tracks.h"

#include <cmath>

#include "tools/content/world/layout.h"

namespace skv::content::world {

namespace {

// Look-at points shared by several flights: moving one turns each camera aimed at it but leaves
// the flight paths where they are, since those are plain coordinates.
constexpr Vec3 kGate{-422.6f, 182.0f, -157.7f};
constexpr Vec3 kBridge{-130.0f, 20.0f, -155.0f};
// Same x and z as kBridge but 90 units lower, so cameras below the deck look up less steeply.
constexpr Vec3 kArches{-130.0f, -70.0f, -155.0f};
constexpr Vec3 kRoadEast{150.0f, 40.0f, -155.0f};
// Where the army is: the road just out of the gate and the middle of the bridge, at an orc's
// chest height. Flights that aim here keep the gate in the back of the picture and the marching
// troops in its middle, not cut off at its bottom edge.
constexpr Vec3 kGateRoad{-300.0f, 70.0f, -155.0f};
constexpr Vec3 kBridgeRoad{-130.0f, 60.0f, -155.0f};

struct Waypoint {
  Vec3 p;
  float speed;
  bool look = false;  // the segment starting here looks at `at`
  Vec3 at{};
};

// Catmull-Rom through the waypoints, written as Bezier control points.
Track Flight(const char* name, const std::vector<Waypoint>& w) {
  Track t{name, {}};
  // n waypoints give 3 * (n - 1) + 1 keys, so 4 waypoints make 10 keys and 3 segments. The loop
  // stops after the last end, because controls there would start a segment with no finish.
  const size_t n = w.size();
  for (size_t i = 0; i < n; ++i) {
    TrackKey end;
    end.position = w[i].p;
    end.speed = w[i].speed;
    end.hasTarget = w[i].look;
    end.target = w[i].at;
    t.keys.push_back(end);
    if (i + 1 == n) break;
    // The first and last waypoints have no outer neighbour, so the end itself stands in for it and
    // the tangent there shortens.
    Vec3 prev = i > 0 ? w[i - 1].p : w[i].p;
    Vec3 next2 = i + 2 < n ? w[i + 2].p : w[i + 1].p;
    TrackKey c1, c2;
    // A Catmull-Rom tangent is half the distance between the neighbours and a Bezier control sits
    // a third of it away, hence the division by 6. For x = 0, 60, 180 the controls around 60 land
    // at 30 and 90: equal offsets on both sides, so the camera passes the waypoint without a kink.
    c1.position = w[i].p + (w[i + 1].p - prev) / 6.0f;
    c2.position = w[i + 1].p - (next2 - w[i].p) / 6.0f;
    t.keys.push_back(c1);
    t.keys.push_back(c2);
  }
  return t;
}

Waypoint At(Vec3 p, float speed, Vec3 target) { return {p, speed, true, target}; }
Waypoint Free(Vec3 p, float speed) { return {p, speed, false, {}}; }

}  // namespace

// Segment s uses keys 3s to 3s + 3, so segment 1 starts at key 3, which is also the end of segment
// 0. The index is used as given: the caller must keep it from 0 to (keys - 1) / 3 - 1.
Vec3 TrackPoint(const Track& track, int segment, float u) {
  const auto& k = track.keys;
  size_t b = static_cast<size_t>(segment) * 3;
  Bezier bz{k[b].position, k[b + 1].position, k[b + 2].position, k[b + 3].position};
  return bz.At(u);
}

std::vector<Track> CameraTracks() {
  std::vector<Track> tracks;
  // Track 0: the road. The army marches at the segment ends' speed; no look-at points.
  Track road{"road", {}};
  const float march = 1.6f;
  for (const Bezier& b : RoadSegments()) {
    // Only the first segment adds its own start. Later ones rely on their p0 being the previous
    // p3, so the road's segments must join end to end.
    if (road.keys.empty()) road.keys.push_back({b.p0, false, {}, march});
    road.keys.push_back({b.p1, false, {}, 0});
    road.keys.push_back({b.p2, false, {}, 0});
    road.keys.push_back({b.p3, false, {}, march});
  }
  tracks.push_back(road);

  const Vec3 G = kGate, B = kBridge;
  tracks.push_back(Flight("gate approach", {At({260, 95, -150}, 1.4f, G), At({20, 85, -148}, 1.2f, G),
                                            At({-230, 95, -152}, 0.9f, G), At({-330, 130, -157}, 0.6f, G)}));
  // Passes the road east of the bridge: flown over the bridge, a camera looking at it sees only
  // paving from close by.
  tracks.push_back(Flight("bridge sweep", {At({-130, 260, 420}, 2.0f, B), At({40, 210, 60}, 1.6f, B),
                                           At({60, 200, -380}, 1.6f, B), At({-220, 240, -720}, 2.0f, B)}));
  // The third waypoint is free: the camera has just passed beneath the arches, and the stretch
  // starting there holds no target.
  tracks.push_back(
      Flight("under the bridge", {At({-130, -210, 520}, 1.8f, kArches), At({-125, -180, 60}, 1.2f, kArches),
                                  Free({-130, -160, -260}, 1.2f), At({-130, -200, -640}, 1.6f, kArches)}));
  tracks.push_back(
      Flight("rise to the gate", {At({-130, -240, -620}, 1.6f, kBridgeRoad), At({-130, -60, -430}, 1.6f, kBridgeRoad),
                                  At({-140, 120, -340}, 1.3f, kGateRoad), At({-170, 190, -270}, 1.0f, kGateRoad)}));
  {
    // Five points on an arc of radius 520 around x -400, z -157, from -36 to 36 degrees in steps
    // of 18. The middle one, at 0 degrees, is x 120, z -157. The centre is written out here and
    // does not follow kGate.
    std::vector<Waypoint> orbit;
    for (int i = 0; i <= 4; ++i) {
      float a = Radians(-36.0f + 18.0f * i);
      orbit.push_back(At({-400 + 520 * std::cos(a), 170, -157 + 520 * std::sin(a)}, 1.3f, kGateRoad));
    }
    tracks.push_back(Flight("gate orbit", orbit));
  }
  tracks.push_back(
      Flight("high east", {At({600, 620, 300}, 2.2f, B), At({420, 520, -60}, 2.0f, B), At({520, 660, -480}, 2.2f, B)}));
  tracks.push_back(Flight("along the road", {Free({-100, 110, -120}, 1.5f), Free({150, 100, -110}, 1.5f),
                                             Free({320, 110, -170}, 1.3f), At({400, 120, -215}, 1.0f, G)}));
  tracks.push_back(Flight("from the tunnel", {At({410, 150, -215}, 1.2f, kBridgeRoad),
                                              At({360, 210, -130}, 1.4f, kBridgeRoad), At({290, 270, -40}, 1.6f, G)}));
  // A brazier framed from across the canyon, then the gate.
  tracks.push_back(Flight("left brazier", {At({-20, 330, -700}, 1.2f, kFireLeft), At({40, 340, -520}, 1.0f, kGateRoad),
                                           At({-90, 260, -250}, 1.0f, kGateRoad)}));
  // Mirrors the left flight about z = -157.5: the two z values of each waypoint add up to -315, as
  // in -700 and 385. Change both flights together to keep them symmetric.
  tracks.push_back(Flight("right brazier", {At({-20, 330, 385}, 1.2f, kFireRight), At({40, 340, 205}, 1.0f, kGateRoad),
                                            At({-90, 260, -65}, 1.0f, kGateRoad)}));
  tracks.push_back(Flight(
      "canyon north", {At({-130, -120, 900}, 2.0f, B), At({-130, -60, 420}, 1.6f, B), At({-135, -10, 120}, 1.2f, B)}));
  tracks.push_back(Flight("canyon south", {At({-130, -100, -1100}, 2.0f, B), At({-130, -40, -720}, 1.6f, B),
                                           At({-125, 10, -430}, 1.2f, B)}));
  tracks.push_back(Flight("crane", {At({-150, 90, -40}, 0.8f, kGateRoad), At({-190, 220, -50}, 0.9f, kGateRoad),
                                    At({-200, 440, -120}, 1.0f, G)}));
  tracks.push_back(Flight("along the battlements", {At({-320, 580, -620}, 1.6f, B), At({-320, 560, -160}, 1.6f, B),
                                                    At({-320, 580, 300}, 1.6f, B)}));
  tracks.push_back(
      Flight("across the canyon", {At({-40, 110, 360}, 1.2f, kBridgeRoad), At({-40, 100, 10}, 1.1f, kGateRoad),
                                   At({-50, 100, -330}, 1.1f, kGateRoad), At({-40, 120, -620}, 1.2f, kBridgeRoad)}));
  {
    // Turns from 20 to 340 degrees in steps of 80 while sinking from height 700 to 340, so the
    // path stops 40 degrees short of a full circle.
    std::vector<Waypoint> spiral;
    for (int i = 0; i <= 4; ++i) {
      float a = Radians(20.0f + 80.0f * i);
      spiral.push_back(At({-100 + 250 * std::cos(a), 700.0f - 90.0f * i, -155 + 250 * std::sin(a)}, 2.0f, B));
    }
    tracks.push_back(Flight("spiral", spiral));
  }
  tracks.push_back(Flight("north side of the bridge", {At({110, 85, 160}, 1.2f, B), At({-40, 70, 110}, 1.0f, B),
                                                       At({-200, 80, 90}, 1.0f, B), At({-260, 80, -20}, 1.2f, G)}));
  tracks.push_back(Flight("pull back", {At({-230, 170, -157}, 0.8f, G), At({0, 250, -110}, 1.6f, kGateRoad),
                                        At({300, 400, 0}, 2.2f, kBridgeRoad), At({560, 520, 100}, 2.4f, G)}));
  tracks.push_back(
      Flight("among the piers", {At({-110, -250, -420}, 1.2f, kArches), At({-140, -180, -260}, 1.0f, kArches),
                                 At({-130, -150, -60}, 1.0f, kRoadEast), At({-115, -210, 120}, 1.2f, kArches)}));
  return tracks;
}

}  // namespace skv::content::world
