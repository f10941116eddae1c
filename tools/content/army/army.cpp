#include "tools/content/army/army.h"

#include "tools/content/army/beasts.h"
#include "tools/content/army/orcs.h"

namespace skv::content::army {

std::vector<const Rig*> ArmyContent::Troops() const {
  std::vector<const Rig*> t;
  for (const Rig& o : orcs) t.push_back(&o);
  for (const Rig* r : {&flag, &tower, &troll, &beast, &wagon, &ballista, &drums}) t.push_back(r);
  return t;
}

ArmyContent BuildArmy() {
  ArmyContent a;
  for (int k = 0; k < 8; ++k) a.orcs[static_cast<size_t>(k)] = BuildOrc(k);
  a.flag = BuildOrcFlag();
  a.drums = BuildOrcDrums();
  a.troll = BuildCaveTroll();
  a.beast = BuildBeast();
  a.tower = BuildSiegeTower();
  a.wagon = BuildWagon();
  a.ballista = BuildBallista();
  a.wheel = BuildWheel();
  for (int s = 0; s < kShields; ++s) a.shields[static_cast<size_t>(s)] = BuildShield(s);
  for (int w = 0; w < kWeapons; ++w) a.weapons[static_cast<size_t>(w)] = BuildWeapon(w);
  for (int k = 0; k < 8; ++k) a.fits[static_cast<size_t>(k)] = FitsFor(k, a.shields, a.weapons);
  a.textures = ArmyTextures();
  return a;
}

}  // namespace skv::content::army
