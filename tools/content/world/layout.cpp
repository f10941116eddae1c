#include "tools/content/world/layout.h"

#include <cmath>
#include <limits>

#include "tools/content/core/noise.h"

namespace skv::content::world {

namespace {
// Away from the bridge the rims wander; near it they are straight so the bridge fits.
float RimWander(float z, uint32_t seed) {
  float keep = Smooth(180, 420, std::fabs(z - kRoadZ));
  return keep * 55.0f * Fbm2(z / 420.0f, 0.5f, seed, 3);
}
}  // namespace

float RimWest(float z) { return kRimWestX + RimWander(z, 11); }
float RimEast(float z) { return kRimEastX + RimWander(z, 23); }

float CanyonWallX(bool west, float z, float y) {
  float depth = Clamp01((kRoadY - y) / (kRoadY - kLavaY + 30));  // 0 at the rim, 1 below the lava
  // Hard layers stand out, soft ones are cut back: a stepped profile plus noise.
  float band = y / 38.0f;
  float layer = std::floor(band);
  float hard = Hash01(static_cast<uint32_t>(static_cast<int>(layer) + 1000), west ? 1u : 2u);
  float within = band - layer;
  float bulge = (hard > 0.45f ? 7.0f : -4.0f) * Smooth(0.0f, 0.18f, within) * Smooth(1.0f, 0.82f, within);
  float rough = 6.0f * Fbm2(z / 60.0f, y / 45.0f, west ? 31u : 37u, 3);
  float lean = 50.0f * depth + 18.0f * depth * depth;
  float inward = lean + (bulge + rough) * Smooth(0.0f, 0.06f, depth);
  return west ? RimWest(z) + inward : RimEast(z) - inward;
}

float LavaWestX(float z) { return CanyonWallX(true, z, kLavaY) - 8.0f; }
float LavaEastX(float z) { return CanyonWallX(false, z, kLavaY) + 8.0f; }

Vec3 Bezier::At(float t) const {
  float u = 1 - t;
  return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

Vec3 Bezier::Tangent(float t) const {
  float u = 1 - t;
  return (p1 - p0) * (3 * u * u) + (p2 - p1) * (6 * u * t) + (p3 - p2) * (3 * t * t);
}

const std::vector<Bezier>& RoadSegments() {
  static const std::vector<Bezier> segments = [] {
    auto straight = [](Vec3 a, Vec3 b) { return Bezier{a, Lerp(a, b, 1 / 3.0f), Lerp(a, b, 2 / 3.0f), b}; };
    const float y = kRoadY;
    std::vector<Bezier> s;
    s.push_back(straight({-530, y, kRoadZ}, {-80, y, kRoadZ}));  // gate passage to mid-bridge: 450
    s.push_back(straight({-80, y, kRoadZ}, {200, y, kRoadZ}));
    s.push_back(Bezier{{200, y, kRoadZ}, {300, y, kRoadZ}, {372, y, -202}, {420, y, -250}});
    s.push_back(straight({420, y, -250}, {612, y, -442}));  // into the tunnel
    return s;
  }();
  return segments;
}

std::vector<RoadSample> RoadCentreLine(float step) {
  std::vector<RoadSample> out;
  const auto& segs = RoadSegments();
  // The passage part behind the track's start.
  Vec3 start = segs.front().p0;
  for (float x = kPassageEndX + 10; x < start.x; x += step) out.push_back({{x, kRoadY, kRoadZ}, {0, 0, 1}});
  for (const Bezier& b : segs) {
    float len = 0;
    for (int i = 1; i <= 64; ++i) len += Length(b.At(i / 64.0f) - b.At((i - 1) / 64.0f));
    int n = std::max(1, static_cast<int>(len / step));
    for (int i = 0; i < n; ++i) {
      float t = static_cast<float>(i) / n;
      Vec3 d = Normalize(b.Tangent(t));
      out.push_back({b.At(t), Normalize(Vec3{-d.z, 0, d.x})});
    }
  }
  Vec3 end = segs.back().p3;
  Vec3 d = Normalize(segs.back().Tangent(1));
  for (int i = 0; i <= 3; ++i) out.push_back({end + d * (12.0f * i), Normalize(Vec3{-d.z, 0, d.x})});
  return out;
}

float DistanceToRoad(float x, float z) {
  static const std::vector<RoadSample> line = RoadCentreLine(6.0f);
  float best = std::numeric_limits<float>::max();
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    Vec3 a = line[i].centre, b = line[i + 1].centre;
    Vec3 ab{b.x - a.x, 0, b.z - a.z};
    Vec3 ap{x - a.x, 0, z - a.z};
    float t = Clamp01(Dot(ap, ab) / std::max(1e-6f, Dot(ab, ab)));
    Vec3 q = ap - ab * t;
    best = std::min(best, Length(q));
  }
  return best;
}

float GroundHeight(float x, float z) {
  float road = DistanceToRoad(x, z);
  float corridor = Smooth(kRoadHalfWidth + 8, kRoadHalfWidth + 130, road);
  float hills = 60.0f * (0.5f + 0.5f * Fbm2(x / 380.0f, z / 380.0f, 5, 4)) + 14.0f * Fbm2(x / 70.0f, z / 70.0f, 6, 3);
  // Near the canyon rims the ground stays level so the rim reads as a clean edge.
  float nearRim = std::min(std::fabs(x - RimWest(z)), std::fabs(x - RimEast(z)));
  float rimFlat = Smooth(10, 120, nearRim);
  // The west ledge between the wall and the canyon stays nearly level.
  float ledge = x < kRimWestX ? 0.35f : 1.0f;
  return (kRoadY - 1.0f) + corridor * rimFlat * ledge * hills;
}

namespace {
// Control points of the ring, round the scene; the road's tunnel massif sits inside near
// the south-east.
constexpr std::array<Vec2, 13> kRing = {{
    {-790, -640},
    {-790, 330},
    {-470, 620},
    {-250, 930},
    {150, 980},
    {560, 760},
    {860, 260},
    {900, -160},
    {820, -600},
    {470, -980},
    {100, -1280},
    {-260, -1280},
    {-470, -950},
}};

Vec2 CatmullRom(Vec2 a, Vec2 b, Vec2 c, Vec2 d, float t) {
  float t2 = t * t, t3 = t2 * t;
  auto f = [&](float p0, float p1, float p2, float p3) {
    return 0.5f * (2 * p1 + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 + (-p0 + 3 * p1 - 3 * p2 + p3) * t3);
  };
  return {f(a.x, b.x, c.x, d.x), f(a.y, b.y, c.y, d.y)};
}
}  // namespace

Vec3 RingPoint(float s) {
  const int n = static_cast<int>(kRing.size());
  float f = s - std::floor(s);
  float x = f * n;
  int i = static_cast<int>(std::floor(x));
  float t = x - i;
  auto at = [&](int k) { return kRing[static_cast<size_t>(((k % n) + n) % n)]; };
  Vec2 p = CatmullRom(at(i - 1), at(i), at(i + 1), at(i + 2), t);
  return {p.x, 0, p.y};
}

Vec3 RingOutward(float s) {
  Vec3 d = RingPoint(s + 0.0005f) - RingPoint(s - 0.0005f);
  // The control points run clockwise seen from above (+y), so outward is to the left of travel.
  Vec3 n = Normalize(Vec3{-d.z, 0, d.x});
  Vec3 centre{-100, 0, -150};
  if (Dot(n, RingPoint(s) - centre) < 0) n = -n;
  return n;
}

float RingCrestY(float s) {
  return 760.0f + 220.0f * Fbm2(s * 23.0f, 0.3f, 41, 4, 23) + 90.0f * Fbm2(s * 97.0f, 0.7f, 43, 2, 97);
}

const Tunnel& RoadTunnel() {
  static const Tunnel tunnel = [] {
    const Bezier& last = RoadSegments().back();
    Tunnel t;
    t.axis = Normalize(last.p3 - last.p0);
    t.side = Normalize(Vec3{-t.axis.z, 0, t.axis.x});
    t.portalCentre = last.p0 + t.axis * 70.0f;
    t.halfWidth = 62;
    t.jambHeight = 70;
    t.depth = 240;
    t.massifHalfWidth = 260;
    t.massifHeight = 430;
    t.massifDepth = 300;
    return t;
  }();
  return tunnel;
}

}  // namespace skv::content::world
