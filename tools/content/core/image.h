// An RGBA picture with float channels in [0, 1] and the writers for the file types the saver
// reads (JPEG, 32-bit TGA, 24-bit BMP, icon) plus PNG for the previews.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/core/vec.h"

namespace skv::content {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};

inline Rgba FromVec(Vec3 c, float a = 1) { return {c.x, c.y, c.z, a}; }
inline Vec3 ToVec(Rgba c) { return {c.r, c.g, c.b}; }

class Image {
 public:
  Image() = default;
  Image(int width, int height, Rgba fill = {});

  int Width() const { return width_; }
  int Height() const { return height_; }
  Rgba& At(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  const Rgba& At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  // Bilinear sample with wrap-around addressing; (u, v) in texture space, v down.
  Rgba Sample(float u, float v) const;
  // Alpha-blends `c` over the pixel (x, y) with coverage `cover`; ignores pixels outside.
  void Blend(int x, int y, Rgba c, float cover);
  // Copies `src` with its top-left corner at (x, y), clipped.
  void Paste(const Image& src, int x, int y);
  // Box-filtered copy at another size.
  Image Resized(int width, int height) const;

  // 8-bit channel data, row-major, top row first.
  std::vector<uint8_t> ToRgba8() const;
  std::vector<uint8_t> ToRgb8() const;

 private:
  int width_ = 0, height_ = 0;
  std::vector<Rgba> pixels_;
};

// Encoders return the file bytes; they are deterministic for a given picture.
std::vector<uint8_t> EncodeJpeg(const Image& image, int quality = 90);
std::vector<uint8_t> EncodeTga32(const Image& image);  // uncompressed, 32 bits with alpha
std::vector<uint8_t> EncodeBmp24(const Image& image);
std::vector<uint8_t> EncodePng(const Image& image);
// A Windows icon holding each picture (square, at most 256) as a 32-bit image with mask.
std::vector<uint8_t> EncodeIco(const std::vector<Image>& sizes);

// Writes bytes to a file, creating its folder; throws std::runtime_error on failure.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace skv::content
