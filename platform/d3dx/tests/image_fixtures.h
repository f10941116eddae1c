// Small image files made in memory for the texture tests: uncompressed BMP and TGA written here,
// baseline JPEG through stb_image_write.
#pragma once
#include <cstdint>
#include <vector>

namespace skv::test {

// Pixels are r, g, b, a bytes, top row first.
std::vector<uint8_t> MakeBmp24(int width, int height, const std::vector<uint8_t>& rgba);
std::vector<uint8_t> MakeTga32(int width, int height, const std::vector<uint8_t>& rgba);
std::vector<uint8_t> MakeJpeg(int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace skv::test
