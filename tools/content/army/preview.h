// Contact sheets of the army: turntables, animation strips, armed orcs, machines with their
// beasts. Placement follows the saver's rules for bodies, equipment and wheels.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "tools/content/army/army.h"
#include "tools/content/core/raster.h"

namespace skv::content::army {

TextureSet ArmyTextureSet(const ArmyContent& army);
Model Transformed(const Model& m, const Mat4& world);

Image TroopTurntable(const Rig& rig, const TextureSet& tex, int cell);
Image GearSheet(const ArmyContent& army, const TextureSet& tex, bool shields, int cell);
Image AnimationStrips(const ArmyContent& army, const TextureSet& tex, int cell);
Image ArmedOrcs(const ArmyContent& army, const TextureSet& tex, int cell);
Image Machines(const ArmyContent& army, const TextureSet& tex, int cell);

}  // namespace skv::content::army
