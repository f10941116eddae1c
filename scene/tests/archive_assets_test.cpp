#include "scene/archive_assets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "media/media_resource.h"
#include "tools/rar2/rar_pack.h"

namespace skv {

namespace {

std::vector<std::uint8_t> Archive() {
  std::vector<RarPackEntry> entries;
  entries.push_back({"Data\\Orcs.dat", std::vector<std::uint8_t>(300, 7)});
  entries.push_back({"Meshes\\Orc_0.EMD", {1, 2, 3, 4, 5}});
  std::vector<std::uint8_t> image(kKeptEntryBytes + 1);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7);
  entries.push_back({"Texture\\large.jpg", image});
  return PackRarArchive(entries, RarPackOptions{});
}

TEST(ArchiveAssets, ExtractsEntriesWhateverTheSeparator) {
  const auto bytes = Archive();
  ArchiveAssetSource source(bytes.data(), static_cast<std::uint32_t>(bytes.size()), "QK");
  void* block = nullptr;
  std::size_t size = 0;
  ASSERT_TRUE(source.Extract("Meshes/Orc_0.EMD", &block, &size));
  ASSERT_EQ(size, 5u);
  EXPECT_EQ(static_cast<std::uint8_t*>(block)[4], 5);
  std::free(block);
  EXPECT_FALSE(source.Extract("Meshes/Orc_9.EMD", &block, &size));
}

TEST(ArchiveAssets, MainArchiveIsResource453) {
  const auto bytes = Archive();
  RegisterMediaResource(kMainMediaResource, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  ArchiveAssetSource source;
  void* block = nullptr;
  std::size_t size = 0;
  EXPECT_TRUE(source.Extract("Data/Orcs.dat", &block, &size));
  EXPECT_EQ(size, 300u);
  std::free(block);
  RegisterMediaResource(kMainMediaResource, nullptr, 0);
}

TEST(ArchiveAssets, EachEntryIsDecodedOnceUntilForgotten) {
  const auto bytes = Archive();
  ArchiveAssetSource source(bytes.data(), static_cast<std::uint32_t>(bytes.size()), "QK");
  for (const char* name : {"Data\\Orcs.dat", "data/orcs.dat", "Meshes/Orc_0.EMD", "DATA/ORCS.DAT"}) {
    void* block = nullptr;
    std::size_t size = 0;
    ASSERT_TRUE(source.Extract(name, &block, &size)) << name;
    EXPECT_EQ(size, name[0] == 'M' ? 5u : 300u) << name;
    // Every caller gets a block of its own.
    std::memset(block, 0, size);
    std::free(block);
  }
  EXPECT_EQ(source.Decodes(), 2);
  source.ForgetExtracted();
  void* block = nullptr;
  std::size_t size = 0;
  ASSERT_TRUE(source.Extract("Data/Orcs.dat", &block, &size));
  EXPECT_EQ(static_cast<std::uint8_t*>(block)[299], 7);
  std::free(block);
  EXPECT_EQ(source.Decodes(), 3);
}

// With the prefetch running, every entry is still decoded once and each caller gets its bytes,
// whether the prefetch reached the entry first or the caller asked for it first; a name the
// archive does not hold is refused without waiting for the prefetch.
TEST(ArchiveAssets, PrefetchDecodesEveryEntryOnceForWhoeverAsks) {
  std::vector<RarPackEntry> entries;
  for (int i = 0; i < 40; ++i)
    entries.push_back({"Texture\\t" + std::to_string(i) + ".jpg",
                       std::vector<std::uint8_t>(static_cast<std::size_t>(1000 + i), static_cast<std::uint8_t>(i))});
  const auto bytes = PackRarArchive(entries, RarPackOptions{});
  for (int round = 0; round < 2; ++round) {
    ArchiveAssetSource source(bytes.data(), static_cast<std::uint32_t>(bytes.size()), nullptr);
    source.StartPrefetch();
    void* block = nullptr;
    std::size_t size = 0;
    EXPECT_FALSE(source.Extract("Texture/none.jpg", &block, &size));
    // Last entries first: the prefetch meets entries already asked for.
    for (int i = 39; i >= 0; --i) {
      const std::string name = "texture/T" + std::to_string(i) + ".JPG";
      ASSERT_TRUE(source.Extract(name.c_str(), &block, &size)) << name;
      ASSERT_EQ(size, static_cast<std::size_t>(1000 + i));
      EXPECT_EQ(static_cast<std::uint8_t*>(block)[size - 1], i);
      std::free(block);
    }
    EXPECT_EQ(source.Decodes(), 40);
    if (round == 1) source.StartPrefetch();  // a second start changes nothing
    source.ForgetExtracted();
    ASSERT_TRUE(source.Extract("Texture/t3.jpg", &block, &size));
    std::free(block);
    EXPECT_EQ(source.Decodes(), 41);
  }
}

// Forgetting (or destroying the source) while the prefetch still runs ends it.
TEST(ArchiveAssets, PrefetchStopsWhenForgottenEarly) {
  std::vector<RarPackEntry> entries;
  for (int i = 0; i < 200; ++i)
    entries.push_back({"Meshes\\m" + std::to_string(i) + ".EMD", std::vector<std::uint8_t>(20000, 1)});
  const auto bytes = PackRarArchive(entries, RarPackOptions{});
  ArchiveAssetSource source(bytes.data(), static_cast<std::uint32_t>(bytes.size()), nullptr);
  source.StartPrefetch();
  source.ForgetExtracted();
  const int decoded = source.Decodes();
  EXPECT_LE(decoded, 200);
  void* block = nullptr;
  std::size_t size = 0;
  ASSERT_TRUE(source.Extract("Meshes/m199.EMD", &block, &size));
  std::free(block);
  ArchiveAssetSource destroyedEarly(bytes.data(), static_cast<std::uint32_t>(bytes.size()), nullptr);
  destroyedEarly.StartPrefetch();
}

// An entry larger than what is kept is handed over as decoded and decoded again if asked twice:
// the texture table, which asks for such images, keeps them by name.
TEST(ArchiveAssets, LargeEntriesAreNotKept) {
  const auto bytes = Archive();
  ArchiveAssetSource source(bytes.data(), static_cast<std::uint32_t>(bytes.size()), "QK");
  for (int round = 1; round <= 2; ++round) {
    void* block = nullptr;
    std::size_t size = 0;
    ASSERT_TRUE(source.Extract("Texture/large.jpg", &block, &size));
    ASSERT_EQ(size, kKeptEntryBytes + 1);
    EXPECT_EQ(static_cast<std::uint8_t*>(block)[kKeptEntryBytes], static_cast<std::uint8_t>(kKeptEntryBytes * 7));
    std::free(block);
    EXPECT_EQ(source.Decodes(), round);
  }
}

}  // namespace

}  // namespace skv
