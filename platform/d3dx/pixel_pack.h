// Packing 8-bit RGBA images into Direct3D 8 texture formats: 32-bit, 24-bit, 16-bit, luminance,
// alpha and DXT1-5 (through stb_dxt).
#pragma once
#include "platform/d3d8.h"

namespace skv::d3dx {

// Where a luminance format takes its value from: the first (red) channel, as generated textures
// expect, or the weighted brightness of the colour, as for images.
enum class LuminanceFrom { Red, Brightness };

bool CanPack(D3DFORMAT format);

// Writes a width x height image (rows of r, g, b, a bytes, tightly packed) into memory of the
// given format whose rows (rows of 4 x 4 blocks for DXT) are `pitch` bytes apart. Returns false
// for a format it cannot write.
bool PackImage(const BYTE* rgba, UINT width, UINT height, D3DFORMAT format, BYTE* dest, INT pitch,
               LuminanceFrom luminance);

}  // namespace skv::d3dx
