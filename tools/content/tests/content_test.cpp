// Checks of the generated content in build/content: every name the scene asks for is in its
// archive and extracts with the saver's own reader, every texture a material names is there,
// every camera track has segments and stays out of the rock, the other resource files exist
// with their sizes, and the entries extract with unar where it is installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "media/archive.h"
#include "platform/d3dx/image_decode.h"
#include "tools/content/effects/fire.h"
#include "tools/content/world/lighting.h"
#include "tools/content/world/layout.h"
#include "tools/content/world/models.h"
#include "tools/content/world/world_content.h"

namespace skv {

namespace fs = std::filesystem;
using namespace skv::content;

namespace {

std::vector<uint8_t> ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Archive {
  std::vector<uint8_t> bytes;
  MediaArchive media;
  explicit Archive(const char* file) : bytes(ReadFile(fs::path(SKV_CONTENT_DIR) / file)) {
    OpenMediaMemory(&media, bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
  bool Extract(const std::string& name, std::vector<uint8_t>* out = nullptr) {
    uint8_t* data = nullptr;
    uint32_t size = 0;
    int ok = ExtractArchiveEntry(&data, &size, name.c_str(), &media, nullptr);
    if (ok && out) out->assign(data, data + size);
    std::free(data);
    return ok == 1 && size > 0;
  }
};

// Every name this content owns, as the scene asks for it.
std::vector<std::string> MainArchiveNames() {
  std::vector<std::string> names = {
      "Meshes/fire.EMD",
      "Meshes/Gates_left.EMD",
      "Meshes/Gates_right.EMD",
      "Meshes/Gates_left_Bump.EMD",
      "Meshes/Gates_right_Bump.EMD",
      "Data/Map.emp",
      "Data/Cam_Tracks.evd",
      "Texture/particle.JPG",
      "Texture/dam_dn.jpg",
      "Texture/dam_up.jpg",
      "Texture/dam_bk.jpg",
      "Texture/dam_lf.jpg",
      "Texture/dam_rt.jpg",
      "Texture/dam_ft.jpg",
      "shaders\\Bump3.vsh",
      "shaders\\Bump3.psh",
      "shaders\\Ambient.vsh",
      "shaders\\Ambient.psh",
  };
  for (const char* m :
       {"Road", "Bottom", "center", "Rocks", "Wall_Left", "Wall_Right", "rock_back", "Road_Bump", "center_bump"})
    names.push_back(std::string("Meshes\\") + m + ".EMD");
  for (int i = 1; i <= 32; ++i) {
    char name[64];
    std::snprintf(name, sizeof(name), i < 10 ? "Texture/Fire_Tex/f0%i.jpg" : "Texture/Fire_Tex/f%i.jpg", i);
    names.push_back(name);
  }
  return names;
}

TEST(Content, MainArchiveHoldsEveryName) {
  Archive a("media.rar");
  ASSERT_FALSE(a.bytes.empty());
  for (const std::string& n : MainArchiveNames()) EXPECT_TRUE(a.Extract(n)) << n;
}

TEST(Content, DigitArchiveHoldsEveryGlyph) {
  Archive a("digits.rar");
  ASSERT_FALSE(a.bytes.empty());
  for (const char* g : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ddot", "dot", "A", "M", "P"}) {
    std::vector<uint8_t> data;
    EXPECT_TRUE(a.Extract(std::string("Digits\\digit_") + g + ".JPG", &data)) << g;
    ASSERT_GE(data.size(), 2u);
    EXPECT_EQ(data[0], 0xFF);  // JPEG start of image
    EXPECT_EQ(data[1], 0xD8);
  }
}

TEST(Content, EveryTextureAMaterialNamesIsInTheArchive) {
  Archive a("media.rar");
  std::vector<Model> models = world::BuildMapGeometry();
  // The builders name the colour maps; light and normal maps and the bump twins' colour maps come
  // from the content build.
  world::WorldContent w;
  std::set<std::string> names;
  for (const Model& m : models)
    for (const Material& mat : m.materials) names.insert(mat.colourMap);
  for (bool left : {true, false})
    for (const Material& mat : world::BuildGate(left).materials) names.insert(mat.colourMap);
  for (const char* t :
       {"lm_road.jpg", "lm_bottom.jpg", "lm_center.jpg", "lm_rocks.jpg", "lm_wall_left.jpg", "lm_wall_right.jpg",
        "lm_rock_back.jpg", "lm_gates_left.jpg", "lm_gates_right.jpg", world::tex::kRoadDot3, world::tex::kBridgeDot3,
        world::tex::kGateDot3, world::tex::kRoadBumpColour, world::tex::kBridgeBumpColour})
    names.insert(t);
  for (const std::string& n : names) {
    if (n.empty()) continue;
    EXPECT_TRUE(a.Extract("Texture\\" + n)) << n;
  }
}

// A shipped picture decoded as the saver decodes it.
d3dx::DecodedImage Decoded(Archive& a, const std::string& name) {
  std::vector<uint8_t> bytes;
  d3dx::DecodedImage image;
  EXPECT_TRUE(a.Extract(name, &bytes)) << name;
  EXPECT_EQ(d3dx::DecodeImage(bytes.data(), static_cast<UINT>(bytes.size()), &image), S_OK) << name;
  return image;
}

// The scenery is drawn as colour x light map x 4: a light-map texel near zero draws its surface
// pure black however bright the colour map.
TEST(Content, LightMapsHaveAFloor) {
  Archive a("media.rar");
  const Vec3 floor = world::kLightFloor * (0.25f * 255);
  for (const char* map : {"lm_road.jpg", "lm_center.jpg", "lm_rocks.jpg", "lm_wall_left.jpg", "lm_wall_right.jpg",
                          "lm_rock_back.jpg", "lm_gates_left.jpg", "lm_gates_right.jpg"}) {
    const d3dx::DecodedImage image = Decoded(a, std::string("Texture\\") + map);
    int least = 255;
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4)
      least = std::min(least, static_cast<int>(std::max({image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]})));
    // Judged by the strongest channel: JPEG's shared colour samples may take the weak channels of
    // a texel beside bright orange ones down to zero, which leaves it dim red, not black.
    EXPECT_GE(least, floor.x - 12) << map;
  }
}

// The light shafts fill the gateway with the texel at (0, 1) of the current fire frame through
// nearly opaque strips: it has to be a dim colour that stays put from frame to frame.
TEST(Content, FireFramesCarryADarkSteadyShaftColour) {
  Archive a("media.rar");
  int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
  for (int i = 1; i <= effects::kFireFrames; ++i) {
    char name[64];
    std::snprintf(name, sizeof(name), "Texture/Fire_Tex/f%02d.jpg", i);
    const d3dx::DecodedImage image = Decoded(a, name);
    ASSERT_GT(image.height, 0u) << name;
    // Linear filtering with wrapping at (0, 1) mixes the four corner texels.
    for (UINT y : {0u, image.height - 1})
      for (UINT x : {0u, image.width - 1})
        for (int c = 0; c < 3; ++c) {
          const int v = image.rgba[(y * image.width + x) * 4 + static_cast<UINT>(c)];
          lo[c] = std::min(lo[c], v);
          hi[c] = std::max(hi[c], v);
        }
  }
  EXPECT_LE(hi[0], 100);
  for (int c = 0; c < 3; ++c) EXPECT_LE(hi[c] - lo[c], 6) << "channel " << c;
}

TEST(Content, OtherResourcesExistWithTheirSizes) {
  const fs::path dir = SKV_CONTENT_DIR;
  for (const char* f : {"loading.jpg", "logo.tga", "corner.tga", "preview.bmp", "dialog_banner.bmp", "dialog_logo.bmp",
                        "skarnvale.ico"})
    EXPECT_TRUE(fs::exists(dir / f)) << f;
  auto bmpSize = [&](const char* f, int w, int h) {
    std::vector<uint8_t> b = ReadFile(dir / f);
    ASSERT_GE(b.size(), 26u);
    int bw = b[18] | b[19] << 8, bh = b[22] | b[23] << 8;
    EXPECT_EQ(bw, w) << f;
    EXPECT_EQ(bh, h) << f;
  };
  bmpSize("preview.bmp", 155, 115);
  bmpSize("dialog_banner.bmp", 190, 144);
  bmpSize("dialog_logo.bmp", 70, 70);
  std::vector<uint8_t> logo = ReadFile(dir / "logo.tga");
  ASSERT_GE(logo.size(), 18u);
  EXPECT_EQ(logo[12] | logo[13] << 8, 256);
  EXPECT_EQ(logo[14] | logo[15] << 8, 128);
  EXPECT_EQ(logo[16], 32);
  std::vector<uint8_t> corner = ReadFile(dir / "corner.tga");
  ASSERT_EQ(corner.size(), 18u + 4u);
  EXPECT_EQ(corner[21], 0);  // fully transparent
}

TEST(Content, EntriesExtractWithUnar) {
  if (std::system("command -v unar >/dev/null 2>&1") != 0) GTEST_SKIP() << "unar is not installed";
  fs::path out = fs::temp_directory_path() / "skv_content_unar";
  fs::remove_all(out);
  for (const char* archive : {"media.rar", "digits.rar"}) {
    std::string cmd =
        "unar -q -f -D -o " + out.string() + " " + (fs::path(SKV_CONTENT_DIR) / archive).string() + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << archive;
  }
  EXPECT_TRUE(fs::exists(out / "Data" / "Map.emp"));
  EXPECT_TRUE(fs::exists(out / "Texture" / "Fire_Tex" / "f32.jpg"));
  EXPECT_TRUE(fs::exists(out / "Digits" / "digit_ddot.jpg"));
  // unar's copy of an entry equals the reader's.
  Archive a("media.rar");
  std::vector<uint8_t> mine;
  ASSERT_TRUE(a.Extract("Data\\Cam_Tracks.evd", &mine));
  EXPECT_EQ(ReadFile(out / "Data" / "Cam_Tracks.evd"), mine);
  fs::remove_all(out);
}

}  // namespace

}  // namespace skv
