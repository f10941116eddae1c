/*
 * Holds float pictures, with sampling, blending, pasting and resizing, and turns them into file
 * bytes. Channels stay float until an encoder converts them through To8, which clamps and rounds,
 * so intermediate values may leave the 0 to 1 range. JPEG, BMP and PNG go through stb, whose
 * output Collect gathers in a vector, while TGA and icon bytes are laid out here by hand.
 * WriteFile then puts any of these results on disk.
 */
#include "tools/content/core/image.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace skv::content {

Image::Image(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

// Pixel centres lie at half steps, hence the 0.5 offset. In a picture 4 wide, u = 0 gives x =
// -0.5, an even mix of pixel 3 and pixel 0, so a tiling picture has no seam.
Rgba Image::Sample(float u, float v) const {
  float x = u * width_ - 0.5f, y = v * height_ - 0.5f;
  float fx = std::floor(x), fy = std::floor(y);
  int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  float tx = x - fx, ty = y - fy;
  // The remainder of a negative number is negative in C++, so it is moved up by n: -1 in a width
  // of 4 becomes 3.
  auto wrap = [](int i, int n) {
    int m = i % n;
    return m < 0 ? m + n : m;
  };
  const Rgba& a = At(wrap(x0, width_), wrap(y0, height_));
  const Rgba& b = At(wrap(x0 + 1, width_), wrap(y0, height_));
  const Rgba& c = At(wrap(x0, width_), wrap(y0 + 1, height_));
  const Rgba& d = At(wrap(x0 + 1, width_), wrap(y0 + 1, height_));
  auto mix = [&](float pa, float pb, float pc, float pd) { return Lerp(Lerp(pa, pb, tx), Lerp(pc, pd, tx), ty); };
  return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)};
}

// The colour moves towards c by cover times c.a, whatever alpha the pixel had. Alpha itself builds
// up: 0.5 covered by 0.5 becomes 0.75, and it does not fall.
void Image::Blend(int x, int y, Rgba c, float cover) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  float k = Clamp01(cover * c.a);
  Rgba& p = At(x, y);
  p.r = Lerp(p.r, c.r, k);
  p.g = Lerp(p.g, c.g, k);
  p.b = Lerp(p.b, c.b, k);
  p.a = p.a + (1 - p.a) * k;
}

// Pixels are replaced whole, alpha included, with no blending.
void Image::Paste(const Image& src, int x, int y) {
  for (int j = 0; j < src.height_; ++j)
    for (int i = 0; i < src.width_; ++i) {
      int tx = x + i, ty = y + j;
      if (tx >= 0 && ty >= 0 && tx < width_ && ty < height_) At(tx, ty) = src.At(i, j);
    }
}

Image Image::Resized(int width, int height) const {
  Image out(width, height);
  for (int y = 0; y < height; ++y) {
    // Integer edges make neighbouring boxes meet without gaps or overlap: 5 rows into 2 gives rows
    // 0-1 and 2-4. When enlarging, both edges can coincide, and the max keeps one source row in
    // the box so the average never divides by zero.
    int y0 = y * height_ / height, y1 = std::max(y0 + 1, (y + 1) * height_ / height);
    for (int x = 0; x < width; ++x) {
      int x0 = x * width_ / width, x1 = std::max(x0 + 1, (x + 1) * width_ / width);
      Rgba sum{0, 0, 0, 0};
      for (int j = y0; j < y1; ++j)
        for (int i = x0; i < x1; ++i) {
          const Rgba& p = At(i, j);
          sum.r += p.r;
          sum.g += p.g;
          sum.b += p.b;
          sum.a += p.a;
        }
      float n = static_cast<float>((x1 - x0) * (y1 - y0));
      out.At(x, y) = {sum.r / n, sum.g / n, sum.b / n, sum.a / n};
    }
  }
  return out;
}

namespace {
// Rounds to the nearest step, so 0.5 becomes 128 and 1 becomes 255.
uint8_t To8(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

// The stb writers hand over their output in several pieces, so each call appends to the vector
// passed as context.
void Collect(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  auto* bytes = static_cast<uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// Low byte first, as the TGA and icon formats require, whatever the byte order of the machine.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
}  // namespace

std::vector<uint8_t> Image::ToRgba8() const {
  std::vector<uint8_t> out;
  out.reserve(pixels_.size() * 4);
  for (const Rgba& p : pixels_) {
    out.push_back(To8(p.r));
    out.push_back(To8(p.g));
    out.push_back(To8(p.b));
    out.push_back(To8(p.a));
  }
  return out;
}

std::vector<uint8_t> Image::ToRgb8() const {
  std::vector<uint8_t> out;
  out.reserve(pixels_.size() * 3);
  for (const Rgba& p : pixels_) {
    out.push_back(To8(p.r));
    out.push_back(To8(p.g));
    out.push_back(To8(p.b));
  }
  return out;
}

// Alpha is dropped, not blended in, so transparent pixels show their stored colour.
std::vector<uint8_t> EncodeJpeg(const Image& image, int quality) {
  std::vector<uint8_t> out;
  std::vector<uint8_t> rgb = image.ToRgb8();
  stbi_write_jpg_to_func(Collect, &out, image.Width(), image.Height(), 3, rgb.data(), quality);
  return out;
}

std::vector<uint8_t> EncodeTga32(const Image& image) {
  // Written by hand rather than through stb so that the header (origin top-left, 8 alpha bits)
  // is exactly what the texture loader expects.
  std::vector<uint8_t> out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // The 12 bytes above, the two sizes, the depth and the descriptor make up the 18-byte header.
  // The pixels follow directly, as blue, green, red, alpha.
  Put16(out, static_cast<uint32_t>(image.Width()));
  Put16(out, static_cast<uint32_t>(image.Height()));
  out.push_back(32);
  out.push_back(0x28);  // 8 attribute bits, top-left origin
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      const Rgba& p = image.At(x, y);
      out.push_back(To8(p.b));
      out.push_back(To8(p.g));
      out.push_back(To8(p.r));
      out.push_back(To8(p.a));
    }
  return out;
}

std::vector<uint8_t> EncodeBmp24(const Image& image) {
  std::vector<uint8_t> out;
  std::vector<uint8_t> rgb = image.ToRgb8();
  stbi_write_bmp_to_func(Collect, &out, image.Width(), image.Height(), 3, rgb.data());
  return out;
}

std::vector<uint8_t> EncodePng(const Image& image) {
  std::vector<uint8_t> out;
  std::vector<uint8_t> rgba = image.ToRgba8();
  // The last argument is the row stride in bytes, four per pixel with no padding.
  stbi_write_png_to_func(Collect, &out, image.Width(), image.Height(), 4, rgba.data(), image.Width() * 4);
  return out;
}

// Builds the picture blocks first, because each directory entry needs the size of its block and
// the offset where it starts.
std::vector<uint8_t> EncodeIco(const std::vector<Image>& sizes) {
  std::vector<std::vector<uint8_t>> dibs;
  for (const Image& im : sizes) {
    int w = im.Width(), h = im.Height();
    std::vector<uint8_t> dib;
    Put32(dib, 40);
    Put32(dib, static_cast<uint32_t>(w));
    // The header height covers both bitmaps: a 32 x 32 picture is stored as 64 rows.
    Put32(dib, static_cast<uint32_t>(h * 2));  // colour rows plus mask rows
    Put16(dib, 1);
    Put16(dib, 32);
    for (int i = 0; i < 6; ++i) Put32(dib, 0);
    // Rows run bottom to top, as a positive bitmap height implies; the mask below must follow the
    // same order.
    for (int y = h - 1; y >= 0; --y)
      for (int x = 0; x < w; ++x) {
        const Rgba& p = im.At(x, y);
        dib.push_back(To8(p.b));
        dib.push_back(To8(p.g));
        dib.push_back(To8(p.r));
        dib.push_back(To8(p.a));
      }
    // Mask rows hold one bit per pixel, padded to a multiple of 4 bytes: width 16 takes 4 bytes,
    // width 48 takes 8.
    int maskStride = ((w + 31) / 32) * 4;
    for (int y = h - 1; y >= 0; --y) {
      std::vector<uint8_t> row(static_cast<size_t>(maskStride), 0);
      // A set bit marks a transparent pixel, with the leftmost pixel in the highest bit. Alpha
      // below one half counts as transparent here.
      for (int x = 0; x < w; ++x)
        if (im.At(x, y).a < 0.5f) row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
      dib.insert(dib.end(), row.begin(), row.end());
    }
    dibs.push_back(std::move(dib));
  }
  std::vector<uint8_t> out;
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, static_cast<uint32_t>(sizes.size()));
  // Picture data begins after the 6-byte header and a 16-byte entry per picture, so three pictures
  // start at 54.
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i) {
    int w = sizes[i].Width(), h = sizes[i].Height();
    // The size field is one byte, and the format reads 0 as 256.
    out.push_back(static_cast<uint8_t>(w >= 256 ? 0 : w));
    out.push_back(static_cast<uint8_t>(h >= 256 ? 0 : h));
    out.push_back(0);
    out.push_back(0);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, static_cast<uint32_t>(dibs[i].size()));
    Put32(out, offset);
    offset += static_cast<uint32_t>(dibs[i].size());
  }
  for (const auto& d : dibs) out.insert(out.end(), d.begin(), d.end());
  return out;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::path p(path);
  // A bare file name has no parent folder, so there is nothing to create.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  if (!f) throw std::runtime_error("cannot write " + path);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!f) throw std::runtime_error("cannot write " + path);
}

}  // namespace skv::content
