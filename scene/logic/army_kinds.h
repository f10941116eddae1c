// The army's fixed cast: which model each troop kind, shield and weapon uses and how tall it is
// drawn. Shared by the scene and the content tools so both scale the same models the same way.
#pragma once

namespace skv {

inline constexpr int kOrcKindCount = 8;  // kinds 0-7 carry a shield and a weapon
inline constexpr int kShieldKinds = 12;
inline constexpr int kWeaponKinds = 14;
inline constexpr int kTroopKindCount = 15;
inline constexpr int kMaxWheels = 6;

enum TroopKind : int {
  kKindBannerCarrier = 8,
  kKindSiegeTower = 9,
  kKindCaveTroll = 10,
  kKindBeast = 11,
  kKindWagon = 12,
  kKindBallista = 13,
  kKindDrummers = 14,
};

struct TroopKindModel {
  const char* mesh;       // archive entry of the mesh; "%i" is the kind for kinds 0-7
  const char* animation;  // archive entry of the animation, or nullptr for a rigid model
  float height;
};

inline constexpr TroopKindModel kOrcModel = {"Meshes/Orc_%i.EMD", "Meshes/Orc_%i.ESA", 45.3f};

// Kinds 8-14 in kind order.
inline constexpr TroopKindModel kSpecialKindModels[kTroopKindCount - kOrcKindCount] = {
    {"Meshes/Orc_flag.EMD", "Meshes/Orc_flag.ESA", 153.3f},
    {"Meshes/siedge_tower.EMD", nullptr, 178.5f},
    {"Meshes/cave_troll.EMD", "Meshes/cave_troll.ESA", 49.2f},
    {"Meshes/zver.EMD", "Meshes/zver.ESA", 69.1f},
    {"Meshes/wagon.EMD", nullptr, 158.93f},
    {"Meshes/ballist.EMD", nullptr, 158.93f},
    {"Meshes/orc_drums.EMD", "Meshes/orc_drums.ESA", 45.1f},
};

inline constexpr const char* kWheelMesh = "Meshes/Wheel.EMD";
inline constexpr float kWheelHeight = 21.05f;

inline constexpr const char* kShieldMesh = "Meshes/Shield_%i.EMD";
inline constexpr float kShieldHeights[kShieldKinds] = {15.5f, 17.5f, 16.5f, 21.5f, 23.5f, 22.5f,
                                                       22.5f, 25.5f, 27.5f, 25.5f, 22.5f, 22.5f};

inline constexpr const char* kWeaponMesh = "Meshes/Weapon_%i.EMD";
inline constexpr float kWeaponHeights[kWeaponKinds] = {12.5f, 34.5f, 20.5f, 18.5f, 14.0f, 14.0f, 14.5f,
                                                       14.5f, 40.5f, 40.5f, 40.5f, 40.5f, 40.5f, 40.5f};

}  // namespace skv
