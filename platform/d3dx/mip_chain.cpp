// Image resampling for texture levels.
#include "platform/d3dx/mip_chain.h"

#include <stb_image_resize.h>

namespace skv::d3dx {

RgbaImage Resize(const RgbaImage& image, UINT width, UINT height) {
  if (image.width == width && image.height == height) return image;
  RgbaImage out{width, height, std::vector<BYTE>(static_cast<size_t>(width) * height * 4)};
  stbir_resize_uint8(image.rgba.data(), static_cast<int>(image.width), static_cast<int>(image.height), 0,
                     out.rgba.data(), static_cast<int>(width), static_cast<int>(height), 0, 4);
  return out;
}

RgbaImage HalveImage(const RgbaImage& image) {
  const UINT w = image.width > 1 ? image.width / 2 : 1;
  const UINT h = image.height > 1 ? image.height / 2 : 1;
  const UINT sx = image.width > 1 ? 2 : 1, sy = image.height > 1 ? 2 : 1;
  RgbaImage out{w, h, std::vector<BYTE>(static_cast<size_t>(w) * h * 4)};
  for (UINT y = 0; y < h; ++y) {
    for (UINT x = 0; x < w; ++x) {
      for (UINT c = 0; c < 4; ++c) {
        UINT sum = 0;
        for (UINT dy = 0; dy < sy; ++dy)
          for (UINT dx = 0; dx < sx; ++dx)
            sum += image.rgba[((static_cast<size_t>(y) * sy + dy) * image.width + x * sx + dx) * 4 + c];
        const UINT count = sx * sy;
        out.rgba[(static_cast<size_t>(y) * w + x) * 4 + c] = static_cast<BYTE>((sum + count / 2) / count);
      }
    }
  }
  return out;
}

}  // namespace skv::d3dx
