// Writers for the test image files.
#include "platform/d3dx/tests/image_fixtures.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace skv::test {

namespace {

// Appends the low 16 bits of v, low byte first, as both file formats expect; higher bits are
// dropped. Put32 relies on this order: 0x12345678 goes out as 78 56 34 12.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}

}  // namespace

std::vector<uint8_t> MakeBmp24(int width, int height, const std::vector<uint8_t>& rgba) {
  // BMP rows are padded to a multiple of four bytes: a width of 2 needs 6 bytes and takes 8.
  const int rowBytes = (width * 3 + 3) & ~3;
  std::vector<uint8_t> out{'B', 'M'};
  Put32(out, 54 + rowBytes * height);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);  // BITMAPINFOHEADER
  Put32(out, static_cast<uint32_t>(width));
  Put32(out, static_cast<uint32_t>(height));  // positive: bottom row first
  Put16(out, 1);
  Put16(out, 24);
  // These 24 zero bytes complete the 40-byte info header, leaving compression off and the palette
  // counts at zero. Pixels must start right after them, at offset 54.
  for (int i = 0; i < 6; ++i) Put32(out, 0);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &rgba[(y * width + x) * 4];
      // Pixels are stored blue, green, red; alpha is dropped.
      out.insert(out.end(), {p[2], p[1], p[0]});
    }
    out.resize(out.size() + (rowBytes - width * 3), 0);
  }
  return out;
}

std::vector<uint8_t> MakeTga32(int width, int height, const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> out{0, 0, 2};  // no id, no colour map, uncompressed true colour
  // Zeroes the colour map description and the image origin, so that width lands at byte 12.
  out.resize(12, 0);
  Put16(out, static_cast<uint32_t>(width));
  Put16(out, static_cast<uint32_t>(height));
  out.push_back(32);
  out.push_back(0x28);  // top row first, 8 alpha bits
  for (int i = 0; i < width * height; ++i) {
    const uint8_t* p = &rgba[i * 4];
    out.insert(out.end(), {p[2], p[1], p[0], p[3]});
  }
  return out;
}

std::vector<uint8_t> MakeJpeg(int width, int height, const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> out;
  // The writer may hand over its output in several pieces, so the callback appends each one to the
  // vector passed as context.
  stbi_write_jpg_to_func(
      [](void* context, void* data, int size) {
        auto* bytes = static_cast<const uint8_t*>(data);
        static_cast<std::vector<uint8_t>*>(context)->insert(static_cast<std::vector<uint8_t>*>(context)->end(), bytes,
                                                            bytes + size);
      },
      &out, width, height, 4, rgba.data(), 100);
  return out;
}

}  // namespace skv::test
