// The one-pass extraction behind rar2 extract-all and rar2 test, and the header lister.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "test_data.h"
#include "tools/rar2/rar_extract.h"
#include "tools/rar2/rar_list.h"
#include "tools/rar2/rar_pack.h"

namespace skv {

namespace {

using Bytes = std::vector<std::uint8_t>;

std::map<std::string, Bytes> ExtractAll(const Bytes& archive, std::vector<std::string>* problems) {
  std::map<std::string, Bytes> out;
  std::string error;
  EXPECT_TRUE(ExtractEveryEntry(
      archive.data(), archive.size(), nullptr,
      [&](const RarExtractedEntry& x) {
        if (!x.problem.empty() && problems) problems->push_back(x.info.name + ": " + x.problem);
        out[x.info.name] = Bytes(x.data, x.data + x.size);
        return true;
      },
      error))
      << error;
  return out;
}

// Names that the saver's lookup takes for the same entry (letter case, separator) are still
// different entries, each extracted from its own place; in a solid archive too.
TEST(ExtractEveryEntry, CaseTwinsKeepTheirOwnBytes) {
  const std::vector<RarPackEntry> entries = {
      {"A.txt", TextBytes(3000, 1), false},
      {"a.txt", TextBytes(5000, 2), false},
      {"Data\\Map.emp", NoiseBytes(700, 3), false},
      {"DATA\\MAP.EMP", RunBytes(9000), false},
  };
  for (bool solid : {false, true}) {
    SCOPED_TRACE(solid ? "solid" : "plain");
    RarPackOptions options;
    options.solid = solid;
    std::vector<std::string> problems;
    auto got = ExtractAll(PackRarArchive(entries, options), &problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    for (const auto& e : entries) EXPECT_TRUE(got[e.name] == e.data) << e.name;
  }
}

// A damaged entry is reported as such and the walk goes on to the next one.
TEST(ExtractEveryEntry, DamagedEntryIsReportedAndTheOthersExtract) {
  const std::vector<RarPackEntry> entries = {{"one.txt", TextBytes(4000, 4), false},
                                             {"two.txt", TextBytes(4000, 5), false}};
  Bytes archive = PackRarArchive(entries, {});
  std::vector<RarListedEntry> listed;
  std::string error;
  ASSERT_TRUE(ListRarArchive(archive.data(), archive.size(), listed, error));
  archive[listed[0].dataOffset + listed[0].packedSize / 2] ^= 0x55;
  std::vector<std::string> problems;
  auto got = ExtractAll(archive, &problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rfind("one.txt: ", 0), 0u) << problems[0];
  EXPECT_TRUE(got["two.txt"] == entries[1].data);
}

Bytes ReadTestArchive(const std::string& name) {
  std::ifstream in(std::string(SKV_RAR_TESTDATA) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// RAR 2.02 file headers that carry a comment: their CRC covers the header up to the end of the
// name. A changed byte inside the covered part still shows.
TEST(ListRarArchive, CommentHeadersPassTheirCrc) {
  for (const char* name : {"rar202-comment-nopsw.rar", "rar202-comment-psw.rar"}) {
    SCOPED_TRACE(name);
    Bytes archive = ReadTestArchive(name);
    ASSERT_FALSE(archive.empty());
    std::vector<RarListedEntry> listed;
    std::string error;
    ASSERT_TRUE(ListRarArchive(archive.data(), archive.size(), listed, error)) << error;
    ASSERT_EQ(listed.size(), 2u);
    for (const auto& e : listed) EXPECT_TRUE(e.headerCrcOk) << e.name;
    // The first name's last letter, inside the covered part.
    const std::string first = listed[0].name;
    auto at = std::search(archive.begin(), archive.end(), first.begin(), first.end());
    ASSERT_NE(at, archive.end());
    at[std::ptrdiff_t(first.size()) - 1] ^= 0x20;
    ASSERT_TRUE(ListRarArchive(archive.data(), archive.size(), listed, error)) << error;
    EXPECT_FALSE(listed[0].headerCrcOk);
  }
}

}  // namespace

}  // namespace skv
