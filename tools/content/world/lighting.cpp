#include "tools/content/world/lighting.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tools/content/world/layout.h"

namespace skv::content::world {

namespace {
constexpr Vec3 kKeyLight{13.503f, 1029.73f, -151.133f};
// The key light's baked colour: the scenery light of the bump path turned a little warmer, so the
// grey stones do not come out pink under the light maps' fourfold gain.
constexpr Vec3 kKeyColour{0.92f, 0.82f, 0.8f};
constexpr Vec3 kPassageLight{-610.0f, 190.0f, -157.0f};

// True when the straight line from p to the passage light passes through the gate opening
// (or p is already behind the wall's front).
bool SeesPassage(Vec3 p) {
  if (p.x <= kWallFrontX) return true;
  float t = (kWallFrontX - p.x) / (kPassageLight.x - p.x);
  Vec3 q = Lerp(p, kPassageLight, t);
  return q.z > kOpeningMinZ && q.z < kOpeningMaxZ && q.y > kRoadY && q.y < kOpeningTopY;
}

bool InPassage(Vec3 p) {
  return p.x < kWallFrontX + 1 && p.z > kPassageMinZ - 2 && p.z < kPassageMaxZ + 2 && p.y < kPassageTopY + 2;
}
}  // namespace

Vec3 SceneLight(Vec3 p, Vec3 n) {
  // Sky: dim, a little violet, stronger on upward faces.
  Vec3 light = Vec3{0.16f, 0.145f, 0.16f} * (0.55f + 0.45f * n.y);
  // Down in the canyon less of the sky and the key light reaches.
  float below = Clamp01((kRoadY - p.y) / 320.0f);
  float open = 1.0f - 0.8f * below;
  if (InPassage(p)) open = p.x < kWallBackX ? 0.0f : 0.35f;
  light = light * (0.4f + 0.6f * open);
  Vec3 kd = Normalize(kKeyLight - p);
  light += kKeyColour * (0.48f * std::max(0.0f, Dot(n, kd)) * open);
  // The lava river: a line of light along the canyon floor.
  float zc = std::clamp(p.z, kCanyonMinZ, kCanyonMaxZ);
  Vec3 q{(LavaWestX(zc) + LavaEastX(zc)) / 2, kLavaY + 10, zc};
  Vec3 d = q - p;
  float dist = Length(d);
  float wrap = std::max(0.0f, (Dot(n, d / std::max(dist, 1e-3f)) + 0.35f) / 1.35f);
  light += Vec3{1.0f, 0.42f, 0.12f} * (2.6f / (1 + (dist / 150) * (dist / 150)) * wrap);
  // The two braziers.
  for (Vec3 f : {kFireLeft, kFireRight}) {
    Vec3 fd = f - p;
    float fdist = Length(fd);
    float fl = std::max(0.0f, Dot(n, fd / std::max(fdist, 1e-3f)));
    light += Vec3{1.0f, 0.55f, 0.2f} * (3.0f / (1 + (fdist / 130) * (fdist / 130)) * fl);
  }
  // Glow from the gate passage, spilling out through the opening.
  if (SeesPassage(p)) {
    Vec3 gd = kPassageLight - p;
    float gdist = Length(gd);
    float gl = std::max(0.0f, Dot(n, gd / std::max(gdist, 1e-3f)));
    light += Vec3{1.0f, 0.62f, 0.28f} * (2.4f / (1 + (gdist / 230) * (gdist / 230)) * gl);
  }
  return light;
}

Image BakeLightMap(Model& model, const std::string& mapName, int size, const LightFn& light) {
  const int pad = 2;
  // Find the texel size (world units per texel) that lets every patch fit, by halving steps.
  struct Rect {
    int x = 0, y = 0, w = 0, h = 0;  // inner size, without padding
  };
  std::vector<Rect> rects(model.patches.size());
  auto pack = [&](float unitsPerTexel) {
    std::vector<size_t> order(model.patches.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    for (size_t i = 0; i < rects.size(); ++i) {
      const Patch& p = model.patches[i];
      rects[i].w = std::clamp(static_cast<int>(std::ceil(p.widthUnits / unitsPerTexel)), 2, size - 2 * pad);
      rects[i].h = std::clamp(static_cast<int>(std::ceil(p.heightUnits / unitsPerTexel)), 2, size - 2 * pad);
    }
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rects[a].h > rects[b].h; });
    int x = 0, y = 0, shelf = 0;
    for (size_t i : order) {
      int w = rects[i].w + 2 * pad, h = rects[i].h + 2 * pad;
      if (x + w > size) {
        x = 0;
        y += shelf;
        shelf = 0;
      }
      if (y + h > size) return false;
      rects[i].x = x + pad;
      rects[i].y = y + pad;
      x += w;
      shelf = std::max(shelf, h);
    }
    return true;
  };
  float unitsPerTexel = 0.5f;
  while (!pack(unitsPerTexel)) {
    unitsPerTexel *= 1.12f;
    if (unitsPerTexel > 1e5f) throw std::runtime_error("light map cannot hold " + model.name);
  }

  Image map(size, size, {0.25f, 0.25f, 0.25f, 1});
  for (size_t pi = 0; pi < model.patches.size(); ++pi) {
    const Patch& p = model.patches[pi];
    const Rect& r = rects[pi];
    Object& obj = model.objects[static_cast<size_t>(p.object)];
    auto vert = [&](int i, int j) -> Vertex& {
      return obj.vertices[p.firstVertex + static_cast<uint32_t>(j * p.columns + i)];
    };
    for (int j = 0; j < p.rows; ++j)
      for (int i = 0; i < p.columns; ++i) {
        float s = static_cast<float>(i) / (p.columns - 1), t = static_cast<float>(j) / (p.rows - 1);
        vert(i, j).uv1 = {(r.x + s * r.w) / size, (r.y + t * r.h) / size};
      }
    for (int ty = r.y - pad; ty < r.y + r.h + pad; ++ty)
      for (int tx = r.x - pad; tx < r.x + r.w + pad; ++tx) {
        float s = Clamp01((tx + 0.5f - r.x) / r.w), t = Clamp01((ty + 0.5f - r.y) / r.h);
        float fi = s * (p.columns - 1), fj = t * (p.rows - 1);
        int i0 = std::min(p.columns - 2, static_cast<int>(fi)), j0 = std::min(p.rows - 2, static_cast<int>(fj));
        float a = fi - i0, b = fj - j0;
        Vec3 pos = Lerp(Lerp(vert(i0, j0).position, vert(i0 + 1, j0).position, a),
                        Lerp(vert(i0, j0 + 1).position, vert(i0 + 1, j0 + 1).position, a), b);
        Vec3 nrm = Normalize(Lerp(Lerp(vert(i0, j0).normal, vert(i0 + 1, j0).normal, a),
                                  Lerp(vert(i0, j0 + 1).normal, vert(i0 + 1, j0 + 1).normal, a), b));
        Vec3 lit = light(pos, nrm);
        Vec3 l = Vec3{std::max(lit.x, kLightFloor.x), std::max(lit.y, kLightFloor.y), std::max(lit.z, kLightFloor.z)} *
                 0.25f;
        map.At(tx, ty) = {Clamp01(l.x), Clamp01(l.y), Clamp01(l.z), 1};
      }
  }
  for (Material& m : model.materials) m.secondMap = mapName;
  return map;
}

}  // namespace skv::content::world
