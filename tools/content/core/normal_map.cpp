/*
 * Turns a height field into a DOT3 normal map by central differences, and a colour picture into a
 * height field that can feed that step.
 */
#include "tools/content/core/normal_map.h"

namespace skv::content {

Image NormalMap(const Image& height, float strength, float gloss, float length) {
  int w = height.Width(), h = height.Height();
  Image out(w, h);
  // Reads wrap to the opposite edge. Adding w first matters because -1 % w would be negative in
  // C++, while (-1 + w) % w is the last column.
  auto at = [&](int x, int y) { return height.At((x + w) % w, (y + h) % h).r; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float dx = (at(x + 1, y) - at(x - 1, y)) * strength;
      float dy = (at(x, y + 1) - at(x, y - 1)) * strength;
      Vec3 n = Normalize(Vec3{-dx, -dy, 1}) * length;
      float g = gloss * (0.5f + 0.5f * at(x, y));
      out.At(x, y) = {n.x * 0.5f + 0.5f, n.y * 0.5f + 0.5f, n.z * 0.5f + 0.5f, Clamp01(g)};
    }
  return out;
}

Image LuminanceHeight(const Image& colour) {
  Image out(colour.Width(), colour.Height());
  for (int y = 0; y < colour.Height(); ++y)
    for (int x = 0; x < colour.Width(); ++x) {
      const Rgba c = colour.At(x, y);
      const float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
      out.At(x, y) = {l, l, l, 1};
    }
  return out;
}

}  // namespace skv::content
