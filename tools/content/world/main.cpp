// Generates the world: the scene map's meshes and placements, the gates, the fire planes, every
// texture they name, the sky box, and their previews.
#include <algorithm>
#include <cctype>
#include <string>

#include "tools/content/core/font.h"
#include "tools/content/core/image.h"
#include "tools/content/core/sheet.h"
#include "tools/content/core/staging.h"
#ifdef SKV_CONTENT_HAVE_ASSETLIB
#include "tools/content/world/export.h"
#endif
#include "tools/content/world/scene_view.h"
#include "tools/content/world/solid.h"
#include "tools/content/world/tracks.h"
#include "tools/content/world/sky.h"
#include "tools/content/world/world_content.h"

namespace skv {

namespace {

using namespace skv::content;
using namespace skv::content::world;

// Only the characters of s are lower-cased, so tail must be given in lower case: "A.TGA" matches
// ".tga", but nothing matches ".TGA". The size check must come first, since s.size() - t.size() is
// unsigned and would wrap for a short name.
bool EndsWith(const std::string& s, const char* tail) {
  std::string t = tail;
  if (s.size() < t.size()) return false;
  for (size_t i = 0; i < t.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - t.size() + i])) != t[i]) return false;
  return true;
}

// Everything is built once in memory, and both the media entries and the previews come from that
// same data. The previews therefore still appear when the build has no asset library and the mesh,
// map and track entries are skipped.
void Generate(Staging& out) {
  WorldContent world = BuildWorldContent();
  for (const NamedImage& t : world.textures) {
    // JPEG has no alpha channel, so a texture that needs its alpha must carry a .tga name.
    auto bytes = EndsWith(t.fileName, ".tga") ? EncodeTga32(t.picture) : EncodeJpeg(t.picture, 90);
    out.AddEntry("media", "Texture\\" + t.fileName, bytes);
  }
  std::vector<SkyFace> sky = SkyFaces(512);
  for (const SkyFace& f : sky) out.AddEntry("media", "Texture\\" + f.fileName, EncodeJpeg(f.picture, 92));

  // Declared outside the conditional block because the map preview and the flight sheet need the
  // tracks in every build.
  std::vector<Track> tracks = CameraTracks();
#ifdef SKV_CONTENT_HAVE_ASSETLIB
  for (const Model& m : world.mapMeshes) out.AddEntry("media", "Meshes\\" + m.name + ".EMD", EmdBytes(m));
  // The gates get mesh entries of their own but are not handed to MapBytes with the map meshes.
  for (const Model& m : world.gates) out.AddEntry("media", "Meshes\\" + m.name + ".EMD", EmdBytes(m));
  out.AddEntry("media", "Data\\Map.emp", MapBytes(world.mapMeshes, world.placements));
  out.AddEntry("media", "Data\\Cam_Tracks.evd", TrackBytes(tracks));
#endif

  // Previews.
  TextureSet set = MakeTextureSet(world);
  out.AddPreview("map_from_above.png", EncodePng(MapFromAbove(world, set, tracks, 1024)));
  for (const Model& m : world.mapMeshes) out.AddPreview("model_" + m.name + ".png", EncodePng(Turntable(m, set, 384)));
  for (const Model& m : world.gates) out.AddPreview("model_" + m.name + ".png", EncodePng(Turntable(m, set, 384)));
  // Holds pointers into world.textures and sky, so neither vector may change until the grid is
  // drawn.
  std::vector<std::pair<std::string, const Image*>> grid;
  for (const NamedImage& t : world.textures) grid.push_back({t.fileName, &t.picture});
  for (const SkyFace& f : sky) grid.push_back({f.fileName, &f.picture});
  out.AddPreview("textures_world.png", EncodePng(TextureGrid(grid, 160, 6)));
  // Pictures of the scene for the loading screen, the preview window and the dialog.
  {
    ViewPreset hero{{140, 230, 40}, 205, -8};
    Image loading = RenderView(world, set, hero, 512, 512);
    Font serif("DejaVuSerif-Bold.ttf");
    Image text = serif.Render("Loading...", 26, 2);
    for (int y = 0; y < 512; ++y)
      for (int x = 0; x < 512; ++x) {
        float dx = (x - 256) / 256.0f, dy = (y - 256) / 256.0f;
        // The factor is 1 at the centre and falls to 0.55 at the middle of an edge, where the
        // squared distance reaches 1; the clamp keeps the corners, at about 2, from going darker
        // still.
        float vignette = 1 - 0.45f * std::min(1.0f, dx * dx + dy * dy);
        Rgba& p = loading.At(x, y);
        p = {p.r * vignette, p.g * vignette, p.b * vignette, 1};
      }
    // The lettering goes on after the vignette so that it keeps its full colour, with the rendered
    // text's alpha as the blend weight.
    int tx = (512 - text.Width()) / 2, ty = 24;
    for (int y = 0; y < text.Height(); ++y)
      for (int x = 0; x < text.Width(); ++x) loading.Blend(tx + x, ty + y, {1, 0.8f, 0.45f, 1}, text.At(x, y).a);
    out.AddResource("loading.jpg", EncodeJpeg(loading, 90));
    out.AddPreview("loading.png", EncodePng(loading));
    Image preview = RenderView(world, set, hero, 155, 115);
    out.AddResource("preview.bmp", EncodeBmp24(preview));
    Image banner = RenderView(world, set, {{60, 150, -40}, 200, 4}, 190, 144);
    out.AddResource("dialog_banner.bmp", EncodeBmp24(banner));
    out.AddPreview("dialog_banner.png", EncodePng(banner));
  }
  // Where each camera flight starts, looking where it looks.
  {
    const int w = 320, h = 240, columns = 4;
    // Four columns by five rows give room for 20 flights; a longer track list needs more rows.
    Image sheet(columns * w, 5 * h, {0.05f, 0.05f, 0.05f, 1});
    // Entry 0 is left out, so cells count from t - 1 while labels keep the list index: track 6
    // lands in column 1, row 1, at pixel (320, 240).
    for (size_t t = 1; t < tracks.size(); ++t) {
      const Track& tr = tracks[t];
      // Every track from index 1 on must have at least one key.
      Vec3 eye = tr.keys[0].position;
      Vec3 at = tr.keys[0].hasTarget ? tr.keys[0].target : TrackPoint(tr, 0, 0.05f);
      Image view = RenderLookAt(world, set, eye, at, w, h);
      DrawLabel(view, 4, 4, std::to_string(t) + " " + tr.name, {1, 0.9f, 0.6f, 1}, 2);
      sheet.Paste(view, static_cast<int>((t - 1) % columns) * w, static_cast<int>((t - 1) / columns) * h);
    }
    out.AddPreview("camera_flights.png", EncodePng(sheet));
  }
  // kCameraPresets must hold at least five entries.
  for (int i = 0; i < 5; ++i)
    out.AddPreview("view_preset" + std::to_string(i) + ".png",
                   EncodePng(RenderView(world, set, kCameraPresets[i], 640, 480)));
}

}  // namespace

}  // namespace skv

int main(int argc, char** argv) { return skv::content::RunGenerator("world", argc, argv, skv::Generate); }
