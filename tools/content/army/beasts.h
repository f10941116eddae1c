// The draught beast and the machines it and the troll bring: siege tower, wagon, ballista and
// the wheel they all roll on.
#pragma once
#include "tools/content/army/rig.h"

namespace skv::content::army {

inline constexpr float kBeastHeight = 69.1f;
inline constexpr float kTowerHeight = 178.5f;
inline constexpr float kCartHeight = 158.93f;
inline constexpr float kWheelHeight = 21.05f;

Rig BuildBeast();
Rig BuildSiegeTower();
Rig BuildWagon();
Rig BuildBallista();
Rig BuildWheel();

}  // namespace skv::content::army
