/*
 * Builds the whole army in memory and returns it as one value. BuildArmy makes the troop models,
 * the wheel and the equipment, then derives each orc kind's fits from the finished shields and
 * weapons, and last gives the materials their normal maps. Troops lists the troop models for code
 * that walks them by kind.
 */
#include "tools/content/army/army.h"

#include "tools/content/army/beasts.h"
#include "tools/content/army/orcs.h"

namespace skv::content::army {

// The pointers lead into this object and are valid only while it lives in place. The wheel is left
// out.
std::vector<const Rig*> ArmyContent::Troops() const {
  std::vector<const Rig*> t;
  for (const Rig& o : orcs) t.push_back(&o);
  // The order sets the kind numbers, so flag is 8 and drums 14; it differs from the build order
  // below.
  for (const Rig* r : {&flag, &tower, &troll, &beast, &wagon, &ballista, &drums}) t.push_back(r);
  return t;
}

namespace {

// Every material drawn on the bump path reads a normal map in stage 1: each colour map brings
// its own.
void GiveNormalMaps(Model& model) {
  for (Material& m : model.materials)
    if (!m.colourMap.empty() && m.secondMap.empty()) m.secondMap = NormalMapTexture(m.colourMap);
}

}  // namespace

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
  // Needs both equipment arrays complete, so it has to follow their loops.
  for (int k = 0; k < 8; ++k) a.fits[static_cast<size_t>(k)] = FitsFor(k, a.shields, a.weapons);
  a.textures = ArmyTextures();
  for (Rig& r : a.orcs) GiveNormalMaps(r.model);
  for (Rig* r : {&a.flag, &a.drums, &a.troll, &a.beast, &a.tower, &a.wagon, &a.ballista, &a.wheel})
    GiveNormalMaps(r->model);
  for (Gear& g : a.shields) GiveNormalMaps(g.rig.model);
  for (Gear& g : a.weapons) GiveNormalMaps(g.rig.model);
  return a;
}

}  // namespace skv::content::army
