// Tangent-space DOT3 normal maps for the bump path, shared by the scenery and the army.
#pragma once

#include "tools/content/core/image.h"

namespace skv::content {

// Normal map from a height field (in r): rgb = normal * length / 2 + 0.5, alpha = gloss scaled by
// the height's local brightness. Tiles when the height field does. The bump shader takes the
// diffuse term from the stored vector without normalising it, so a length below 1 dims the
// per-pixel diffuse light (its highlights keep their shape); it also makes the map less blue,
// which matters where the fixed-function path modulates the picture by it.
Image NormalMap(const Image& height, float strength, float gloss, float length = 1.0f);

// A colour picture's luminance as a height field (in r), for surfaces without one of their own.
Image LuminanceHeight(const Image& colour);

}  // namespace skv::content
