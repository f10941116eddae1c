#include "tools/content/world/sky.h"

#include <cmath>
#include <functional>

#include "tools/content/core/noise.h"

namespace skv::content::world {

Rgba SkyColour(Vec3 d) {
  d = Normalize(d);
  float up = d.y;
  // Base gradient: ember brown at the horizon to near black at the zenith.
  Vec3 horizon{0.34f, 0.15f, 0.09f}, mid{0.14f, 0.07f, 0.06f}, zenith{0.025f, 0.02f, 0.03f}, below{0.1f, 0.05f, 0.04f};
  Vec3 c = Lerp(Lerp(horizon, mid, Smooth(0.0f, 0.3f, up)), zenith, Smooth(0.25f, 0.85f, up));
  c = Lerp(c, below, Smooth(0.0f, -0.3f, up));
  // Smoke: billowing layers, denser low down, lit from below.
  Vec3 q = d * 3.0f;
  float smoke = 0.5f + 0.5f * Fbm3(q + Vec3{0, 0, 0}, 1501, 5);
  float wisps = 0.5f + 0.5f * Fbm3(q * 2.3f + Vec3{5, 1, 2}, 1502, 4);
  float band = Smooth(0.7f, 0.05f, std::fabs(up - 0.1f));
  float density = Clamp01(smoke * 1.9f - 0.75f) * (0.5f + 0.5f * band);
  // Smoke lit from below by the fires of the land: bright undersides near the horizon.
  Vec3 lit = Lerp(Vec3{0.55f, 0.24f, 0.1f}, Vec3{0.1f, 0.07f, 0.07f}, Smooth(-0.05f, 0.55f, up));
  Vec3 shadowed = Vec3{0.06f, 0.04f, 0.04f};
  c = Lerp(c, Lerp(shadowed, lit, wisps), density * 0.85f);
  return FromVec(c);
}

std::vector<SkyFace> SkyFaces(int size) {
  // Direction of the texel (u, v) on each face, from the sky box's vertex layout.
  const float X = 1000, Y = 750, Z = 1000;
  struct Face {
    const char* name;
    std::function<Vec3(float, float)> dir;
  };
  const Face faces[6] = {
      {"dam_dn.jpg",
       [&](float u, float v) {
         return Vec3{X * (2 * u - 1), -Y, Z * (1 - 2 * v)};
       }},
      {"dam_up.jpg",
       [&](float u, float v) {
         return Vec3{X * (2 * v - 1), Y, Z * (2 * u - 1)};
       }},
      {"dam_bk.jpg",
       [&](float u, float v) {
         return Vec3{X * (1 - 2 * u), Y * (1 - 2 * v), Z};
       }},
      {"dam_lf.jpg",
       [&](float u, float v) {
         return Vec3{-X, Y * (1 - 2 * v), Z * (1 - 2 * u)};
       }},
      {"dam_rt.jpg",
       [&](float u, float v) {
         return Vec3{X, Y * (1 - 2 * v), Z * (2 * u - 1)};
       }},
      {"dam_ft.jpg",
       [&](float u, float v) {
         return Vec3{X * (2 * u - 1), Y * (1 - 2 * v), -Z};
       }},
  };
  std::vector<SkyFace> out;
  for (const Face& f : faces) {
    Image im(size, size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        // The box maps 0.0025 .. 0.9975 across a face; stretch so the edge texels match.
        float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
        im.At(x, y) = SkyColour(f.dir(u, v));
      }
    out.push_back({f.name, std::move(im)});
  }
  return out;
}

}  // namespace skv::content::world
