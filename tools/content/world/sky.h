// The sky: smoky dark red-brown near the horizon, fading to near black overhead, lit from below
// by the fires of the land. SkyColour is a function of direction, so the six faces of the sky
// box, computed from the box's own corner layout, meet without seams.
#pragma once

#include <string>

#include "tools/content/core/image.h"

namespace skv::content::world {

Rgba SkyColour(Vec3 direction);

// The six faces in the order down, up, back, left, right, front, with their file names.
struct SkyFace {
  std::string fileName;
  Image picture;
};
std::vector<SkyFace> SkyFaces(int size);

}  // namespace skv::content::world
