#include "tools/content/world/models.h"

#include <algorithm>
#include <cmath>

#include "tools/content/core/noise.h"
#include "tools/content/world/layout.h"

namespace skv::content::world {

namespace {

int Mat(Model& m, const char* colour, Vec3 diffuse = {0.9f, 0.9f, 0.9f}) {
  Material mat;
  mat.colourMap = colour;
  mat.diffuse = diffuse;
  return m.AddMaterial(mat);
}

// A vertical wall panel in the z-y plane at x, facing +x or -x, textured by (z, y).
void PanelZY(Model& m, int obj, int mat, float x, float z0, float z1, float y0, float y1, bool facePlusX, float scale) {
  Vec3 a{x, y0, z0}, b{x, y1, z0}, c{x, y1, z1}, d{x, y0, z1};
  if (facePlusX)
    AddQuad(m, obj, mat, a, b, c, d, ProjectZY(scale));
  else
    AddQuad(m, obj, mat, d, c, b, a, ProjectZY(scale));
}

// A vertical panel in the x-y plane at z, facing +z or -z.
void PanelXY(Model& m, int obj, int mat, float z, float x0, float x1, float y0, float y1, bool facePlusZ, float scale) {
  Vec3 a{x0, y0, z}, b{x0, y1, z}, c{x1, y1, z}, d{x1, y0, z};
  if (facePlusZ)
    AddQuad(m, obj, mat, d, c, b, a, ProjectXY(scale));
  else
    AddQuad(m, obj, mat, a, b, c, d, ProjectXY(scale));
}

// A horizontal panel at y facing up or down.
void PanelXZ(Model& m, int obj, int mat, float y, float x0, float x1, float z0, float z1, bool faceUp, float scale) {
  Vec3 a{x0, y, z0}, b{x0, y, z1}, c{x1, y, z1}, d{x1, y, z0};
  if (faceUp)
    AddQuad(m, obj, mat, a, b, c, d, ProjectXZ(scale));
  else
    AddQuad(m, obj, mat, d, c, b, a, ProjectXZ(scale));
}

// Box with tri-planar texture mapping: each face uses the projection along its own axis.
void Block(Model& m, int obj, int mat, Vec3 lo, Vec3 hi, float scale, unsigned skip = 0) {
  if (!(skip & 1)) PanelZY(m, obj, mat, lo.x, lo.z, hi.z, lo.y, hi.y, false, scale);
  if (!(skip & 2)) PanelZY(m, obj, mat, hi.x, lo.z, hi.z, lo.y, hi.y, true, scale);
  if (!(skip & 4)) PanelXZ(m, obj, mat, lo.y, lo.x, hi.x, lo.z, hi.z, false, scale);
  if (!(skip & 8)) PanelXZ(m, obj, mat, hi.y, lo.x, hi.x, lo.z, hi.z, true, scale);
  if (!(skip & 16)) PanelXY(m, obj, mat, lo.z, lo.x, hi.x, lo.y, hi.y, false, scale);
  if (!(skip & 32)) PanelXY(m, obj, mat, hi.z, lo.x, hi.x, lo.y, hi.y, true, scale);
}

// Rough rock lump: a displaced ellipsoid standing on the ground.
void Boulder(Model& m, int obj, int mat, Vec3 centre, Vec3 radius, uint32_t seed) {
  AddSurface(
      m, obj, mat, 24, 14,
      [=](float s, float t) {
        float lon = s * 2 * kPi, lat = (t - 0.5f) * kPi;
        Vec3 d{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
        float r = 1.0f + 0.28f * Fbm3(d * 1.6f, seed, 3) + 0.08f * Fbm3(d * 5.0f, seed + 1, 2);
        // Flatten the top into a ledge and sink the bottom.
        Vec3 p = Mul(d, radius) * r;
        if (p.y > radius.y * 0.55f) p.y = radius.y * 0.55f + (p.y - radius.y * 0.55f) * 0.3f;
        return centre + p;
      },
      [=](float s, float t, Vec3 p) {
        (void)t;
        return Vec2{s * 6, -p.y / 256.0f};
      },
      false);
}

}  // namespace

Model BuildRoad() {
  Model m;
  m.name = "Road";
  int mat = Mat(m, tex::kRoad);
  m.AddObject("road");
  std::vector<RoadSample> line = RoadCentreLine(10.0f);
  // Split into pieces so no patch gets too long for its light-map rectangle.
  const size_t piece = 40;
  float along = 0;
  for (size_t start = 0; start + 1 < line.size(); start += piece) {
    size_t end = std::min(line.size() - 1, start + piece);
    std::vector<RoadSample> part(line.begin() + static_cast<long>(start), line.begin() + static_cast<long>(end) + 1);
    std::vector<float> dist(part.size(), along);
    for (size_t i = 1; i < part.size(); ++i) dist[i] = dist[i - 1] + Length(part[i].centre - part[i - 1].centre);
    along = dist.back();
    const float offsets[] = {-kRoadHalfWidth - 6, -kRoadHalfWidth, 0, kRoadHalfWidth, kRoadHalfWidth + 6};
    const float heights[] = {kRoadY - 1, kRoadY, kRoadY, kRoadY, kRoadY - 1};
    auto surface = [part, offsets, heights](float s, float t) {
      float fi = t * static_cast<float>(part.size() - 1);
      size_t i = std::min(part.size() - 2, static_cast<size_t>(fi));
      float f = fi - static_cast<float>(i);
      Vec3 c = Lerp(part[i].centre, part[i + 1].centre, f);
      Vec3 side = Normalize(Lerp(part[i].side, part[i + 1].side, f));
      float fs = s * 4;
      int k = std::min(3, static_cast<int>(fs));
      float g = fs - k;
      float off = Lerp(offsets[k], offsets[k + 1], g);
      Vec3 p = c + side * off;
      p.y = Lerp(heights[k], heights[k + 1], g);
      return p;
    };
    auto uv = [part, dist, offsets](float s, float t, Vec3) {
      float fi = t * static_cast<float>(part.size() - 1);
      size_t i = std::min(part.size() - 2, static_cast<size_t>(fi));
      float d = Lerp(dist[i], dist[i + 1], fi - static_cast<float>(i));
      float fs = s * 4;
      int k = std::min(3, static_cast<int>(fs));
      float off = Lerp(offsets[k], offsets[k + 1], fs - k);
      return Vec2{off / 100.0f + 0.5f, d / 100.0f};
    };
    // s runs across towards the side vector, t along the road: Cross(dt, ds) points down, so flip.
    AddSurface(m, 0, mat, 5, static_cast<int>(part.size()), surface, uv, true);
  }
  return m;
}

Model BuildBottom() {
  Model m;
  m.name = "Bottom";
  int mat = Mat(m, tex::kLava);
  m.AddObject("lava");
  const int pieces = 4;
  for (int p = 0; p < pieces; ++p) {
    float z0 = Lerp(kCanyonMinZ, kCanyonMaxZ, static_cast<float>(p) / pieces);
    float z1 = Lerp(kCanyonMinZ, kCanyonMaxZ, static_cast<float>(p + 1) / pieces);
    AddSurface(
        m, 0, mat, 8, 40,
        [=](float s, float t) {
          float z = Lerp(z0, z1, t);
          float x = Lerp(LavaWestX(z), LavaEastX(z), s);
          float y = kLavaY + 3.0f * Fbm2(x / 50, z / 50, 901, 2);
          return Vec3{x, y, z};
        },
        ProjectXZ(220.0f), false);
  }
  return m;
}

Model BuildBridge() {
  Model m;
  m.name = "center";
  int mat = Mat(m, tex::kBridge);
  m.AddObject("bridge");
  const float scale = 120.0f;
  const float x0 = kRimWestX - 14, x1 = kRimEastX + 14;
  const float zA = kBridgeMinZ, zB = kBridgeMaxZ;
  const float deckBottom = 6.0f;
  // Deck slab (its top is hidden under the road except along the parapets).
  Block(m, 0, mat, {x0, deckBottom, zA}, {x1, kBridgeDeckTopY, zB}, scale, 0);
  // Low parapets with a coping stone: a close-up camera stands beside the road at a troop's
  // chest height, so the parapet stays below the orcs' knees and the coping below their hips.
  for (int side = 0; side < 2; ++side) {
    float za = side == 0 ? zA : zB - 11, zb = side == 0 ? zA + 11 : zB;
    Block(m, 0, mat, {x0, kBridgeDeckTopY, za}, {x1, kParapetTopY - 4, zb}, scale, 4);
    Block(m, 0, mat, {x0 - 2, kParapetTopY - 4, za - 2}, {x1 + 2, kParapetTopY, zb + 2}, scale, 0);
    // Posts at the ends and above the piers.
    for (float px : {x0 + 6, -179.0f, -81.0f, x1 - 6})
      Block(m, 0, mat, {px - 9, kParapetTopY - 4, za - 3}, {px + 9, kParapetTopY + 5, zb + 3}, scale, 4);
  }
  // Piers: tall, with pointed cutwaters facing up and down the river (along z).
  const float pierX[2] = {-179.0f, -81.0f};
  const float spring = -112.0f, pierHalf = 21.0f;
  for (float px : pierX) {
    float zc = (zA + zB) / 2, halfZ = (zB - zA) / 2 + 4;
    // Four sides of a prism whose ends come to a point: sides along z, pointed ends.
    Vec3 tips[2] = {{px, 0, zc - halfZ - 28}, {px, 0, zc + halfZ + 28}};
    Vec3 corners[4] = {{px - pierHalf, 0, zc - halfZ},
                       {px - pierHalf, 0, zc + halfZ},
                       {px + pierHalf, 0, zc + halfZ},
                       {px + pierHalf, 0, zc - halfZ}};
    // Outline clockwise seen from above: tip0, c0, c1, tip1, c2, c3.
    Vec3 outline[6] = {tips[0], corners[0], corners[1], tips[1], corners[2], corners[3]};
    for (int i = 0; i < 6; ++i) {
      Vec3 a = outline[i], b = outline[(i + 1) % 6];
      float yTop = spring + 4, yBot = kLavaY - 30;
      // Cutwaters stop lower, capped by a sloped top.
      bool cut = (i == 0 || i == 2 || i == 3 || i == 5);
      float top = cut ? -180.0f : yTop;
      Vec3 pa{a.x, yBot, a.z}, pb{b.x, yBot, b.z}, pc{b.x, top, b.z}, pd{a.x, top, a.z};
      // Seen from outside, going a -> b along a clockwise outline (from above), the face is
      // (a bottom, a top, b top, b bottom).
      AddQuad(m, 0, mat, pb, pc, pd, pa, [=](float, float, Vec3 p) { return Vec2{(p.x + p.z) / scale, -p.y / scale}; });
    }
    // Cutwater caps: sloping roofs from the pier face up to the pier's full height.
    for (int end = 0; end < 2; ++end) {
      Vec3 tip = tips[end];
      Vec3 ca = end == 0 ? corners[3] : corners[1];
      Vec3 cb = end == 0 ? corners[0] : corners[2];
      Vec3 t{tip.x, -180.0f, tip.z};
      Vec3 a{ca.x, spring + 4, ca.z}, b{cb.x, spring + 4, cb.z};
      // Triangular end faces and the sloped top, as quads with a collapsed corner.
      AddQuad(m, 0, mat, t, b, a, t, [=](float, float, Vec3 p) { return Vec2{(p.x + p.z) / scale, -p.y / scale}; });
    }
    // Pier faces that carry the arches continue up to the deck between the arches.
    Block(m, 0, mat, {px - pierHalf - 3, spring - 6, zA - 3}, {px + pierHalf + 3, spring + 4, zB + 3}, scale, 0);
  }
  // Arches: spans between the rims and the piers.
  const float spans[3][2] = {
      {kRimWestX, pierX[0] - pierHalf}, {pierX[0] + pierHalf, pierX[1] - pierHalf}, {pierX[1] + pierHalf, kRimEastX}};
  for (const auto& sp : spans) {
    float xa = sp[0], xb = sp[1];
    float cx = (xa + xb) / 2, r = (xb - xa) / 2, rise = -8.0f - spring;
    auto archY = [=](float x) {
      float d = Clamp01(std::fabs(x - cx) / r);
      return spring + rise * std::sqrt(std::max(0.0f, 1 - d * d));
    };
    // Intrados: the underside of the arch, facing down/inwards.
    AddSurface(
        m, 0, mat, 16, 2,
        [=](float s, float t) {
          float ang = kPi * (1 - s);
          return Vec3{cx + r * std::cos(ang), spring + rise * std::sin(ang), Lerp(zA, zB, t)};
        },
        [=](float s, float t, Vec3) {
          return Vec2{s * kPi * r / scale, t * (zB - zA) / scale};
        },
        true);
    // Spandrels: the faces between the arch and the deck, on both sides.
    for (int side = 0; side < 2; ++side) {
      float z = side == 0 ? zA : zB;
      AddSurface(
          m, 0, mat, 16, 3,
          [=](float s, float t) {
            float x = Lerp(xa, xb, s);
            return Vec3{x, Lerp(archY(x), deckBottom, t), z};
          },
          [=](float, float, Vec3 p) {
            return Vec2{p.x / scale, -p.y / scale};
          },
          side == 1);
      // Voussoir ring: a band of larger stones standing proud of the spandrel.
      AddSurface(
          m, 0, mat, 16, 2,
          [=](float s, float t) {
            float ang = kPi * (1 - s);
            float k = t * 9;
            return Vec3{cx + (r + k) * std::cos(ang), spring + (rise + k) * std::sin(ang),
                        z + (side == 0 ? -2.0f : 2.0f)};
          },
          [=](float s, float t, Vec3) {
            return Vec2{s * 4, t * 0.3f};
          },
          side == 0);
    }
  }
  return m;
}

Model BuildRocks() {
  Model m;
  m.name = "Rocks";
  int rock = Mat(m, tex::kRock);
  int ground = Mat(m, tex::kGround);
  m.AddObject("canyon");
  m.AddObject("plateaus");
  m.AddObject("tunnel");
  const float scale = 256.0f;
  // Canyon walls, in pieces along z. A wall's top row and its plateau's rim row are the same
  // points (the same z samples, x on the rim, one unit under the road), so that the simplifier
  // sees one surface there and keeps the rim closed.
  const int pieces = 6, alongZ = 48;
  for (int side = 0; side < 2; ++side) {
    bool west = side == 0;
    for (int p = 0; p < pieces; ++p) {
      float z0 = Lerp(kCanyonMinZ, kCanyonMaxZ, static_cast<float>(p) / pieces);
      float z1 = Lerp(kCanyonMinZ, kCanyonMaxZ, static_cast<float>(p + 1) / pieces);
      // s along z, t from the rim down: Cross(dt, ds) with dt = -y, ds = +z is -x, so the west
      // wall is flipped to face the canyon.
      AddSurface(
          m, 0, rock, alongZ, 30,
          [=](float s, float t) {
            float z = Lerp(z0, z1, s);
            if (t == 0) return Vec3{west ? RimWest(z) : RimEast(z), kRoadY - 1, z};
            float y = Lerp(kRoadY - 1, kLavaY - 30, t);
            return Vec3{CanyonWallX(west, z, y), y, z};
          },
          [=](float, float, Vec3 q) {
            return Vec2{q.z / scale, -q.y / scale};
          },
          west);
    }
  }
  // Plateaus: west between the wall block and the rim, east from the rim to beyond the ring.
  for (int side = 0; side < 2; ++side) {
    bool west = side == 0;
    for (int p = 0; p < pieces; ++p) {
      float z0 = Lerp(kCanyonMinZ, kCanyonMaxZ, static_cast<float>(p) / pieces);
      float z1 = Lerp(kCanyonMinZ, kCanyonMaxZ, static_cast<float>(p + 1) / pieces);
      int columns = west ? 14 : 60;
      AddSurface(
          m, 1, ground, columns, alongZ,
          [=](float s, float t) {
            float z = Lerp(z0, z1, t);
            if (s == (west ? 1.0f : 0.0f)) return Vec3{west ? RimWest(z) : RimEast(z), kRoadY - 1, z};
            float x = west ? Lerp(kWallBlockBackX, RimWest(z), s) : Lerp(RimEast(z), 1000.0f, s);
            return Vec3{x, GroundHeight(x, z), z};
          },
          ProjectXZ(220.0f), false);
    }
  }
  // Boulders framing the road on the east bank and the west ledge.
  const struct {
    Vec3 c, r;
  } boulders[] = {
      {{120, 20, -300}, {60, 70, 45}},  {{260, 25, -40}, {70, 90, 60}},   {{60, 15, 10}, {35, 45, 30}},
      {{340, 20, -330}, {80, 100, 70}}, {{-330, 20, -330}, {30, 40, 26}}, {{-350, 20, 30}, {28, 36, 30}},
      {{520, 30, -120}, {90, 130, 80}}, {{200, 20, 220}, {60, 70, 50}},
  };
  uint32_t seed = 1200;
  for (const auto& b : boulders) {
    // A boulder whose flattened top barely clears the rolling ground shows only as dark slivers
    // poking through it: each shows its flanks, its centre at least a fifth of its height above
    // the ground under it.
    Vec3 centre = b.c;
    centre.y = std::max(centre.y, GroundHeight(centre.x, centre.z) + 0.2f * b.r.y);
    Boulder(m, 1, rock, centre, b.r, seed++);
  }

  // The tunnel massif where the road ends: a rock block with an arched bore.
  const Tunnel& tn = RoadTunnel();
  Vec3 base = tn.portalCentre;
  base.y = kRoadY - 1;
  auto local = [&](float across, float up, float depth) {
    return base + tn.side * across + Vec3{0, up, 0} + tn.axis * depth;
  };
  auto rough = [&](Vec3 p, Vec3 n, float amount) { return p + n * (amount * Fbm3(p / 90.0f, 1300, 3)); };
  // Arch outline in the portal plane: sigma 0..1 from the left foot over the top to the right foot.
  auto arch = [&](float sigma) {
    float L = 2 * tn.jambHeight + kPi * tn.halfWidth;
    float d = sigma * L;
    if (d < tn.jambHeight) return Vec2{-tn.halfWidth, d};
    d -= tn.jambHeight;
    if (d < kPi * tn.halfWidth) {
      float a = kPi - d / tn.halfWidth;
      return Vec2{tn.halfWidth * std::cos(a), tn.jambHeight + tn.halfWidth * std::sin(a)};
    }
    d -= kPi * tn.halfWidth;
    return Vec2{tn.halfWidth, tn.jambHeight - d};
  };
  auto outer = [&](float sigma) {
    // The massif's front outline: left edge up, across the top, right edge down.
    float W = tn.massifHalfWidth, H = tn.massifHeight;
    float L = 2 * H + 2 * W;
    float d = sigma * L;
    if (d < H) return Vec2{-W, d};
    d -= H;
    if (d < 2 * W) return Vec2{-W + d, H};
    d -= 2 * W;
    return Vec2{W, H - d};
  };
  // Front face: from the arch outline out to the massif's outline.
  AddSurface(
      m, 2, rock, 40, 8,
      [&](float s, float t) {
        Vec2 a = arch(s), o = outer(s);
        Vec2 q{Lerp(a.x, o.x, t), Lerp(a.y, o.y, t)};
        Vec3 p = local(q.x, q.y, 0);
        return rough(p, -tn.axis, 22.0f * Smooth(0.0f, 0.3f, t));
      },
      [&](float, float, Vec3 p) {
        return Vec2{Dot(p - base, tn.side) / scale, -p.y / scale};
      },
      true);
  // Bore: the arch outline carried back into the rock.
  AddSurface(
      m, 2, rock, 40, 6,
      [&](float s, float t) {
        Vec2 a = arch(s);
        return local(a.x, a.y, t * tn.depth);
      },
      [&](float s, float t, Vec3) {
        return Vec2{s * 3, t * tn.depth / scale};
      },
      false);
  // Back of the bore.
  AddSurface(
      m, 2, rock, 20, 2,
      [&](float s, float t) {
        Vec2 a = arch(s);
        return local(a.x * (1 - t) + 0 * t, a.y * (1 - t) + (tn.jambHeight * 0.5f) * t, tn.depth);
      },
      [&](float s, float t, Vec3) {
        return Vec2{s * 2, t};
      },
      true);
  // Sides and top of the massif, running back into the ring.
  for (int side = 0; side < 2; ++side) {
    float sx = side == 0 ? -tn.massifHalfWidth : tn.massifHalfWidth;
    AddSurface(
        m, 2, rock, 10, 10,
        [&, sx](float s, float t) {
          Vec3 p = local(sx, t * tn.massifHeight, s * tn.massifDepth);
          return rough(p, tn.side * (sx < 0 ? -1.0f : 1.0f), 25.0f);
        },
        [&](float, float, Vec3 p) {
          return Vec2{Dot(p - base, tn.axis) / scale, -p.y / scale};
        },
        side == 1);
  }
  AddSurface(
      m, 2, rock, 10, 10,
      [&](float s, float t) {
        Vec3 p = local(Lerp(-tn.massifHalfWidth, tn.massifHalfWidth, s), tn.massifHeight, t * tn.massifDepth);
        return rough(p, {0, 1, 0}, 40.0f);
      },
      ProjectXZ(scale), true);
  return m;
}

Model BuildRockBack() {
  Model m;
  m.name = "rock_back";
  int rock = Mat(m, tex::kRock);
  m.AddObject("cliffs");
  const int pieces = 8;
  for (int p = 0; p < pieces; ++p) {
    float s0 = static_cast<float>(p) / pieces, s1 = static_cast<float>(p + 1) / pieces;
    AddSurface(
        m, 0, rock, 40, 28,
        [=](float s, float t) {
          float u = Lerp(s0, s1, s);
          Vec3 base = RingPoint(u);
          Vec3 out = RingOutward(u);
          float crest = RingCrestY(u);
          float y = Lerp(kLavaY - 60, crest, t);
          // Leaning back as it rises, with ledges and buttresses.
          float lean = 120.0f * t * t;
          float ledge = 30.0f * Fbm2(u * 60, y / 90.0f, 1401, 4);
          // Buttresses that wander and break off with height (a relief that only follows the ring
          // hangs in even vertical folds, like a curtain); at the foot, where the plateaus meet
          // the cliffs, they stand as they are.
          float wander = 1.5f * Fbm2(u * 20, y / 150.0f, 1403, 2);
          float upper = Smooth(kRoadY + 60, kRoadY + 200, y);
          float buttress =
              45.0f * Lerp(Fbm2(u * 140, 0.5f, 1402, 2), Fbm2(u * 140 + wander, y / 330.0f, 1402, 3), upper);
          Vec3 pnt = base + out * (lean + ledge + buttress);
          pnt.y = y;
          return pnt;
        },
        [=](float s, float t, Vec3 q) {
          (void)t;
          return Vec2{Lerp(s0, s1, s) * 7000.0f / 256.0f, -q.y / 256.0f};
        },
        false);
  }
  return m;
}

Model BuildWall(bool left) {
  Model m;
  m.name = left ? "Wall_Left" : "Wall_Right";
  int stone = Mat(m, tex::kWall);
  int iron = Mat(m, tex::kIron);
  int coals = Mat(m, tex::kLava);
  m.AddObject("wall");
  m.AddObject("brazier");
  const float sc = 160.0f;
  const float zIn = kGateCentreZ;                          // the split at the gate's centre
  const float zOut = left ? kWallMinZ : kWallMaxZ;         // the far end
  const float zOpen = left ? kOpeningMinZ : kOpeningMaxZ;  // the opening's edge
  const float zPass = left ? kPassageMinZ : kPassageMaxZ;  // the passage's side wall
  const float lo = std::min(zOut, zIn), hi = std::max(zOut, zIn);
  const float y0 = kRoadY - 2, yTop = kWallTopY;
  // Front face beside the opening and above it.
  float zsA = std::min(zOut, zOpen), zsB = std::max(zOut, zOpen);
  PanelZY(m, 0, stone, kWallFrontX, zsA, zsB, y0, yTop, true, sc);
  PanelZY(m, 0, stone, kWallFrontX, std::min(zOpen, zIn), std::max(zOpen, zIn), kOpeningTopY, yTop, true, sc);
  // Top of the wall block, its end face.
  PanelXZ(m, 0, stone, yTop, kWallBlockBackX, kWallFrontX, lo, hi, true, sc);
  PanelXY(m, 0, stone, zOut, kWallBlockBackX, kWallFrontX, y0, yTop, !left, sc);
  // Opening: jamb and soffit through the wall's thickness.
  PanelXY(m, 0, stone, zOpen, kWallBackX, kWallFrontX, y0, kOpeningTopY, left, sc);
  PanelXZ(m, 0, stone, kOpeningTopY, kWallBackX, kWallFrontX, std::min(zOpen, zIn), std::max(zOpen, zIn), false, sc);
  // Passage: side wall, ceiling, end wall, floor, and the steps where it widens.
  PanelXY(m, 0, stone, zPass, kPassageEndX, kWallBackX, y0, kPassageTopY, left, sc);
  PanelXZ(m, 0, stone, kPassageTopY, kPassageEndX, kWallBackX, std::min(zPass, zIn), std::max(zPass, zIn), false, sc);
  PanelZY(m, 0, stone, kPassageEndX, std::min(zPass, zIn), std::max(zPass, zIn), y0, kPassageTopY, true, sc);
  PanelXZ(m, 0, stone, kRoadY - 0.5f, kPassageEndX, kWallBackX, std::min(zPass, zIn), std::max(zPass, zIn), true, sc);
  PanelZY(m, 0, stone, kWallBackX, std::min(zPass, zOpen), std::max(zPass, zOpen), y0, kOpeningTopY, false, sc);
  PanelZY(m, 0, stone, kWallBackX, std::min(zPass, zIn), std::max(zPass, zIn), kOpeningTopY, kPassageTopY, false, sc);
  // Gate tower beside the opening, standing proud of the wall and above it.
  float tA = left ? kOpeningMinZ - 64 : kOpeningMaxZ, tB = left ? kOpeningMinZ : kOpeningMaxZ + 64;
  const float towerFront = -372.0f, towerTop = 560.0f;
  Block(m, 0, stone, {kWallFrontX - 40, y0, tA}, {towerFront, towerTop, tB}, sc, 1);
  // Corbelled crown and merlons on the tower.
  Block(m, 0, stone, {kWallFrontX - 46, towerTop, tA - 6}, {towerFront + 6, towerTop + 14, tB + 6}, sc, 0);
  for (int i = 0; i < 3; ++i) {
    float z = Lerp(tA - 6, tB + 6, (i + 0.5f) / 3.0f);
    Block(m, 0, stone, {towerFront - 14, towerTop + 14, z - 9}, {towerFront + 6, towerTop + 44, z + 9}, sc, 4);
  }
  // A lintel beam over the opening, and a stepped arch of voussoirs above it.
  Block(m, 0, stone, {kWallFrontX, kOpeningTopY, std::min(zOpen, zIn)},
        {kWallFrontX + 14, kOpeningTopY + 34, std::max(zOpen, zIn)}, sc, left ? 32u : 16u);
  // Merlons along the wall top.
  for (float z = lo + 14; z < hi - 10; z += 44) {
    if (z > std::min(tA, tB) - 20 && z < std::max(tA, tB) + 20) continue;
    Block(m, 0, stone, {kWallFrontX - 16, yTop, z}, {kWallFrontX + 4, yTop + 36, z + 24}, sc, 4);
  }
  // Brazier pier, corbel and bowl.
  Vec3 fire = left ? kFireLeft : kFireRight;
  Block(m, 0, stone, {kWallFrontX, y0, fire.z - 26}, {-370.0f, yTop + 20, fire.z + 26}, sc, 1);
  // Corbel: a sloping bracket from the pier to under the bowl.
  AddQuad(m, 0, stone, {-370, 150, fire.z - 16}, {-370, 150, fire.z + 16}, {-334, 196, fire.z + 16},
          {-334, 196, fire.z - 16}, ProjectXZ(sc));
  PanelXY(m, 0, stone, fire.z - 16, -370, -334, 150, 196, false, sc);
  PanelXY(m, 0, stone, fire.z + 16, -370, -334, 150, 196, true, sc);
  PanelZY(m, 0, stone, -334, fire.z - 16, fire.z + 16, 190, 196, true, sc);
  PanelXZ(m, 0, stone, 196, -370, -334, fire.z - 16, fire.z + 16, true, sc);
  // The bowl: an iron cone, outside and inside, with glowing coals.
  const float rBottom = 12, rTop = 27, yBottom = 194, yRim = kBrazierRimY;
  AddSurface(
      m, 1, iron, 20, 3,
      [=](float s, float t) {
        float a = s * 2 * kPi;
        float r = Lerp(rBottom, rTop, t);
        return Vec3{fire.x + r * std::cos(a), Lerp(yBottom, yRim, t), fire.z + r * std::sin(a)};
      },
      [](float s, float t, Vec3) {
        return Vec2{s * 4, t};
      },
      false);
  AddSurface(
      m, 1, iron, 20, 2,
      [=](float s, float t) {
        float a = s * 2 * kPi;
        float r = Lerp(rTop, rTop - 3, t);
        return Vec3{fire.x + r * std::cos(a), Lerp(yRim, yRim - 3, t), fire.z + r * std::sin(a)};
      },
      [](float s, float t, Vec3) {
        return Vec2{s * 4, t * 0.2f};
      },
      false);
  // The bowl's foot, closing it from below.
  AddSurface(
      m, 1, iron, 20, 2,
      [=](float s, float t) {
        float a = s * 2 * kPi;
        float r = rBottom * (1 - t);
        return Vec3{fire.x + r * std::cos(a), yBottom, fire.z + r * std::sin(a)};
      },
      [](float s, float t, Vec3) {
        return Vec2{s * 4, t * 0.3f};
      },
      true);
  AddSurface(
      m, 1, coals, 20, 2,
      [=](float s, float t) {
        float a = s * 2 * kPi;
        float r = (rTop - 3) * (1 - t);
        return Vec3{fire.x + r * std::cos(a), yRim - 3 + 1 * t, fire.z + r * std::sin(a)};
      },
      [=](float, float, Vec3 p) {
        return Vec2{(p.x - fire.x) / 60, (p.z - fire.z) / 60};
      },
      false);
  return m;
}

Model BuildGate(bool left) {
  Model m;
  m.name = left ? "Gates_left" : "Gates_right";
  int wood = Mat(m, tex::kGate);
  int iron = Mat(m, tex::kIron);
  m.AddObject("leaf");
  const float zc = left ? -191.36f : -123.961f;
  const float hw = 33.7f, y0 = 182.0f - 148.4f, y1 = 182.0f + 148.4f;
  const float xF = kGateX + 7, xB = kGateX - 7;
  // Front and back carry the whole plank texture once; the meeting edge is at the gate's centre.
  // For the left leaf u runs from the hinge (-z) to the centre; the right leaf is mirrored.
  auto uvFront = [=](float, float, Vec3 p) {
    float u = (p.z - (zc - hw)) / (2 * hw);
    if (!left) u = 1 - u;
    return Vec2{u, (y1 - p.y) / (y1 - y0)};
  };
  PanelZY(m, 0, wood, xF, zc - hw, zc + hw, y0, y1, true, 1);
  PanelZY(m, 0, wood, xB, zc - hw, zc + hw, y0, y1, false, 1);
  // Replace the planar mapping of the last two panels by the leaf mapping.
  for (Vertex& v : m.objects[0].vertices) v.uv0 = uvFront(0, 0, v.position);
  Block(m, 0, wood, {xB, y0, zc - hw}, {xF, y1, zc + hw}, 60, 1 | 2);  // edges, top and bottom
  // Iron: a boss and ring on the front, corner straps, a row of spikes along the top.
  float meet = left ? zc + hw : zc - hw;
  float ringZ = Lerp(zc, meet, 0.55f);
  Block(m, 0, iron, {xF, 150, ringZ - 5}, {xF + 5, 160, ringZ + 5}, 20);
  // The ring: a torus hanging from the boss, its axis along x.
  AddSurface(
      m, 0, iron, 16, 6,
      [=](float s, float t) {
        float a = s * 2 * kPi, b = t * 2 * kPi;
        const float R = 12, r = 2.2f;
        float k = R + r * std::cos(b);
        return Vec3{xF + 6 + r * std::sin(b), 140 - k * std::cos(a), ringZ + k * std::sin(a)};
      },
      [](float s, float t, Vec3) {
        return Vec2{s, t};
      },
      false);
  for (int i = 0; i < 3; ++i) {
    float y = Lerp(y0 + 40, y1 - 40, i / 2.0f);
    Block(m, 0, iron, {xF, y - 8, zc - hw}, {xF + 3, y + 8, zc - hw + 30}, 20, 0);
    Block(m, 0, iron, {xF, y - 8, zc + hw - 30}, {xF + 3, y + 8, zc + hw}, 20, 0);
  }
  return m;
}

Model BuildFire() {
  Model m;
  m.name = "fire";
  m.AddMaterial(Material{});  // both texture names empty: the scene binds the fire frame itself
  m.AddObject("flames");
  const float h = 55.7f, w = 22.0f;
  for (int i = 0; i < 3; ++i) {
    float a = Radians(60.0f * i);
    Vec3 d{std::cos(a) * w, 0, std::sin(a) * w};
    Vec3 bl = -d, br = d, tl = -d + Vec3{0, h, 0}, tr = d + Vec3{0, h, 0};
    // The frame picture's corners hold the glow colour for the light shafts, so the planes use
    // only its inner part. Along each quad s runs up and t across, on both faces left to right.
    auto uv = [=](float, float t, Vec3 p) { return Vec2{Lerp(0.08f, 0.92f, t), Lerp(0.04f, 0.97f, 1 - p.y / h)}; };
    AddQuad(m, 0, 0, bl, tl, tr, br, uv);
    AddQuad(m, 0, 0, br, tr, tl, bl, uv);
  }
  return m;
}

}  // namespace skv::content::world
