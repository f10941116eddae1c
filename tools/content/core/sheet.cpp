/*
 * Lays pictures out on contact sheets. Turntable renders the model with a fresh Renderer per side
 * and pastes in the shrunken results, while TextureGrid fits existing pictures into equal cells.
 * Both caption their cells through DrawLabel, whose static buffer means that labels must not be
 * drawn from two threads at once.
 */
#include "tools/content/core/sheet.h"

#include <algorithm>
#include <cmath>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

namespace skv::content {

void DrawLabel(Image& image, int x, int y, const std::string& text, Rgba colour, int scale) {
  static char buffer[60000];
  std::string copy = text;
  int quads = stb_easy_font_print(0, 0, copy.data(), nullptr, buffer, sizeof(buffer));
  // Each vertex: x, y, z floats and a 4-byte colour = 16 bytes; four vertices per quad.
  for (int q = 0; q < quads; ++q) {
    // Corners 0 and 2 of a quad are diagonally opposite, so they bound its rectangle.
    const float* v0 = reinterpret_cast<const float*>(buffer + q * 64);
    const float* v2 = reinterpret_cast<const float*>(buffer + q * 64 + 32);
    int x0 = static_cast<int>(v0[0]) * scale, y0 = static_cast<int>(v0[1]) * scale;
    int x1 = static_cast<int>(v2[0]) * scale, y1 = static_cast<int>(v2[1]) * scale;
    for (int py = y0; py < y1; ++py)
      for (int px = x0; px < x1; ++px) {
        // The shadow falls one pixel right and down. Going row by row, text drawn later covers the
        // shadow of earlier pixels.
        image.Blend(x + px + 1, y + py + 1, {0, 0, 0, 1}, 0.8f);
        image.Blend(x + px, y + py, colour, 1);
      }
  }
}

Image Turntable(const Model& model, const TextureSet& textures, int cell) {
  Vec3 lo, hi;
  model.Bounds(lo, hi);
  Vec3 centre = (lo + hi) * 0.5f;
  // Half the diagonal of the box encloses the model from every side; the minimum of 1 keeps the
  // eye away from the centre when the model has no extent.
  float radius = std::max(1.0f, Length(hi - lo) * 0.5f);
  const int ss = 2;  // supersampling
  Image sheet(cell * 2, cell * 2, {0.08f, 0.08f, 0.09f, 1});
  const char* names[4] = {"front", "right", "back", "left"};
  for (int i = 0; i < 4; ++i) {
    // Steps of 90 degrees put the eye at -z, +x, +z and -x, matching the order of names.
    float yaw = Radians(-90.0f + 90.0f * i);  // front looks from -z
    Vec3 dir{std::cos(yaw), 0.35f, std::sin(yaw)};
    Camera cam;
    cam.at = centre;
    cam.fovY = 35;
    // For 35 degrees, 1 / tan(17.5) is about 3.17, so the eye stands about 3.33 radii away with
    // the 5% margin.
    cam.eye = centre + Normalize(dir) * (radius / std::tan(Radians(cam.fovY / 2)) * 1.05f);
    Renderer r(cell * ss, cell * ss, cam);
    r.Clear({0.12f, 0.12f, 0.13f, 1});
    r.DrawModel(model, textures);
    Image small = r.Picture().Resized(cell, cell);
    DrawLabel(small, 6, 6, model.name + "  " + names[i], {1, 0.85f, 0.6f, 1});
    sheet.Paste(small, (i % 2) * cell, (i / 2) * cell);
  }
  return sheet;
}

Image TextureGrid(const std::vector<std::pair<std::string, const Image*>>& pictures, int thumb, int columns) {
  // Rounds up: 10 pictures in 4 columns give 13 / 4 = 3 rows. columns must not be 0.
  int rows = static_cast<int>((pictures.size() + static_cast<size_t>(columns) - 1) / static_cast<size_t>(columns));
  const int labelH = 22, gap = 6;
  Image sheet(columns * (thumb + gap) + gap, std::max(1, rows) * (thumb + labelH + gap) + gap, {0.1f, 0.1f, 0.11f, 1});
  for (size_t i = 0; i < pictures.size(); ++i) {
    int cx = gap + static_cast<int>(i % static_cast<size_t>(columns)) * (thumb + gap);
    int cy = gap + static_cast<int>(i / static_cast<size_t>(columns)) * (thumb + labelH + gap);
    const Image& src = *pictures[i].second;
    // Fit the picture into the square, keeping its aspect.
    float k = std::min(static_cast<float>(thumb) / src.Width(), static_cast<float>(thumb) / src.Height());
    int w = std::max(1, static_cast<int>(src.Width() * k)), h = std::max(1, static_cast<int>(src.Height() * k));
    // Only shrinking resamples. A smaller picture is enlarged by repeating pixels, so 32 pixels in
    // a 128 square become blocks of 4.
    Image fitted = k < 1 ? src.Resized(w, h) : Image(w, h);
    if (k >= 1)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) fitted.At(x, y) = src.At(x * src.Width() / w, y * src.Height() / h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        Rgba p = fitted.At(x, y);
        float check = ((x / 8 + y / 8) % 2) ? 0.35f : 0.22f;
        sheet.At(cx + x, cy + y) = {Lerp(check, p.r, p.a), Lerp(check, p.g, p.a), Lerp(check, p.b, p.a), 1};
      }
    DrawLabel(sheet, cx, cy + thumb + 4, pictures[i].first, {0.9f, 0.9f, 0.85f, 1}, 1);
  }
  return sheet;
}

}  // namespace skv::content
