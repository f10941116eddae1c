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

// File names the models use.
std::string SkinTexture(int kind);
std::string ShieldTexture(int shield);
// The normal map of a colour map: "army_iron.jpg" -> "army_iron_dot3.tga".
std::string NormalMapTexture(const std::string& colourMap);
inline const char* kIron = "army_iron.jpg";
inline const char* kLeather = "army_leather.jpg";
inline const char* kMail = "army_mail.jpg";
inline const char* kCloth = "army_cloth.jpg";
inline const char* kWood = "army_wood.jpg";
inline const char* kBone = "army_bone.jpg";
inline const char* kTroll = "army_troll.jpg";
inline const char* kBeast = "army_beast.jpg";
inline const char* kDrum = "army_drum.jpg";
inline const char* kBanner = "army_banner.tga";
inline const char* kEyes = "army_eyes.jpg";

}  // namespace skv::content::army
