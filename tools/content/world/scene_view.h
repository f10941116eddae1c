// Renders of the whole world as the saver's fixed-function path shows it, for the previews and
// the pictures that show the scene (loading screen, preview bitmap, dialog picture).
#pragma once

#include "tools/content/core/raster.h"
#include "tools/content/world/tracks.h"
#include "tools/content/world/world_content.h"

namespace skv::content::world {

// A camera preset as the scene gives it: position, yaw and pitch in degrees.
struct ViewPreset {
  Vec3 eye;
  float yaw, pitch;
};
extern const ViewPreset kCameraPresets[5];

TextureSet MakeTextureSet(const WorldContent& world);

// The world with the sky behind it, gates closed, fires burning, from a preset view.
Image RenderView(const WorldContent& world, const TextureSet& textures, const ViewPreset& view, int width, int height);

// The world from an eye towards a point.
Image RenderLookAt(const WorldContent& world, const TextureSet& textures, Vec3 eye, Vec3 at, int width, int height);

// The map seen straight from above, with every camera track drawn over it (track 0 in yellow,
// flights in rainbow colours, look-at points as dots) and the camera presets as white dots.
Image MapFromAbove(const WorldContent& world, const TextureSet& textures, const std::vector<Track>& tracks, int size);

}  // namespace skv::content::world
