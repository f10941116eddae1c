// Shields, weapons and the table that fits them into each orc kind's hands.
#pragma once
#include <array>

#include "tools/content/army/rig.h"

namespace skv::content::army {

inline constexpr int kShields = 12;
inline constexpr int kWeapons = 14;
inline constexpr float kShieldHeights[kShields] = {15.5f, 17.5f, 16.5f, 21.5f, 23.5f, 22.5f,
                                                   22.5f, 25.5f, 27.5f, 25.5f, 22.5f, 22.5f};
inline constexpr float kWeaponHeights[kWeapons] = {12.5f, 34.5f, 20.5f, 18.5f, 14.0f, 14.0f, 14.5f,
                                                   14.5f, 40.5f, 40.5f, 40.5f, 40.5f, 40.5f, 40.5f};

// Each model is built at its listed height with its box centred on the origin (as the saver
// centres it); `grip` is where the hand holds it, in that frame.
struct Gear {
  Rig rig;
  Vec3 grip;
};
Gear BuildShield(int index);
Gear BuildWeapon(int index);

// One fit: rotation matrix and offset, as the table stores it.
struct Fit {
  Mat4 matrix;
  Vec3 offset;
};
struct KindFits {
  int weaponBone = 0, shieldBone = 0;
  std::array<Fit, kWeapons> weapons;
  std::array<Fit, kShields> shields;
};
// The fits of one orc kind: shields hang on the outside of the shield hand, facing forward;
// weapons stand upright in the weapon hand, leaning a little forward and out.
KindFits FitsFor(int kind, const std::array<Gear, kShields>& shields, const std::array<Gear, kWeapons>& weapons);

}  // namespace skv::content::army
