// Tangent-space DOT3 normal maps for the bump path, shared by the scenery and the army.
#pragma once

#include "tools/content/core/image.h"

namespace skv::content {

// Normal map from a height field (in r): rgb = normal / 2 + 0.5, alpha = gloss scaled by the
// height's local brightness. Tiles when the height field does.
Image NormalMap(const Image& height, float strength, float gloss);

// A colour picture's luminance as a height field (in r), for surfaces without one of their own.
Image LuminanceHeight(const Image& colour);

}  // namespace skv::content
