// Contact sheets for the previews: turntable renders of a model and labelled texture grids.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/content/core/raster.h"

namespace skv::content {

// Draws a short label with a small pixel font at (x, y), scaled up `scale` times.
void DrawLabel(Image& image, int x, int y, const std::string& text, Rgba colour, int scale = 2);

// The model seen from four sides (front -z, right +x, back +z, left -x, each a little from
// above), two by two, each cell `cell` pixels square, on a dark background.
Image Turntable(const Model& model, const TextureSet& textures, int cell);

// Thumbnails of pictures in a grid with their names; alpha shown over a checkerboard.
Image TextureGrid(const std::vector<std::pair<std::string, const Image*>>& pictures, int thumb, int columns);

}  // namespace skv::content
