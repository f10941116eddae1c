/*
 * Checks the conversion of raw surface pixels to packed three-byte RGB. Small hand-written
 * surfaces go through ConvertToRgb and the bytes that come out are compared, for 32-bit and 16-bit
 * layouts. A format it cannot read must make it return false.
 */
#include "host/pixel_convert.h"

#include <gtest/gtest.h>

#include <cstring>

namespace skv {

namespace {

TEST(PixelConvertTest, ThirtyTwoBitRowsHonourThePitch) {
  // 2 x 2 pixels, B G R A in memory, rows 12 bytes apart.
  const std::uint8_t pixels[24] = {0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 9, 9, 9, 9,
                                   0xFF, 0x00, 0x00, 0x00, 0x10, 0x20, 0x30, 0xFF, 9, 9, 9, 9};
  std::uint8_t rgb[12] = {};
  ASSERT_TRUE(ConvertToRgb(pixels, 12, 2, 2, D3DFMT_X8R8G8B8, rgb));
  // The fourth byte of a pixel is dropped and the order reversed, so 10 20 30 becomes 30 20 10.
  // The 9s are row padding: ignoring the pitch would bring them into the second row.
  const std::uint8_t expected[12] = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0x30, 0x20, 0x10};
  EXPECT_EQ(std::memcmp(rgb, expected, sizeof rgb), 0);
}

TEST(PixelConvertTest, SixteenBitFormatsExpandToFullRange) {
  struct Case {
    D3DFORMAT format;
    std::uint16_t pixel;
    std::uint8_t r, g, b;
  };
  // A full 5-bit or 6-bit channel must reach 255, where a plain shift would stop at 248 or 252.
  // 0x83E0 also sets the alpha bit, which must not leak into red.
  const Case cases[] = {
      {D3DFMT_R5G6B5, 0xF800, 255, 0, 0},   {D3DFMT_R5G6B5, 0x07E0, 0, 255, 0},
      {D3DFMT_R5G6B5, 0x001F, 0, 0, 255},   {D3DFMT_R5G6B5, 0xFFFF, 255, 255, 255},
      {D3DFMT_X1R5G5B5, 0x7C00, 255, 0, 0}, {D3DFMT_A1R5G5B5, 0x83E0, 0, 255, 0},
  };
  for (const Case& c : cases) {
    std::uint8_t pixels[2];
    std::memcpy(pixels, &c.pixel, 2);
    std::uint8_t rgb[3] = {};
    ASSERT_TRUE(ConvertToRgb(pixels, 2, 1, 1, c.format, rgb));
    EXPECT_EQ(rgb[0], c.r);
    EXPECT_EQ(rgb[1], c.g);
    EXPECT_EQ(rgb[2], c.b);
  }
}

TEST(PixelConvertTest, UnknownFormatIsRefused) {
  const std::uint8_t pixels[4] = {};
  std::uint8_t rgb[3];
  EXPECT_FALSE(ConvertToRgb(pixels, 4, 1, 1, D3DFMT_DXT1, rgb));
}

}  // namespace

}  // namespace skv
