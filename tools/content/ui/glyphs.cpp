/*
 * Draws interface pictures from font ink and formulas. Dilate and Blur work on alpha: they widen
 * and soften a coverage picture. DigitGlyph and Logo first collect ink as alpha, derive halo, rim
 * or shadow from it with those two, and mix colours last. Emblem needs neither and decides each
 * pixel from its position, at four times the final side length. No state survives a call, so the
 * pictures can be made in any order.
 */
#include "tools/content/ui/glyphs.h"

#include <algorithm>
#include <cmath>

#include "tools/content/core/noise.h"

namespace skv::content::ui {

namespace {

// Grows the alpha of a coverage picture by `radius` pixels (a soft dilation).
Image Dilate(const Image& src, float radius) {
  Image out(src.Width(), src.Height(), {0, 0, 0, 0});
  int r = static_cast<int>(std::ceil(radius));
  for (int y = 0; y < src.Height(); ++y)
    for (int x = 0; x < src.Width(); ++x) {
      float best = 0;
      for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
          int sx = x + dx, sy = y + dy;
          if (sx < 0 || sy < 0 || sx >= src.Width() || sy >= src.Height()) continue;
          float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
          // Full weight up to radius - 0.5, then a one-pixel ramp to zero. With radius 1.6 a
          // neighbour at distance 1 counts fully, a diagonal one by 0.69 and one at distance 2 by
          // 0.1.
          float w = Clamp01(radius + 0.5f - d);
          best = std::max(best, src.At(sx, sy).a * w);
        }
      out.At(x, y).a = best;
    }
  return out;
}

Image Blur(const Image& src, int radius) {
  // The copies set the size and keep src's colour; only alpha is rewritten. Pass 0 averages along
  // rows into tmp, and pass 1 needs all of tmp to average along columns into out.
  Image tmp = src, out = src;
  for (int pass = 0; pass < 2; ++pass) {
    const Image& in = pass == 0 ? src : tmp;
    Image& dst = pass == 0 ? tmp : out;
    for (int y = 0; y < src.Height(); ++y)
      for (int x = 0; x < src.Width(); ++x) {
        float sum = 0;
        int n = 0;
        for (int k = -radius; k <= radius; ++k) {
          int sx = pass == 0 ? x + k : x, sy = pass == 0 ? y : y + k;
          if (sx < 0 || sy < 0 || sx >= src.Width() || sy >= src.Height()) continue;
          sum += in.At(sx, sy).a;
          ++n;
        }
        // n counts only samples inside the picture, so borders don't fade: with radius 2 the
        // leftmost pixel averages 3 values, not 5.
        dst.At(x, y).a = sum / std::max(1, n);
      }
  }
  return out;
}

}  // namespace

Image DigitGlyph(const Font& font, const std::string& text, int size) {
  Image ink = font.Render(text, size * 0.78f, 0);
  // Centre the ink's bounding box in the picture, scaled into the middle 56 % of its width.
  int x0 = ink.Width(), y0 = ink.Height(), x1 = -1, y1 = -1;
  for (int y = 0; y < ink.Height(); ++y)
    for (int x = 0; x < ink.Width(); ++x)
      if (ink.At(x, y).a > 0.02f) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  Image out(size, size, {0, 0, 0, 1});
  // Without ink above the threshold x1 is still -1 and the box is meaningless, so the picture
  // stays plain black.
  if (x1 < 0) return out;
  int w = x1 - x0 + 1, h = y1 - y0 + 1;
  // Digits keep one height; the colon and dot keep their place on the baseline.
  float scale = std::min(1.0f, size * 0.56f / w);
  // Nominal digit height: 36 at size 64, which puts baseY at 50 and leaves 14 rows above and
  // below.
  int full = static_cast<int>(size * 0.78f * 0.73f);
  Image coverage(size, size, {0, 0, 0, 0});
  int ox = (size - static_cast<int>(w * scale)) / 2;
  int baseY = (size + full) / 2;  // bottom of the digits
  int inkBottom = y1;
  int oy = baseY - static_cast<int>((inkBottom - y0 + 1) * scale);
  if (text == ":" || text == ".") oy = baseY - static_cast<int>((ink.Height() * 0.73f - (y0 - 0)) * scale);
  // Replaces the colon's offset from the line above: centred by height, then lowered by 4 pixels
  // at size 64.
  if (text == ":") oy = (size - static_cast<int>(h * scale)) / 2 + size / 16;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float sx = (x - ox) / scale + x0, sy = (y - oy) / scale + y0;
      if (sx < x0 || sy < y0 || sx > x1 + 1 || sy > y1 + 1) continue;
      // sx can reach x1 + 1, one past the last column when the ink touches the border, hence the
      // clamp.
      int ix = std::min(ink.Width() - 1, static_cast<int>(sx)), iy = std::min(ink.Height() - 1, static_cast<int>(sy));
      coverage.At(x, y).a = ink.At(ix, iy).a;
    }
  Image glow = Blur(Dilate(coverage, size / 40.0f), std::max(1, size / 24));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float c = coverage.At(x, y).a, g = glow.At(x, y).a;
      float vy = static_cast<float>(y) / size;
      Vec3 core = Lerp(Vec3{1.0f, 0.97f, 0.88f}, Vec3{1.0f, 0.82f, 0.55f}, vy);
      Vec3 col = Vec3{0.9f, 0.45f, 0.12f} * (g * 0.55f);
      col = Lerp(col, core, c);
      out.At(x, y) = FromVec(col);
    }
  return out;
}

Image Logo(const Font& title, const Font& small) {
  const int W = 256, H = 128;
  Image out(W, H, {0, 0, 0, 0});
  Image word = title.Render("Skarnvale", 54, 6);
  Image three = small.Render("3D", 34, 4);
  Image sub = small.Render("SCREENSAVER", 14, 2);
  // Layout: the word on top, "3D" and the subtitle below right.
  Image ink(W, H, {0, 0, 0, 0});
  auto place = [&](const Image& im, int x, int y) {
    for (int j = 0; j < im.Height(); ++j)
      for (int i = 0; i < im.Width(); ++i) {
        int px = x + i, py = y + j;
        if (px < 0 || py < 0 || px >= W || py >= H) continue;
        // The maximum keeps blank pixels of one text from erasing another where their boxes
        // overlap.
        ink.At(px, py).a = std::max(ink.At(px, py).a, im.At(i, j).a);
      }
  };
  int wx = (W - word.Width()) / 2;
  place(word, wx, 6);
  place(three, W - three.Width() - 18, 62);
  place(sub, 22, 78);
  Image rim = Dilate(ink, 2.5f);
  Image shadow = Blur(Dilate(ink, 4.0f), 3);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      float c = ink.At(x, y).a, r = rim.At(x, y).a, s = shadow.At(x, y).a;
      // Restarts at row 64, so the gold-to-ember run appears once in each half of the picture.
      float v = static_cast<float>(y % 64) / 64.0f;
      float grain = 0.85f + 0.15f * Fbm2(x / 9.0f, y / 9.0f, 1901, 3);
      Vec3 metal = Lerp(Vec3{1.0f, 0.86f, 0.5f}, Vec3{0.85f, 0.3f, 0.06f}, Smooth(0.15f, 0.85f, v)) * grain;
      Vec3 edge{0.08f, 0.04f, 0.03f};
      Vec3 col = Lerp(edge, metal, c);
      // Outside the ink the colour is the dark edge, so rim and shadow differ only in alpha, the
      // shadow reaching 0.7 at most.
      float a = std::max(c, std::max(r, s * 0.7f));
      out.At(x, y) = {col.x, col.y, col.z, a};
    }
  return out;
}

Image Emblem(int size) {
  const int ss = 4, S = size * ss;
  Image big(S, S, {0, 0, 0, 0});
  for (int y = 0; y < S; ++y)
    for (int x = 0; x < S; ++x) {
      float u = (x + 0.5f) / S, v = (y + 0.5f) / S;  // v down
      Rgba p{0, 0, 0, 0};
      // Round badge of dark stone with an ember rim.
      float dx = u - 0.5f, dy = v - 0.5f, r = std::sqrt(dx * dx + dy * dy);
      if (r < 0.49f) {
        float n = 0.5f + 0.5f * Fbm2(u * 9, v * 9, 1902, 3);
        Vec3 sky = Lerp(Vec3{0.45f, 0.16f, 0.07f}, Vec3{0.08f, 0.04f, 0.04f}, Smooth(0.7f, 0.1f, v));
        // Painted back to front: later shapes overwrite c, so the order of the tests below is the
        // stacking order.
        Vec3 c = sky;
        // The wall.
        if (v > 0.36f) c = Vec3{0.3f, 0.27f, 0.25f} * (0.7f + 0.4f * n);
        // Battlements.
        if (v > 0.3f && v <= 0.36f && std::fmod(u * 10, 1.0f) < 0.55f) c = Vec3{0.3f, 0.27f, 0.25f} * (0.7f + 0.4f * n);
        // Gate opening with an arched top, glowing.
        float gx = std::fabs(u - 0.5f);
        bool inGate = v > 0.52f && gx < 0.16f;
        float ax = gx / 0.16f;
        // A half ellipse on top of the rectangle: the opening starts at v = 0.42 in the middle and
        // 0.52 at the sides. The max keeps sqrt from a negative argument where ax exceeds 1.
        if (v > 0.52f - 0.1f * std::sqrt(std::max(0.0f, 1 - ax * ax)) && gx < 0.16f) inGate = true;
        if (inGate) {
          Vec3 glow = Lerp(Vec3{1.0f, 0.85f, 0.4f}, Vec3{0.9f, 0.35f, 0.05f}, Smooth(0.45f, 0.95f, v));
          // Two leaves, slightly open, dark wood.
          bool leaf = gx > 0.04f && gx < 0.15f;
          c = leaf ? Vec3{0.28f, 0.16f, 0.08f} * (0.8f + 0.3f * n) : glow;
        }
        // Two braziers with flames.
        for (float fx : {0.24f, 0.76f}) {
          float fdx = (u - fx) / 0.05f, fdy = (v - 0.47f) / 0.11f;
          // v grows downwards, so the smaller factor stretches the flame upwards, to about v =
          // 0.31, and the larger one cuts it off near 0.55.
          float flame = fdx * fdx + fdy * fdy * (fdy < 0 ? 0.5f : 2.0f);
          if (flame < 1) c = Lerp(Vec3{1, 0.95f, 0.6f}, Vec3{1, 0.45f, 0.05f}, flame);
          if (std::fabs(u - fx) < 0.045f && v > 0.52f && v < 0.56f) c = Vec3{0.1f, 0.1f, 0.1f};
        }
        float rim = Smooth(0.43f, 0.49f, r);
        c = Lerp(c, Vec3{0.75f, 0.35f, 0.08f}, rim * 0.9f);
        // Alpha climbs from 0 at the circle to 1 two enlarged pixels inside it, half a pixel at
        // final size.
        p = {c.x, c.y, c.z, Clamp01((0.49f - r) * S * 0.5f)};
      }
      big.At(x, y) = p;
    }
  return big.Resized(size, size);
}

}  // namespace skv::content::ui
