// Generates the army: the troop models with their clips, the machines and the wheel, the
// shields and weapons, the equipment-fit table, their textures and the previews.
#include <string>

#include "tools/content/army/army.h"
#include "tools/content/army/preview.h"
#include "tools/content/core/sheet.h"
#include "tools/content/core/staging.h"
#include "tools/content/army/export.h"

namespace skv {

namespace {

using namespace skv::content;
using namespace skv::content::army;

// Builds the whole army once, then writes from that single result: first the game files as
// entries, then the PNG sheets as previews. The previews draw the same rigs and pictures that were
// exported, so a change in BuildArmy shows in both.
void Generate(Staging& out) {
  ArmyContent army = BuildArmy();
  for (const ArmyTexture& t : army.textures) {
    // The file name alone picks the encoder: a name ending in lower-case .tga is stored as 32-bit
    // TGA, and every other name as JPEG at quality 90, whatever its suffix says.
    bool alpha = t.fileName.ends_with(".tga");
    out.AddEntry("media", "Texture\\" + t.fileName, alpha ? EncodeTga32(t.picture) : EncodeJpeg(t.picture, 90));
  }
  for (const Rig* r : army.Troops()) {
    out.AddEntry("media", "Meshes\\" + r->name + ".EMD", EmdBytes(*r));
    // The animation file is written only for skinned rigs; the others get a mesh alone.
    if (r->Skinned()) out.AddEntry("media", "Meshes\\" + r->name + ".ESA", EsaBytes(*r));
  }
  out.AddEntry("media", "Meshes\\Wheel.EMD", EmdBytes(army.wheel));
  for (const Gear& g : army.shields) out.AddEntry("media", "Meshes\\" + g.rig.name + ".EMD", EmdBytes(g.rig));
  for (const Gear& g : army.weapons) out.AddEntry("media", "Meshes\\" + g.rig.name + ".EMD", EmdBytes(g.rig));
  out.AddEntry("media", "Data\\Orcs.dat", OrcsBytes(army.fits));

  TextureSet set = ArmyTextureSet(army);
  for (const Rig* r : army.Troops())
    out.AddPreview("army_model_" + r->name + ".png", EncodePng(TroopTurntable(*r, set, 320)));
  out.AddPreview("army_model_Wheel.png", EncodePng(TroopTurntable(army.wheel, set, 200)));
  out.AddPreview("army_shields.png", EncodePng(GearSheet(army, set, true, 150)));
  out.AddPreview("army_weapons.png", EncodePng(GearSheet(army, set, false, 150)));
  out.AddPreview("army_animation.png", EncodePng(AnimationStrips(army, set, 128)));
  out.AddPreview("army_armed.png", EncodePng(ArmedOrcs(army, set, 150)));
  out.AddPreview("army_machines.png", EncodePng(Machines(army, set, 480)));
  // The grid holds pointers into army.textures, so that vector must not grow or be destroyed
  // before TextureGrid has run.
  std::vector<std::pair<std::string, const Image*>> grid;
  for (const ArmyTexture& t : army.textures) grid.push_back({t.fileName, &t.picture});
  out.AddPreview("army_textures.png", EncodePng(TextureGrid(grid, 128, 8)));
}

}  // namespace

}  // namespace skv

int main(int argc, char** argv) { return skv::content::RunGenerator("army", argc, argv, skv::Generate); }
