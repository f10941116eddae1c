// Everything the army generator makes, built in memory: the troop models with their clips, the
// wheel, the equipment, the fit table and the textures.
#pragma once
#include <array>
#include <vector>

#include "tools/content/army/gear.h"
#include "tools/content/army/rig.h"
#include "tools/content/army/textures.h"

namespace skv::content::army {

struct ArmyContent {
  std::array<Rig, 8> orcs;
  Rig flag, drums, troll, beast, tower, wagon, ballista, wheel;
  std::array<Gear, kShields> shields;
  std::array<Gear, kWeapons> weapons;
  std::array<KindFits, 8> fits;
  std::vector<ArmyTexture> textures;
  // Every troop model in the scene's kind order 0-14.
  std::vector<const Rig*> Troops() const;
};

ArmyContent BuildArmy();

}  // namespace skv::content::army
