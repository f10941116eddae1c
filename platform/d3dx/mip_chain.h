// Resampling of 8-bit RGBA images: to an asked size, and halving for the next mip level.
#pragma once
#include <vector>

#include "platform/d3d8.h"

namespace skv::d3dx {

struct RgbaImage {
  UINT width = 0;
  UINT height = 0;
  std::vector<BYTE> rgba;  // width * height * 4
};

// The image at another size (filtered); the same image when the size already matches.
RgbaImage Resize(const RgbaImage& image, UINT width, UINT height);

// The next mip level: each texel the box-filtered average of the 2 x 2 (or 2 x 1 / 1 x 2 once a
// side is 1) texels above it, rounded to nearest.
RgbaImage HalveImage(const RgbaImage& image);

}  // namespace skv::d3dx
