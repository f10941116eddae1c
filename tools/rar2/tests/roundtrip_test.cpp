// Archives made by our packer extract byte-exact through the saver's own reader.
#include <gtest/gtest.h>

#include <cstdlib>

#include "media/archive.h"
#include "test_data.h"
#include "tools/rar2/rar_list.h"
#include "tools/rar2/rar_pack.h"

namespace skv {

namespace {

// Success is a return of exactly 1. The buffer is released with free, so its bytes are copied out
// first; data and size start as null and 0 so that an untouched result becomes an empty vector.
// The archive size is narrowed to 32 bits, which limits inputs to below 4 GiB.
std::vector<std::uint8_t> Extract(const std::vector<std::uint8_t>& archiveBytes, const std::string& name, bool& ok) {
  MediaArchive archive;
  OpenMediaMemory(&archive, archiveBytes.data(), std::uint32_t(archiveBytes.size()));
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  ok = ExtractArchiveEntry(&data, &size, name.c_str(), &archive, nullptr) == 1;
  std::vector<std::uint8_t> out(data, data + size);
  std::free(data);
  return out;
}

// Directory entries go through extraction too, so they must succeed and yield zero bytes. An
// ASSERT leaves only this helper, and the calling test carries on with its next input.
void ExpectRoundTrip(const std::vector<RarPackEntry>& entries, const RarPackOptions& options) {
  std::vector<std::uint8_t> archive = PackRarArchive(entries, options);
  for (const auto& e : entries) {
    bool ok = false;
    std::vector<std::uint8_t> got = Extract(archive, e.name, ok);
    ASSERT_TRUE(ok) << e.name;
    ASSERT_EQ(got.size(), e.data.size()) << e.name;
    // Comparing inside EXPECT_TRUE keeps the buffers' contents out of the failure message.
    EXPECT_TRUE(got == e.data) << e.name;
  }
  std::vector<RarListedEntry> listed;
  std::string error;
  ASSERT_TRUE(ListRarArchive(archive.data(), archive.size(), listed, error)) << error;
  ASSERT_EQ(listed.size(), entries.size());
  for (const auto& l : listed) EXPECT_TRUE(l.headerCrcOk) << l.name;
}

struct Input {
  const char* label;
  std::vector<std::uint8_t> data;
};

std::vector<Input> Inputs() {
  return {
      {"empty", {}},
      {"one byte", {0x42}},
      {"text", TextBytes(200000, 1)},
      {"random", NoiseBytes(100000, 2)},
      {"long runs", RunBytes(300000)},
      {"over 1 MiB",
       [] {
         // The noise fills bytes 700000 to 999999, so compressible text stands on both sides of an
         // incompressible stretch, and the total of 1600000 passes 1 MiB (1048576).
         auto v = TextBytes(1600000, 3);
         auto noise = NoiseBytes(300000, 4);
         std::copy(noise.begin(), noise.end(), v.begin() + 700000);
         return v;
       }()},
  };
}

struct ModeCase {
  const char* label;
  RarPackOptions options;
};

// Labels become test name suffixes, so they must be unique and hold only letters, digits or
// underscores. Input labels may contain spaces because they serve only as traces and entry names.
const ModeCase kModes[] = {
    {"stored", {.store = true}},
    {"compressed", {}},
    {"solid", {.solid = true}},
    {"multimedia", {.multimedia = true}},
};

class PackModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(PackModes, EveryInputRoundTrips) {
  for (const auto& in : Inputs()) {
    SCOPED_TRACE(in.label);
    ExpectRoundTrip({{std::string("dir\\") + in.label, in.data, false}}, GetParam().options);
  }
}

TEST_P(PackModes, AllInputsInOneArchiveWithDirectories) {
  std::vector<RarPackEntry> entries = {{"dir", {}, true}, {"dir\\sub", {}, true}};
  for (const auto& in : Inputs()) entries.push_back({std::string("dir\\sub\\") + in.label, in.data, false});
  ExpectRoundTrip(entries, GetParam().options);
}

INSTANTIATE_TEST_SUITE_P(Packer, PackModes, ::testing::ValuesIn(kModes), [](const auto& info) {
  std::string s = info.param.label;
  return s;
});

// The same stereo bytes are packed for each count, so a count that does not match the data must
// still be lossless.
TEST(PackAudio, StereoSixteenBitInEveryChannelCount) {
  auto audio = AudioBytes(60000, 2, 5);
  for (int channels = 1; channels <= 4; ++channels) {
    SCOPED_TRACE(channels);
    RarPackOptions options;
    options.multimedia = true;
    options.audioChannels = channels;
    ExpectRoundTrip({{"music.raw", audio, false}}, options);
  }
}

TEST(PackAudio, ChosenModeBeatsPlainLzOnAudio) {
  auto audio = AudioBytes(100000, 2, 6);
  RarPackOptions lz;
  RarPackOptions mm;
  mm.multimedia = true;
  auto a = PackRarArchive({{"a", audio, false}}, lz);
  auto b = PackRarArchive({{"a", audio, false}}, mm);
  EXPECT_LT(b.size(), a.size());
}

// The text entries are byte-identical, with 60002 bytes of audio between them, so d.txt repeats
// data that starts 110002 bytes earlier in the solid stream.
TEST(PackAudio, SolidMixOfAudioAndTextSwitchesModes) {
  RarPackOptions options;
  options.solid = true;
  options.multimedia = true;
  std::vector<RarPackEntry> entries = {{"a.raw", AudioBytes(30000, 2, 7), false},
                                       {"b.txt", TextBytes(50000, 8), false},
                                       {"c.raw", AudioBytes(30001, 1, 9), false},
                                       {"d.txt", TextBytes(50000, 8), false}};
  ExpectRoundTrip(entries, options);
}

// Sizes run from 50 to 1443 bytes over five seeds. Files with equal seeds share a prefix: file 5
// (85 bytes) begins with all 50 bytes of file 0, which gives solid mode repeats to find across
// files.
TEST(PackSolid, ManySmallFilesShareTheDictionary) {
  std::vector<RarPackEntry> entries;
  for (int i = 0; i < 200; ++i)
    entries.push_back({"small\\f" + std::to_string(i) + ".txt", TextBytes(50 + i * 7, 11 + i % 5), false});
  RarPackOptions solid;
  solid.solid = true;
  ExpectRoundTrip(entries, solid);
  auto solidSize = PackRarArchive(entries, solid).size();
  auto plainSize = PackRarArchive(entries, {}).size();
  EXPECT_LT(solidSize, plainSize);
}

}  // namespace

}  // namespace skv
