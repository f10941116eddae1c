// The army's entries in the packed main archive: each extracts with the saver's reader and with
// unar, where unar is installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "media/archive.h"

namespace skv {

namespace fs = std::filesystem;

namespace {

// Builds 60 names: 5 fixed ones, an EMD and ESA pair for each of 12 animated models, 12 shields,
// 14 weapons and 5 textures picked as a sample. Backslashes separate the folders.
std::vector<std::string> ArmyNames() {
  std::vector<std::string> n = {"Meshes\\siedge_tower.EMD", "Meshes\\wagon.EMD", "Meshes\\ballist.EMD",
                                "Meshes\\Wheel.EMD", "Data\\Orcs.dat"};
  std::vector<std::string> animated = {"Orc_flag", "cave_troll", "zver", "orc_drums"};
  for (int i = 0; i < 8; ++i) animated.push_back("Orc_" + std::to_string(i));
  for (const std::string& a : animated) {
    n.push_back("Meshes\\" + a + ".EMD");
    n.push_back("Meshes\\" + a + ".ESA");
  }
  for (int i = 0; i < 12; ++i) n.push_back("Meshes\\Shield_" + std::to_string(i) + ".EMD");
  for (int i = 0; i < 14; ++i) n.push_back("Meshes\\Weapon_" + std::to_string(i) + ".EMD");
  for (const char* t : {"army_iron.tga", "army_banner.tga", "army_skin0.tga", "army_shield11.tga", "army_beast.tga"})
    n.push_back(std::string("Texture\\") + t);
  return n;
}

// A file that cannot be opened gives an empty vector, which the caller has to check.
std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(ArmyArchive, EveryArmyNameExtracts) {
  std::vector<uint8_t> bytes = ReadAll(fs::path(SKV_CONTENT_DIR) / "media.rar");
  ASSERT_FALSE(bytes.empty());
  MediaArchive media;
  OpenMediaMemory(&media, bytes.data(), static_cast<uint32_t>(bytes.size()));
  for (const std::string& name : ArmyNames()) {
    // Reset for each name; EXPECT lets the loop go on after a failure, so one run reports every
    // bad entry.
    uint8_t* data = nullptr;
    uint32_t size = 0;
    EXPECT_EQ(ExtractArchiveEntry(&data, &size, name.c_str(), &media, nullptr), 1) << name;
    if (name == "Data\\Orcs.dat") {
      // The same size army_test.cpp expects from OrcsBytes.
      EXPECT_EQ(size, 15872u);
    }
    std::free(data);
  }
}

TEST(ArmyArchive, EveryArmyNameExtractsWithUnar) {
  if (std::system("command -v unar > /dev/null 2>&1") != 0) GTEST_SKIP() << "unar is not installed";
  fs::path out = fs::temp_directory_path() / "skv_army_unar";
  // Files left by a run that stopped early would satisfy the existence checks below, so the folder
  // is cleared first.
  fs::remove_all(out);
  std::string cmd =
      "unar -q -o '" + out.string() + "' '" + (fs::path(SKV_CONTENT_DIR) / "media.rar").string() + "' > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  for (std::string name : ArmyNames()) {
    // Extracted files sit in real folders, so Meshes\wagon.EMD is looked up as Meshes/wagon.EMD.
    for (char& c : name)
      if (c == '\\') c = '/';
    fs::path p = out / "media" / name;
    // unar may wrap the contents in a folder named after the archive; if the entry is not there,
    // it is looked for directly under the output folder.
    if (!fs::exists(p)) p = out / name;
    EXPECT_TRUE(fs::exists(p)) << name;
  }
  fs::remove_all(out);
}

}  // namespace skv
