// Texels repacked to RGBA8 for WebGL read as the native device samples them: channel order, the
// X formats' opaque alpha, the luminance and alpha formats' mapping, 4-, 5- and 6-bit channels at
// full range; and read backs packed into the format return what was written.
#include "platform/gl/gl_pixel_repack.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace skv::gl::testing {
namespace {

struct ExpandCase {
  D3DFORMAT format;
  std::vector<uint8_t> texel;  // little-endian, as Direct3D lays it out
  std::array<uint8_t, 4> rgba;
};

TEST(PixelRepackTest, ExpandsEachFormatAsItSamples) {
  const ExpandCase cases[] = {
      {D3DFMT_A8R8G8B8, {0x30, 0x20, 0x10, 0x80}, {0x10, 0x20, 0x30, 0x80}},
      {D3DFMT_X8R8G8B8, {0x30, 0x20, 0x10, 0x00}, {0x10, 0x20, 0x30, 0xFF}},
      {D3DFMT_R5G6B5, {0x00, 0xF8}, {0xFF, 0x00, 0x00, 0xFF}},
      {D3DFMT_R5G6B5, {0xE0, 0x07}, {0x00, 0xFF, 0x00, 0xFF}},
      {D3DFMT_R5G6B5, {0x1F, 0x00}, {0x00, 0x00, 0xFF, 0xFF}},
      {D3DFMT_A1R5G5B5, {0x1F, 0x00}, {0x00, 0x00, 0xFF, 0x00}},
      {D3DFMT_A1R5G5B5, {0x00, 0xFC}, {0xFF, 0x00, 0x00, 0xFF}},
      {D3DFMT_X1R5G5B5, {0xE0, 0x03}, {0x00, 0xFF, 0x00, 0xFF}},
      {D3DFMT_A4R4G4B4, {0x21, 0xF8}, {0x88, 0x22, 0x11, 0xFF}},
      {D3DFMT_L8, {0x40}, {0x40, 0x40, 0x40, 0xFF}},
      {D3DFMT_A8L8, {0x40, 0x90}, {0x40, 0x40, 0x40, 0x90}},
      {D3DFMT_A8, {0x90}, {0x00, 0x00, 0x00, 0x90}},
  };
  for (const ExpandCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "format " << c.format);
    ASSERT_TRUE(CanRepack(c.format));
    std::array<uint8_t, 4> rgba{};
    ExpandToRgba8(c.format, c.texel.data(), static_cast<uint32_t>(c.texel.size()), 1, 1, rgba.data());
    EXPECT_EQ(rgba, c.rgba);
  }
}

TEST(PixelRepackTest, CompressedAndUnknownFormatsAreNotRepacked) {
  for (D3DFORMAT format : {D3DFMT_DXT1, D3DFMT_DXT5, D3DFMT_D24S8, D3DFMT_UNKNOWN}) EXPECT_FALSE(CanRepack(format));
}

// Rows of a locked rectangle lie a pitch apart, wider than the texels they hold.
TEST(PixelRepackTest, HonoursTheSourcePitch) {
  const uint8_t rows[] = {1, 2, 0xEE, 0xEE, 3, 4, 0xEE, 0xEE};
  uint8_t rgba[16] = {};
  ExpandToRgba8(D3DFMT_L8, rows, 4, 2, 2, rgba);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rgba[i * 4], i + 1) << i;
}

TEST(PixelRepackTest, ReadBackOfEveryTargetFormatReturnsWhatWasWritten) {
  struct RoundTrip {
    D3DFORMAT format;
    std::vector<uint8_t> texels;
  };
  const RoundTrip cases[] = {
      {D3DFMT_A8R8G8B8, {1, 2, 3, 4, 250, 251, 252, 253}},
      {D3DFMT_R5G6B5, {0x34, 0x12, 0xCD, 0xAB}},
      {D3DFMT_A1R5G5B5, {0x34, 0x92, 0xCD, 0x2B}},
      {D3DFMT_A4R4G4B4, {0x34, 0x12, 0xCD, 0xAB}},
      {D3DFMT_A8L8, {7, 200, 9, 100}},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(::testing::Message() << "format " << c.format);
    std::vector<uint8_t> rgba(8);
    ExpandToRgba8(c.format, c.texels.data(), static_cast<uint32_t>(c.texels.size()), 2, 1, rgba.data());
    std::vector<uint8_t> back(c.texels.size());
    PackFromRgba8(c.format, rgba.data(), 2, 1, back.data(), static_cast<uint32_t>(back.size()));
    EXPECT_EQ(back, c.texels);
  }
}

}  // namespace
}  // namespace skv::gl::testing
