#include "tools/content/effects/fire.h"

#include <cmath>

#include "tools/content/core/noise.h"

namespace skv::content::effects {

namespace {

Vec3 FireRamp(float h) {
  // black -> deep red -> orange -> yellow -> near white
  const Vec3 stops[] = {
      {0, 0, 0}, {0.45f, 0.05f, 0.01f}, {0.95f, 0.35f, 0.05f}, {1.0f, 0.75f, 0.25f}, {1.0f, 0.97f, 0.8f}};
  h = Clamp01(h) * 4;
  int i = std::min(3, static_cast<int>(h));
  return Lerp(stops[i], stops[i + 1], h - i);
}

float Flames(float x, float y, float t) {
  // x in [-1, 1] across, y in [0, 1] from the bottom up; t in [0, 1) around the loop.
  // Noise fields scrolling upwards, cross-faded between one loop and the next so it closes.
  auto field = [&](float phase, float freq, float rise, uint32_t seed) {
    Vec3 p{x * freq, y * freq * 1.2f - phase * rise, 0.7f};
    return 0.5f + 0.5f * Fbm3(p, seed, 4);
  };
  auto loop = [&](float freq, float rise, uint32_t seed) {
    return Lerp(field(t, freq, rise, seed), field(t - 1, freq, rise, seed), t);
  };
  float n = loop(3.0f, 4.0f, 1701), n2 = loop(6.5f, 7.0f, 1702);
  float xw = x + 0.7f * (n - 0.5f) * y + 0.15f * (n2 - 0.5f);
  float width = 0.8f * std::pow(1 - y, 1.4f) + 0.05f;
  float body = Smooth(width, 0.0f, std::fabs(xw));
  float near = Smooth(width * 1.6f + 0.05f, 0.0f, std::fabs(xw));
  float heat =
      body * (1.3f - 1.15f * y) + 0.9f * (n - 0.5f) * body + 0.45f * (n2 - 0.5f) * Smooth(0.0f, 0.3f, y) * near;
  return Clamp01(heat);
}

}  // namespace

Image FireFrame(int frame, int size) {
  Image im(size, size, {0, 0, 0, 1});
  float t = static_cast<float>(frame) / kFireFrames;
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      float u = (px + 0.5f) / size, v = (py + 0.5f) / size;
      // The fire planes use u 0.08 .. 0.92 and v 0.04 .. 0.97.
      float x = (Clamp01((u - 0.08f) / 0.84f) - 0.5f) * 2, y = 1 - Clamp01((v - 0.04f) / 0.93f);
      float h = Flames(x, y, t);
      // Embers at the foot.
      h += 0.4f * Smooth(0.12f, 0.0f, y) * Smooth(0.9f, 0.3f, std::fabs(x));
      Vec3 c = FireRamp(h);
      im.At(px, py) = FromVec(c);
    }
  // Corner blocks: the glow colour for the light shafts (sampled at texture coordinates (0, 1)).
  // The deepest shaft strips are nearly opaque and fill the whole gateway with this one colour,
  // so it is a dim ember red and the same in every frame: a bright or flickering corner turns
  // the open gate into a pulsing card.
  const int corner = std::max(2, size / 16);
  const Vec3 glow = kShaftGlow;
  for (int cy : {0, size - corner})
    for (int cx : {0, size - corner})
      for (int y = 0; y < corner; ++y)
        for (int x = 0; x < corner; ++x) im.At(cx + x, cy + y) = FromVec(glow);
  return im;
}

Image ParticlePuff(int size) {
  Image im(size, size, {0, 0, 0, 1});
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      float x = (px + 0.5f) / size * 2 - 1, y = (py + 0.5f) / size * 2 - 1;
      float r = std::sqrt(x * x + y * y);
      float n = 0.5f + 0.5f * Fbm2(x * 2.5f + 9, y * 2.5f + 9, 1801, 4);
      float a = Smooth(1.0f, 0.1f, r + 0.25f * (n - 0.5f));
      float v = a * a * (0.6f + 0.5f * n);
      // A faint red heat haze: up to two hundred puffs pile up along the channel, added onto
      // the glowing lava, so each adds little and almost nothing to green and blue, which keeps
      // the pile from ever reaching white.
      im.At(px, py) = Rgba{v * kPuffTint.x, v * kPuffTint.y, v * kPuffTint.z, 1};
    }
  return im;
}

}  // namespace skv::content::effects
