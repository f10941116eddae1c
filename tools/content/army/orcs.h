// The orc models: eight marching kinds, the banner carrier and the drummers' platform.
#pragma once
#include "tools/content/army/rig.h"

namespace skv::content::army {

inline constexpr float kOrcHeight = 45.3f;
inline constexpr float kFlagHeight = 153.3f;
inline constexpr float kDrumsHeight = 45.1f;

// Bones that hold the weapon and the shield in each kind's skeleton (the fit table names them).
int WeaponHandBone(int kind);
int ShieldHandBone(int kind);

Rig BuildOrc(int kind);
Rig BuildOrcFlag();
Rig BuildOrcDrums();
Rig BuildCaveTroll();

// Reorders the bones of a finished rig (clip and skin follow): order[i] = old index of new bone i.
void ReorderBones(Rig& rig, const std::vector<int>& order);

}  // namespace skv::content::army
