// Generates the effects: the 32-frame fire loop and the particle puff.
#include <cstdio>
#include <string>

#include "tools/content/core/image.h"
#include "tools/content/core/sheet.h"
#include "tools/content/core/staging.h"
#include "tools/content/effects/fire.h"
#include "tools/content/world/models.h"
#ifdef SKV_CONTENT_HAVE_ASSETLIB
#include "tools/content/world/export.h"
#endif

namespace skv {

namespace {

using namespace skv::content;

void Generate(Staging& out) {
  std::vector<Image> frames;
  for (int i = 0; i < effects::kFireFrames; ++i) {
    frames.push_back(effects::FireFrame(i, 128));
    char name[64];
    // Frames count from 0 but their names from 1, padded to two digits, so frame 0 becomes f01.jpg
    // and frame 31 f32.jpg.
    std::snprintf(name, sizeof(name), "Texture\\Fire_Tex\\f%02d.jpg", i + 1);
    out.AddEntry("media", name, EncodeJpeg(frames.back(), 92));
  }
  Image puff = effects::ParticlePuff(64);
  out.AddEntry("media", "Texture\\particle.JPG", EncodeJpeg(puff, 95));

  // The fire planes; the scene binds the current frame itself, so the model names no texture.
  Model fire = world::BuildFire();
#ifdef SKV_CONTENT_HAVE_ASSETLIB
  out.AddEntry("media", "Meshes\\fire.EMD", world::EmdBytes(fire));
#endif
  // The preview needs a texture name, so it is set on a copy and `fire` keeps its empty one.
  Model shown = fire;
  // This name has to equal the one given to set.Add below, which ties the material to the first
  // frame.
  shown.materials[0].colourMap = "f01.jpg";
  TextureSet set;
  set.Add("f01.jpg", frames[0]);
  out.AddPreview("model_fire.png", EncodePng(Turntable(shown, set, 256)));

  // The grid holds pointers into `frames` and to `puff`, so both must outlive it, and `frames`
  // must not grow once the pointers are taken, since a reallocation would leave them dangling.
  std::vector<std::pair<std::string, const Image*>> grid;
  std::vector<std::string> names;
  for (int i = 0; i < effects::kFireFrames; ++i) names.push_back("f" + std::to_string(i + 1));
  for (int i = 0; i < effects::kFireFrames; ++i)
    grid.push_back({names[static_cast<size_t>(i)], &frames[static_cast<size_t>(i)]});
  grid.push_back({"particle.JPG", &puff});
  out.AddPreview("textures_effects.png", EncodePng(TextureGrid(grid, 96, 11)));
}

}  // namespace

}  // namespace skv

int main(int argc, char** argv) { return skv::content::RunGenerator("effects", argc, argv, skv::Generate); }
