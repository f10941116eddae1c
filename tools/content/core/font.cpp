/*
 * Loads a TrueType font into memory and draws single lines of text with stb_truetype. The
 * constructor reads the file and prepares the font data, which both measuring and drawing then
 * use. Render asks Width for its canvas size, so the two must advance and kern the pen in the same
 * way or the text would be clipped.
 */
#include "tools/content/core/font.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace skv::content {

Font::Font(const std::string& fileName) : info_(new stbtt_fontinfo) {
  std::string path = "/usr/share/fonts/truetype/dejavu/" + fileName;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("font missing: " + path + " (install fonts-dejavu-core)");
  // The bytes stay in data_ for the life of the object, because stb_truetype keeps a pointer into
  // them instead of copying.
  data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!stbtt_InitFont(static_cast<stbtt_fontinfo*>(info_), data_.data(), 0))
    throw std::runtime_error("cannot read font " + path);
}

// The cast gives delete the real type, since deleting through a void pointer is undefined.
Font::~Font() { delete static_cast<stbtt_fontinfo*>(info_); }

float Font::Width(const std::string& text, float pixelHeight) const {
  auto* info = static_cast<stbtt_fontinfo*>(info_);
  float scale = stbtt_ScaleForPixelHeight(info, pixelHeight);
  float x = 0;
  // Each byte is taken as one code point from 0 to 255, so multi-byte UTF-8 sequences are not
  // decoded.
  for (size_t i = 0; i < text.size(); ++i) {
    int advance, lsb;
    stbtt_GetCodepointHMetrics(info, static_cast<unsigned char>(text[i]), &advance, &lsb);
    x += advance * scale;
    if (i + 1 < text.size())
      x += scale * stbtt_GetCodepointKernAdvance(info, static_cast<unsigned char>(text[i]),
                                                 static_cast<unsigned char>(text[i + 1]));
  }
  return x;
}

Image Font::Render(const std::string& text, float pixelHeight, int margin) const {
  auto* info = static_cast<stbtt_fontinfo*>(info_);
  float scale = stbtt_ScaleForPixelHeight(info, pixelHeight);
  int ascent, descent, gap;
  stbtt_GetFontVMetrics(info, &ascent, &descent, &gap);
  int baseline = static_cast<int>(std::ceil(ascent * scale));
  // The 4 extra pixels leave room for ink that reaches past the pen advance. A text 50.2 pixels
  // wide with margin 3 gives 51 + 6 + 4 = 61.
  int width = static_cast<int>(std::ceil(Width(text, pixelHeight))) + 2 * margin + 4;
  int height = static_cast<int>(std::ceil((ascent - descent) * scale)) + 2 * margin;
  Image out(width, height, {1, 1, 1, 0});
  float x = static_cast<float>(margin);
  for (size_t i = 0; i < text.size(); ++i) {
    int cp = static_cast<unsigned char>(text[i]);
    int advance, lsb;
    stbtt_GetCodepointHMetrics(info, cp, &advance, &lsb);
    // The fraction of the pen position goes to the rasteriser, so glyphs keep their exact spacing
    // instead of snapping to whole pixels.
    float shift = x - std::floor(x);
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBoxSubpixel(info, cp, scale, scale, shift, 0, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0) {
      std::vector<unsigned char> bmp(static_cast<size_t>(w) * h);
      stbtt_MakeCodepointBitmapSubpixel(info, bmp.data(), w, h, w, scale, scale, shift, 0, cp);
      for (int y = 0; y < h; ++y)
        for (int xx = 0; xx < w; ++xx) {
          // y0 counts from the baseline and is negative above it, so adding the baseline row puts
          // the glyph in picture rows.
          int px = static_cast<int>(std::floor(x)) + x0 + xx, py = margin + baseline + y0 + y;
          if (px < 0 || py < 0 || px >= width || py >= height) continue;
          float a = bmp[static_cast<size_t>(y) * w + xx] / 255.0f;
          // Neighbouring glyph boxes can overlap after kerning. Taking the larger coverage keeps
          // an empty corner of one from erasing the ink of the other.
          out.At(px, py).a = std::max(out.At(px, py).a, a);
        }
    }
    x += advance * scale;
    if (i + 1 < text.size())
      x += scale * stbtt_GetCodepointKernAdvance(info, cp, static_cast<unsigned char>(text[i + 1]));
  }
  return out;
}

}  // namespace skv::content
