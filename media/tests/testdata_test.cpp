// Real RAR 2.x archives made by other archivers extract to their known contents.
#include <gtest/gtest.h>

#include <cstdlib>

#include "md5.h"
#include "media/archive.h"
#include "test_files.h"

namespace skv {

namespace {

// One archive entry with its expected size and digest; a null password means that the entry is
// read without one.
struct KnownEntry {
  const char* archive;
  const char* entry;
  std::uint32_t size;
  const char* md5;
  const char* password;
};

// The psw and nopsw archives hold the same two files, so their digests must agree: deciphering has
// to give back exactly the plain bytes.
constexpr KnownEntry kKnown[] = {
    {"v20-clam.rar", "clam.exe", 544, "aa15bcf478d165efd2065190eb473bcb", nullptr},
    {"v20-multimember.rar", "a.txt", 33, "19d7f8c16f458054aeb8f4ff9734668c", nullptr},
    {"v20-multimember.rar", "b.txt", 35, "239e0d870ae45b841856a20581dafcf8", nullptr},
    {"rar202-comment-nopsw.rar", "FILE1.TXT", 7, "613b33d3d417d22bbdfa244515d66256", nullptr},
    {"rar202-comment-nopsw.rar", "FILE2.TXT", 7, "de9dc1244989a7bdf549eaf2d84bfa65", nullptr},
    {"rar202-comment-psw.rar", "FILE1.TXT", 7, "613b33d3d417d22bbdfa244515d66256", "password"},
    {"rar202-comment-psw.rar", "FILE2.TXT", 7, "de9dc1244989a7bdf549eaf2d84bfa65", "password"},
    {"rar2-unix-owner.rar", "file.txt", 4, "d3b07384d113edec49eaa6238ad5ff00", nullptr},
};

class KnownArchive : public ::testing::TestWithParam<KnownEntry> {};

TEST_P(KnownArchive, ExtractsToKnownDigest) {
  const KnownEntry& k = GetParam();
  auto bytes = ReadFileBytes(std::string("data/") + k.archive);
  // ReadFileBytes returns an empty vector for a file it can't open, so a missing fixture or a
  // wrong working directory stops here and isn't mistaken for a decoder failure.
  ASSERT_FALSE(bytes.empty()) << k.archive;
  MediaArchive archive;
  OpenMediaMemory(&archive, bytes.data(), std::uint32_t(bytes.size()));
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  // An ASSERT, because the digest below must not run on a block that was never produced.
  ASSERT_EQ(ExtractArchiveEntry(&data, &size, k.entry, &archive, k.password), 1) << k.entry;
  EXPECT_EQ(size, k.size);
  EXPECT_EQ(Md5Hex(data, size), k.md5);
  std::free(data);
}

INSTANTIATE_TEST_SUITE_P(Testdata, KnownArchive, ::testing::ValuesIn(kKnown));

TEST(KnownArchive, EncipheredEntryFailsWithoutOrWithWrongPassword) {
  auto bytes = ReadFileBytes("data/rar202-comment-psw.rar");
  MediaArchive archive;
  OpenMediaMemory(&archive, bytes.data(), std::uint32_t(bytes.size()));
  // The cast gives the list one element type; a bare nullptr beside string literals would not
  // compile.
  for (const char* password : {static_cast<const char*>(nullptr), "", "wrong"}) {
    // Non-null and non-zero starting values prove that a failed extraction itself resets both
    // outputs. The pointer is only compared, never read or freed.
    std::uint8_t* data = reinterpret_cast<std::uint8_t*>(1);
    std::uint32_t size = 99;
    EXPECT_EQ(ExtractArchiveEntry(&data, &size, "FILE1.TXT", &archive, password), 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
  }
}

}  // namespace

}  // namespace skv
