// Image resampling for texture levels.
#include "platform/d3dx/mip_chain.h"

#include <stb_image_resize.h>

namespace skv::d3dx {

// Resizes RGBA images, through stb for arbitrary sizes and with its own 2 x 2 box filter for mip
// levels. Both functions return a new image and leave the source unchanged.
RgbaImage Resize(const RgbaImage& image, UINT width, UINT height) {
  if (image.width == width && image.height == height) return image;
  RgbaImage out{width, height, std::vector<BYTE>(static_cast<size_t>(width) * height * 4)};
  // The zero strides tell stb that rows are tightly packed.
  stbir_resize_uint8(image.rgba.data(), static_cast<int>(image.width), static_cast<int>(image.height), 0,
                     out.rgba.data(), static_cast<int>(width), static_cast<int>(height), 0, 4);
  return out;
}

RgbaImage HalveImage(const RgbaImage& image) {
  // Odd sizes round down, so a width of 5 gives 2 and the last column is not sampled. A 1 x 1
  // image yields 1 x 1 again, so the caller must end the chain.
  const UINT w = image.width > 1 ? image.width / 2 : 1;
  const UINT h = image.height > 1 ? image.height / 2 : 1;
  const UINT sx = image.width > 1 ? 2 : 1, sy = image.height > 1 ? 2 : 1;
  RgbaImage out{w, h, std::vector<BYTE>(static_cast<size_t>(w) * h * 4)};
  if (sx == 2 && sy == 2) {
    // The usual case, without the general loop's divisions: (sum + 2) / 4 of each 2 x 2 square.
    const size_t row = static_cast<size_t>(image.width) * 4;
    for (UINT y = 0; y < h; ++y) {
      const BYTE* top = &image.rgba[static_cast<size_t>(y) * 2 * row];
      const BYTE* bottom = top + row;
      BYTE* dest = &out.rgba[static_cast<size_t>(y) * w * 4];
      for (size_t i = 0; i < static_cast<size_t>(w) * 4; ++i) {
        // Maps a byte to the same channel of the left source texel: i = 5 gives 9, the green of
        // texel 2.
        const size_t a = (i / 4) * 8 + i % 4;
        dest[i] = static_cast<BYTE>((top[a] + top[a + 4] + bottom[a] + bottom[a + 4] + 2) >> 2);
      }
    }
    return out;
  }
  for (UINT y = 0; y < h; ++y) {
    for (UINT x = 0; x < w; ++x) {
      for (UINT c = 0; c < 4; ++c) {
        UINT sum = 0;
        for (UINT dy = 0; dy < sy; ++dy)
          for (UINT dx = 0; dx < sx; ++dx)
            sum += image.rgba[((static_cast<size_t>(y) * sy + dy) * image.width + x * sx + dx) * 4 + c];
        const UINT count = sx * sy;
        // Half the count is added to round to nearest: 1 and 2 average to 2.
        out.rgba[(static_cast<size_t>(y) * w + x) * 4 + c] = static_cast<BYTE>((sum + count / 2) / count);
      }
    }
  }
  return out;
}

}  // namespace skv::d3dx
