// The army's pictures: skins, iron, leather, mail, cloth, wood, bone, hides, the painted shield
// faces and the banner cut-out. Small and tiling; the scene's lights bring the colour. Each has a
// DOT3 normal map with gloss in alpha for the bump path, in the style of the scenery's.
#pragma once
#include <string>
#include <vector>

#include "tools/content/core/image.h"

namespace skv::content::army {

struct ArmyTexture {
  std::string fileName;  // under Texture\ ; .tga carries alpha
  Image picture;
};

// Skin tints of the eight orc kinds (grey-green to ash-brown).
Vec3 OrcSkinTone(int kind);

std::vector<ArmyTexture> ArmyTextures();

// How the pictures are balanced between the two lighting paths: the share of blue the colour
// maps keep, the length of the normals their normal maps store (the bump path's n.l reaches at
// most this length), and the colour maps' alpha, which weighs the additive point-light passes of
// the bump path (they blend by source alpha) and nothing else: it stays above the alpha test's
// cut-off, and the fixed-function path draws the army unblended.
constexpr float kArmyBlueShare = 0.6f;
constexpr float kArmyNormalLength = 0.8f;
constexpr float kArmyLightShare = 0.8f;

// File names the models use.
std::string SkinTexture(int kind);
std::string ShieldTexture(int shield);
// The normal map of a colour map: "army_iron.tga" -> "army_iron_dot3.tga".
std::string NormalMapTexture(const std::string& colourMap);
inline const char* kIron = "army_iron.tga";
inline const char* kLeather = "army_leather.tga";
inline const char* kMail = "army_mail.tga";
inline const char* kCloth = "army_cloth.tga";
inline const char* kWood = "army_wood.tga";
inline const char* kBone = "army_bone.tga";
inline const char* kTroll = "army_troll.tga";
inline const char* kBeast = "army_beast.tga";
inline const char* kDrum = "army_drum.tga";
inline const char* kBanner = "army_banner.tga";
inline const char* kEyes = "army_eyes.tga";

}  // namespace skv::content::army
