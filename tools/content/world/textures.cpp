#include "tools/content/world/textures.h"

#include <cmath>

#include "tools/content/core/noise.h"

namespace skv::content::world {

namespace {

Vec3 Mix(Vec3 a, Vec3 b, float t) { return Lerp(a, b, Clamp01(t)); }

// Calls fn(u, v) with u, v in [0, 1) for every pixel.
template <typename Fn>
void Fill(Image& im, Fn fn) {
  for (int y = 0; y < im.Height(); ++y)
    for (int x = 0; x < im.Width(); ++x) im.At(x, y) = fn((x + 0.5f) / im.Width(), (y + 0.5f) / im.Height());
}

// Crack network: thin dark lines along the edges of Worley cells, tileable.
float Cracks(float u, float v, float cells, uint32_t seed, float width) {
  int period = static_cast<int>(cells);
  // Warp a little so the cracks wander.
  float wu = u + 0.02f * Noise2(u * 8, v * 8, seed + 5, 8);
  float wv = v + 0.02f * Noise2(u * 8 + 3, v * 8, seed + 6, 8);
  Cells c = Worley2(wu * cells, wv * cells, seed, period);
  float edge = c.f2 - c.f1;
  return 1.0f - Smooth(0.0f, width, edge);
}

struct Masonry {
  int rows;
  int blocksPerRow;
  float mortar;  // fraction of a block's height
  Vec3 stone, stoneDark, mortarColour;
  uint32_t seed;
  float wear;
};

// Ashlar: courses of uneven height, blocks of uneven length, thin mortar, chipped and bevelled
// edges; returns colour and height. Tiles: the first and last course and block boundaries sit
// on the picture's edges.
void MasonryAt(const Masonry& m, float u, float v, Vec3& colour, float& height) {
  // Course boundaries.
  auto courseEdge = [&](int k) {
    if (k <= 0) return 0.0f;
    if (k >= m.rows) return 1.0f;
    return (k + (Hash01(static_cast<uint32_t>(k), m.seed, 5) - 0.5f) * 0.5f) / m.rows;
  };
  int row = std::min(m.rows - 1, static_cast<int>(v * m.rows));
  while (row > 0 && v < courseEdge(row)) --row;
  while (row < m.rows - 1 && v >= courseEdge(row + 1)) ++row;
  float v0 = courseEdge(row), v1 = courseEdge(row + 1);
  float inRowV = (v - v0) / (v1 - v0);
  // Blocks along the course: 2..4 per picture width, edges jittered, the course shifted.
  int blocks = m.blocksPerRow - 1 + static_cast<int>(Hash01(static_cast<uint32_t>(row), m.seed, 6) * 3);
  float shift = Hash01(static_cast<uint32_t>(row), m.seed, 8);
  float us = u + shift;
  us -= std::floor(us);
  auto blockEdge = [&](int j) {
    if (j <= 0) return 0.0f;
    if (j >= blocks) return 1.0f;
    return (j + (Hash01(static_cast<uint32_t>(row), static_cast<uint32_t>(j), m.seed, 9) - 0.5f) * 0.6f) / blocks;
  };
  int col = std::min(blocks - 1, static_cast<int>(us * blocks));
  while (col > 0 && us < blockEdge(col)) --col;
  while (col < blocks - 1 && us >= blockEdge(col + 1)) ++col;
  float u0 = blockEdge(col), u1 = blockEdge(col + 1);
  uint32_t id = Hash(static_cast<uint32_t>(row), static_cast<uint32_t>(col), m.seed);
  // Distances to the block's edges in course-height units.
  float courseH = v1 - v0;
  float dl = (us - u0) / courseH, dr = (u1 - us) / courseH;
  float dt = inRowV, db = 1 - inRowV;
  float edge = std::min(std::min(dl, dr), std::min(dt, db));
  float chip = m.wear * 0.06f * Fbm2(u * 24, v * 24, m.seed + 3, 3, 24);
  float inside = Smooth(m.mortar, m.mortar + 0.05f, edge + chip);
  float tint = Hash01(id, 1);
  float grain = Fbm2(u * 32, v * 32, m.seed + 11, 4, 32);
  float big = Fbm2(u * 3, v * 3, m.seed + 12, 3, 3);
  Vec3 stone = Mix(m.stoneDark, m.stone, 0.55f + 0.14f * (tint - 0.5f) * 2 + 0.25f * grain + 0.3f * big);
  // Bevels: light catches the top edge, the lower edge falls into shadow.
  float bevelTop = Smooth(0.16f, 0.0f, dt), bevelBottom = Smooth(0.2f, 0.0f, db);
  stone = stone * (1 + 0.1f * bevelTop - 0.22f * bevelBottom);
  float crack = Cracks(u, v, 5, m.seed + 20, 0.02f) * (Hash01(id, 2) > 0.55f ? 1.0f : 0.0f);
  stone = stone * (1 - 0.45f * crack);
  // Soot and weathering streaks running down across many blocks.
  stone = stone * (0.86f + 0.22f * Fbm2(u * 4, v * 1.0f, m.seed + 30, 3, 4));
  colour = Mix(m.mortarColour * (0.85f + 0.2f * grain), stone, inside);
  height = 0.3f + 0.5f * inside - 0.15f * bevelBottom * inside + 0.08f * grain * inside - 0.25f * crack * inside;
}

Surface MasonrySurface(const Masonry& m, int size) {
  Surface s{Image(size, size), Image(size, size), 0.25f};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
      Vec3 c;
      float h;
      MasonryAt(m, u, v, c, h);
      s.colour.At(x, y) = FromVec(c);
      s.height.At(x, y) = {h, h, h, 1};
    }
  return s;
}

}  // namespace

Surface RockStrata(int size) {
  Surface s{Image(size, size), {}, 0.2f};
  const Vec3 basalt{0.36f, 0.33f, 0.31f}, ash{0.52f, 0.48f, 0.44f}, rust{0.50f, 0.36f, 0.26f},
      dark{0.18f, 0.16f, 0.16f};
  Fill(s.colour, [&](float u, float v) {
    // Layers: horizontal bands whose thickness and shade vary, warped slightly.
    float warp = 0.05f * Fbm2(u * 3, v * 2, 101, 3, 3) + 0.015f * Fbm2(u * 12, v * 12, 106, 2, 12);
    float layerV = (v + warp) * 9.0f;
    int layer = static_cast<int>(std::floor(layerV));
    float shade = Hash01(static_cast<uint32_t>(((layer % 9) + 9) % 9), 77);
    float within = layerV - layer;
    Vec3 c = Mix(basalt, ash, shade * 0.9f);
    if (shade > 0.78f) c = Mix(c, rust, 0.55f);
    // Thin dark seams between layers.
    float seam = Smooth(0.08f, 0.0f, within) + Smooth(0.92f, 1.0f, within) * 0.6f;
    c = c * (1 - 0.45f * seam);
    // Grain and streaks running down.
    float grain = Fbm2(u * 32, v * 32, 102, 4, 32);
    float streak = Fbm2(u * 40, v * 3, 103, 3, 40);
    c = c * (0.82f + 0.2f * grain + 0.12f * streak);
    // Vertical cracks: Worley edges stretched vertically.
    Cells cell = Worley2(u * 10, v * 3, 104, 10);
    float crack = 1 - Smooth(0.0f, 0.05f, cell.f2 - cell.f1);
    c = Mix(c, dark, 0.55f * crack);
    // Broken faces: patches where a slab has fallen away, darker and rougher.
    float slab = Smooth(0.25f, 0.45f, Fbm2(u * 5, v * 5, 107, 3, 5));
    c = Mix(c, c * 0.72f, slab * (0.5f + 0.5f * grain));
    return FromVec(c);
  });
  return s;
}

Surface Ground(int size) {
  Surface s{Image(size, size), {}, 0.15f};
  const Vec3 ash{0.42f, 0.39f, 0.36f}, soil{0.33f, 0.27f, 0.22f}, cinder{0.22f, 0.2f, 0.2f}, pebble{0.5f, 0.46f, 0.42f};
  Fill(s.colour, [&](float u, float v) {
    float big = Fbm2(u * 5, v * 5, 201, 4, 5);
    float fine = Fbm2(u * 48, v * 48, 202, 3, 48);
    Vec3 c = Mix(soil, ash, 0.5f + 0.6f * big);
    c = Mix(c, cinder, Smooth(0.2f, 0.6f, Fbm2(u * 9, v * 9, 203, 3, 9)) * 0.6f);
    c = c * (0.85f + 0.25f * fine);
    // Scattered grit: warped cells of two sizes, only a few of them stones, each with a ragged
    // outline and no rim, so that no regular pattern of round dots shows from afar.
    for (int layer = 0; layer < 2; ++layer) {
      const float cells = layer == 0 ? 16.0f : 36.0f;
      const uint32_t seed = 204 + 10 * static_cast<uint32_t>(layer);
      const float wu =
          u + 0.6f / cells * Fbm2(u * cells * 0.5f, v * cells * 0.5f, seed + 1, 2, static_cast<int>(cells / 2));
      const float wv =
          v + 0.6f / cells * Fbm2(u * cells * 0.5f + 9, v * cells * 0.5f, seed + 2, 2, static_cast<int>(cells / 2));
      Cells p = Worley2(wu * cells, wv * cells, seed, static_cast<int>(cells));
      const float size = 0.12f + 0.14f * Hash01(p.id, 4);
      const float stone = Smooth(size, size * 0.5f, p.f1) * (Hash01(p.id) > 0.7f ? 1.0f : 0.0f);
      c = Mix(c, pebble * (0.7f + 0.3f * Hash01(p.id, 3)) * (0.85f + 0.25f * fine), stone * 0.45f);
    }
    return FromVec(c);
  });
  return s;
}

Surface RoadStones(int size) {
  Surface s{Image(size, size), Image(size, size), 0.35f};
  const Vec3 stone{0.47f, 0.43f, 0.40f}, darkStone{0.27f, 0.25f, 0.24f}, dirt{0.24f, 0.2f, 0.17f};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
      // Irregular flagstones: Worley cells with gaps of packed dirt.
      float wu = u + 0.015f * Noise2(u * 10, v * 10, 301, 10), wv = v + 0.015f * Noise2(u * 10 + 7, v * 10, 302, 10);
      Cells c = Worley2(wu * 7, wv * 7, 303, 7);
      float gap = c.f2 - c.f1;
      float inside = Smooth(0.04f, 0.14f, gap);
      float tint = Hash01(c.id, 9);
      float grain = Fbm2(u * 40, v * 40, 304, 4, 40);
      Vec3 col = Mix(darkStone, stone, 0.3f + 0.6f * tint + 0.25f * grain);
      // Wheel ruts and foot wear make the middle smoother and lighter.
      float worn = Smooth(0.6f, 0.95f, Fbm2(u * 3, v * 3, 305, 2, 3) * 0.5f + 0.5f);
      col = col * (1 + 0.12f * worn);
      float crack = Cracks(u, v, 9, 306, 0.02f) * (tint > 0.5f);
      col = col * (1 - 0.5f * crack);
      Vec3 d = dirt * (0.8f + 0.3f * grain);
      Vec3 out = Lerp(d, col, inside);
      s.colour.At(x, y) = FromVec(out);
      float h = 0.2f + 0.6f * inside * (0.85f + 0.15f * tint) + 0.08f * grain * inside - 0.25f * crack;
      s.height.At(x, y) = {h, h, h, 1};
    }
  return s;
}

Surface WallBlocks(int size) {
  Masonry m{7, 3, 0.035f, {0.52f, 0.48f, 0.44f}, {0.34f, 0.31f, 0.29f}, {0.2f, 0.18f, 0.17f}, 401, 1.0f};
  return MasonrySurface(m, size);
}

Surface BridgeBlocks(int size) {
  Masonry m{6, 3, 0.05f, {0.56f, 0.49f, 0.43f}, {0.36f, 0.31f, 0.27f}, {0.2f, 0.17f, 0.15f}, 501, 1.6f};
  return MasonrySurface(m, size);
}

Surface Lava(int size) {
  Surface s{Image(size, size), {}, 0.0f};
  Fill(s.colour, [&](float u, float v) {
    float wu = u + 0.04f * Fbm2(u * 4, v * 4, 601, 3, 4), wv = v + 0.04f * Fbm2(u * 4 + 5, v * 4, 602, 3, 4);
    Cells c = Worley2(wu * 6, wv * 6, 603, 6);
    float gap = c.f2 - c.f1;
    // Crust plates float on the melt; the melt glows brightest in the widest cracks.
    float melt = Smooth(0.22f, 0.02f, gap);
    float heat = 0.5f + 0.5f * Fbm2(u * 12, v * 12, 604, 4, 12);
    Vec3 crust = Vec3{0.2f, 0.1f, 0.07f} * (0.6f + 0.6f * Fbm2(u * 30, v * 30, 605, 3, 30));
    crust = Mix(crust, Vec3{0.55f, 0.16f, 0.04f}, Smooth(0.5f, 0.9f, heat) * 0.7f);
    Vec3 hot = Mix(Vec3{0.95f, 0.3f, 0.04f}, Vec3{1.0f, 0.85f, 0.35f}, melt * heat);
    return FromVec(Mix(crust, hot, melt));
  });
  return s;
}

Surface GateWood(int width, int height) {
  Surface s{Image(width, height), Image(width, height), 0.45f};
  const int planks = 6;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      float u = (x + 0.5f) / width, v = (y + 0.5f) / height;
      float pf = u * planks;
      int plank = static_cast<int>(pf);
      float inPlank = pf - plank;
      float grain = Fbm2(u * 6 + plank * 3.1f, v * 60, 701 + static_cast<uint32_t>(plank), 4);
      float knots = Smooth(0.12f, 0.0f, Worley2(u * 8, v * 20, 702).f1);
      Vec3 wood = Mix(Vec3{0.22f, 0.14f, 0.08f}, Vec3{0.42f, 0.29f, 0.17f}, 0.5f + 0.7f * grain);
      wood = wood * (0.85f + 0.3f * Hash01(static_cast<uint32_t>(plank), 703)) * (1 - 0.5f * knots);
      float seam = Smooth(0.06f, 0.0f, std::min(inPlank, 1 - inPlank));
      wood = wood * (1 - 0.75f * seam);
      // Scorch towards the bottom.
      wood = wood * (1 - 0.35f * Smooth(0.7f, 1.0f, v) * (0.6f + 0.4f * Fbm2(u * 10, v * 10, 704, 3)));
      float h = 0.5f + 0.08f * grain - 0.4f * seam;
      Vec3 c = wood;
      // Iron bands across the leaf, with rivets.
      const float bands[] = {0.08f, 0.3f, 0.55f, 0.8f, 0.94f};
      for (float b : bands) {
        float d = std::fabs(v - b);
        if (d < 0.028f) {
          float rust = 0.5f + 0.5f * Fbm2(u * 30, v * 30, 705, 3);
          c = Mix(Vec3{0.09f, 0.085f, 0.08f}, Vec3{0.3f, 0.17f, 0.1f}, rust * 0.45f);
          c = c * (1 + 0.5f * Smooth(0.028f, 0.0f, d) * 0.4f);
          h = 0.85f - 6.0f * std::max(0.0f, d - 0.02f);
          float rivetU = std::fmod(u * 12, 1.0f) - 0.5f;
          float r =
              std::sqrt(rivetU * rivetU * (static_cast<float>(width) / 12) * (static_cast<float>(width) / 12) / 100 +
                        (d * height / 10) * (d * height / 10));
          if (r < 0.7f) {
            c = Vec3{0.35f, 0.32f, 0.3f} * (1.2f - r);
            h = 1.0f - 0.2f * r;
          }
        }
      }
      s.colour.At(x, y) = FromVec(c);
      s.height.At(x, y) = {h, h, h, 1};
    }
  return s;
}

Surface Iron(int size) {
  Surface s{Image(size, size), {}, 0.5f};
  Fill(s.colour, [&](float u, float v) {
    float n = Fbm2(u * 16, v * 16, 801, 4, 16);
    float rust = Smooth(0.1f, 0.6f, Fbm2(u * 6, v * 6, 802, 3, 6));
    Vec3 c = Mix(Vec3{0.17f, 0.16f, 0.15f}, Vec3{0.3f, 0.28f, 0.26f}, 0.5f + n);
    c = Mix(c, Vec3{0.32f, 0.16f, 0.08f}, rust * 0.6f);
    return FromVec(c);
  });
  return s;
}

}  // namespace skv::content::world
