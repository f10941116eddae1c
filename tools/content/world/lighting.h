// Baked lighting for the world: what the light maps hold. The saver draws the scenery with the
// light map on the second stage, modulated four times, so a light map texel of 64 leaves the
// colour map as it is; the baker stores a quarter of the light computed here.
#pragma once

#include <functional>
#include <string>

#include "tools/content/core/image.h"
#include "tools/content/core/mesh.h"

namespace skv::content::world {

// Light arriving at a surface point with normal n (1 = the colour map's own brightness).
Vec3 SceneLight(Vec3 p, Vec3 n);

// The least light a baked texel holds (in light units, before the quarter): the glow of lava and
// fire fills every corner of the canyon, and a texel of zero would draw its surface pure black.
constexpr Vec3 kLightFloor{0.4f, 0.36f, 0.33f};

using LightFn = std::function<Vec3(Vec3 p, Vec3 n)>;

// Packs every patch of the model into one light-map atlas of size x size, sets every vertex's
// second texture coordinates, names the atlas as the second map of every material, and returns
// the baked picture.
Image BakeLightMap(Model& model, const std::string& mapName, int size, const LightFn& light);

}  // namespace skv::content::world
