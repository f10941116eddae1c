// Back-buffer pixels to 8-bit RGB for the PNG recordings. The formats are the ones a saver back
// buffer can have: 32-bit (X8R8G8B8, A8R8G8B8) and 16-bit (R5G6B5, X1R5G5B5, A1R5G5B5).
#pragma once
#include <cstdint>

#include "platform/d3d8.h"

namespace skv {

// Converts a locked surface (rows `pitch` bytes apart) into tightly packed RGB. False for a format
// it does not know.
bool ConvertToRgb(const std::uint8_t* pixels, int pitch, int width, int height, D3DFORMAT format, std::uint8_t* rgb);

}  // namespace skv
