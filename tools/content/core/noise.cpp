/*
 * Produces repeatable noise from integer hashes, with no stored state: the same inputs and seed
 * give the same value. Noise2 and Noise3 blend gradients hashed at lattice corners, and the Fbm
 * and Ridged functions sum octaves of them. Worley2 instead measures distances to one hashed point
 * per cell. In the 2D functions a positive period wraps the lattice before hashing, which makes
 * the pattern tile.
 */
#include "tools/content/core/noise.h"

#include <cmath>

namespace skv::content {

// Each argument is mixed in turn, so swapping two of them generally changes the result. Unsigned
// overflow wraps by definition and is relied on here.
uint32_t Hash(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  uint32_t h = 0x9E3779B9u ^ a;
  for (uint32_t v : {b, c, d}) {
    h ^= v + 0x7F4A7C15u + (h << 6) + (h >> 2);
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
  }
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}

float Hash01(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  // Dropping 8 bits leaves 24, which a float holds exactly, so the result stays below 1; all 32
  // bits could round up to it.
  return static_cast<float>(Hash(a, b, c, d) >> 8) / 16777216.0f;
}

namespace {

// Slope and curvature are zero at 0 and 1, so neighbouring cells join without visible creases.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// A period of zero or less means no tiling. Otherwise negatives wrap upwards: -1 with period 4
// gives 3.
int Wrap(int i, int period) {
  if (period <= 0) return i;
  int m = i % period;
  return m < 0 ? m + period : m;
}

float Grad2(int ix, int iy, uint32_t seed, float dx, float dy) {
  float a = Hash01(static_cast<uint32_t>(ix), static_cast<uint32_t>(iy), seed) * 2 * kPi;
  return std::cos(a) * dx + std::sin(a) * dy;
}

float Grad3(int ix, int iy, int iz, uint32_t seed, Vec3 d) {
  uint32_t h = Hash(static_cast<uint32_t>(ix), static_cast<uint32_t>(iy), static_cast<uint32_t>(iz), seed);
  // Twelve edge directions of a cube, as in classic gradient noise.
  static constexpr float g[12][3] = {{1, 1, 0},  {-1, 1, 0},  {1, -1, 0}, {-1, -1, 0}, {1, 0, 1},  {-1, 0, 1},
                                     {1, 0, -1}, {-1, 0, -1}, {0, 1, 1},  {0, -1, 1},  {0, 1, -1}, {0, -1, -1}};
  const float* v = g[h % 12];
  return v[0] * d.x + v[1] * d.y + v[2] * d.z;
}

}  // namespace

float Noise2(float x, float y, uint32_t seed, int period) {
  float fx = std::floor(x), fy = std::floor(y);
  int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float dx = x - fx, dy = y - fy;
  int x0 = Wrap(ix, period), x1 = Wrap(ix + 1, period);
  int y0 = Wrap(iy, period), y1 = Wrap(iy + 1, period);
  // The hash takes wrapped corners, but the offsets come from the unwrapped position, so the last
  // cell blends smoothly into the first.
  float n00 = Grad2(x0, y0, seed, dx, dy), n10 = Grad2(x1, y0, seed, dx - 1, dy);
  float n01 = Grad2(x0, y1, seed, dx, dy - 1), n11 = Grad2(x1, y1, seed, dx - 1, dy - 1);
  float u = Fade(dx), v = Fade(dy);
  // Unit gradients in 2D reach at most about 0.707, so this factor stretches the result to roughly
  // -1 to 1.
  return 1.4142f * Lerp(Lerp(n00, n10, u), Lerp(n01, n11, u), v);
}

float Noise3(Vec3 p, uint32_t seed) {
  float fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
  int ix = static_cast<int>(fx), iy = static_cast<int>(fy), iz = static_cast<int>(fz);
  Vec3 d{p.x - fx, p.y - fy, p.z - fz};
  float u = Fade(d.x), v = Fade(d.y), w = Fade(d.z);
  float n[2][2][2];
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) n[k][j][i] = Grad3(ix + i, iy + j, iz + k, seed, {d.x - i, d.y - j, d.z - k});
  float a = Lerp(Lerp(n[0][0][0], n[0][0][1], u), Lerp(n[0][1][0], n[0][1][1], u), v);
  float b = Lerp(Lerp(n[1][0][0], n[1][0][1], u), Lerp(n[1][1][0], n[1][1][1], u), v);
  return Lerp(a, b, w);
}

float Fbm2(float x, float y, uint32_t seed, int octaves, int period, float gain) {
  float sum = 0, amp = 1, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * Noise2(x, y, seed + static_cast<uint32_t>(o) * 131u, period);
    norm += amp;
    amp *= gain;
    x *= 2;
    y *= 2;
    // The period grows with the frequency, so all octaves repeat over the same span: period 4 at
    // the first octave is 8 at the second, where x has doubled too.
    if (period > 0) period *= 2;
  }
  // Dividing by the summed amplitudes keeps the range independent of octaves and gain. At least
  // one octave is needed, or this is 0 / 0.
  return sum / norm;
}

float Fbm3(Vec3 p, uint32_t seed, int octaves, float gain) {
  float sum = 0, amp = 1, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * Noise3(p, seed + static_cast<uint32_t>(o) * 131u);
    norm += amp;
    amp *= gain;
    p = p * 2.0f;
  }
  return sum / norm;
}

float Ridged2(float x, float y, uint32_t seed, int octaves, int period) {
  float sum = 0, amp = 1, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    // Values peak at 1 where the noise crosses zero, which draws thin crests; squaring narrows
    // them.
    float n = 1 - std::fabs(Noise2(x, y, seed + static_cast<uint32_t>(o) * 71u, period));
    sum += amp * n * n;
    norm += amp;
    amp *= 0.5f;
    x *= 2;
    y *= 2;
    if (period > 0) period *= 2;
  }
  return sum / norm;
}

Cells Worley2(float x, float y, uint32_t seed, int period) {
  float fx = std::floor(x), fy = std::floor(y);
  int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  // Points in the 3 x 3 cells searched lie less than 3 away, so 9 is replaced at once.
  Cells c{9, 9, 0};
  for (int j = -1; j <= 1; ++j) {
    for (int i = -1; i <= 1; ++i) {
      int cx = ix + i, cy = iy + j;
      // Wrapped cells feed the hash while the point keeps its unwrapped position, so distances
      // stay right across the tiling seam.
      uint32_t hx = static_cast<uint32_t>(Wrap(cx, period)), hy = static_cast<uint32_t>(Wrap(cy, period));
      float px = cx + Hash01(hx, hy, seed, 1), py = cy + Hash01(hx, hy, seed, 2);
      float d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
      if (d < c.f1) {
        // The former nearest point becomes the second nearest before it is overwritten.
        c.f2 = c.f1;
        c.f1 = d;
        c.id = Hash(hx, hy, seed, 3);
      } else if (d < c.f2) {
        c.f2 = d;
      }
    }
  }
  return c;
}

}  // namespace skv::content
