/*
 * Runs the dump functions on asset files built in memory and looks for fragments of the printed
 * text. Each test fills in a fixture description, turns it into bytes and passes them to Capture,
 * which returns the dump's result together with its text. Several tests then cut the bytes short
 * and expect a refusal. Matching fragments leaves the rest of the layout free to change.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "model/logic/tests/model_fixtures.h"
#include "tools/assetdump/dump_formats.h"

namespace skv {

namespace {

using DumpFn = bool (*)(const void*, std::size_t, std::FILE*, std::FILE*);

// Runs a dump into memory; returns (ok, text printed to out or err).
std::pair<bool, std::string> Capture(DumpFn dump, const std::vector<std::uint8_t>& bytes) {
  std::FILE* out = std::tmpfile();
  // One stream serves as both out and err, so an error message lands in the same text as regular
  // output.
  const bool ok = dump(bytes.data(), bytes.size(), out, out);
  // Needed before reading: it goes back to the start, and C requires a repositioning between
  // writing and reading on one stream.
  std::rewind(out);
  std::string text;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, out)) > 0) text.append(buf, n);
  std::fclose(out);
  return {ok, text};
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(AssetDump, Emd) {
  EmdFileDesc desc = BoxModel();
  desc.bones = {{"spine", -1}};
  const auto [ok, text] = Capture(DumpEmd, EmdBytes(desc));
  EXPECT_TRUE(ok);
  EXPECT_TRUE(Has(text, "1 materials, 1 bones, 1 objects")) << text;
  EXPECT_TRUE(Has(text, "colour map rock.jpg, second map rock_light.jpg")) << text;
  EXPECT_TRUE(Has(text, "bone 0: spine, parent -1")) << text;
  EXPECT_TRUE(Has(text, "8 vertices after welding")) << text;
  EXPECT_TRUE(Has(text, "height 12.15")) << text;
}

TEST(AssetDump, EmdMalformedSaysWhy) {
  EmdFileDesc desc = BoxModel();
  // Points a face corner at position 40, which the object does not have.
  desc.objects[0].faceGroups[0].positions[0][0] = 40;
  std::vector<std::uint8_t> bytes;
  SerializeEmd(desc, bytes);
  const auto [ok, text] = Capture(DumpEmd, bytes);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(Has(text, "a face names a position the object does not have")) << text;
  // The message shows which check fires first. Cut to 20 bytes, the file is refused at its
  // material count, long before the bad face is reached.
  bytes.resize(20);
  EXPECT_TRUE(Has(Capture(DumpEmd, bytes).second, "material count exceeds the file"));
  // The first cut threw away everything past byte 20, so the file is serialised again before the
  // second.
  SerializeEmd(desc, bytes);
  bytes.resize(70);  // inside the first material's texture names
  EXPECT_TRUE(Has(Capture(DumpEmd, bytes).second, "the file ends early"));
}

TEST(AssetDump, EsaCountsItsBoneBlocks) {
  EsaFileDesc desc;
  desc.clipLength = 833;
  // The last key sits at the clip length, 833, and not on a multiple of the interval of 100, and
  // the printed range must include it.
  for (int b = 0; b < 3; ++b) desc.bones.push_back({{{0, {}}, {800, {}}, {833, {}}}, {{0, {}}, {800, {}}, {833, {}}}});
  std::vector<std::uint8_t> bytes = EsaBytes(desc);
  const auto [ok, text] = Capture(DumpEsa, bytes);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(Has(text, "length 833, key interval 100")) << text;
  EXPECT_TRUE(Has(text, "bone 2: 3 position keys (0 .. 833), 3 rotation keys")) << text;
  EXPECT_TRUE(Has(text, "3 bone blocks")) << text;
  // Blocks run to the end of the file, so one missing byte must be reported as an error and not
  // taken for a shorter clip.
  bytes.pop_back();
  EXPECT_FALSE(Capture(DumpEsa, bytes).first);
}

TEST(AssetDump, EmpListsMeshesAndPlacements) {
  EmpFileDesc desc;
  desc.meshes = {{"Road.EMD", "none"}};
  EmpPlacementDesc p;
  // A track from 0 up is what makes the dump print the track fields.
  p.track = 2;
  p.hidden = 1;
  desc.placements = {p};
  std::vector<std::uint8_t> bytes = EmpBytes(desc);
  const auto [ok, text] = Capture(DumpEmp, bytes);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(Has(text, "mesh 0: Meshes\\Road.EMD, animation none")) << text;
  EXPECT_TRUE(Has(text, "track 2 from segment 0")) << text;
  EXPECT_TRUE(Has(text, "hidden")) << text;
  bytes.resize(bytes.size() - 1);
  EXPECT_FALSE(Capture(DumpEmp, bytes).first);
}

TEST(AssetDump, EvdListsSegmentLengths) {
  EvdFileDesc desc;
  EvdTrackDesc track;
  // Four keys make one segment, from key 0 at x = 0 to key 3 at x = 300. They are evenly spaced on
  // a straight line, so its length is 300.
  for (int k = 0; k < 4; ++k) track.keys.push_back({{100.0f * k, 0, 0}, 0, {}, 1.5f, 0});
  desc.tracks = {track};
  const auto [ok, text] = Capture(DumpEvd, EvdBytes(desc));
  EXPECT_TRUE(ok);
  EXPECT_TRUE(Has(text, "track 0: 4 keys, 1 segments")) << text;
  EXPECT_TRUE(Has(text, "segment 0: length 300")) << text;
  // Read as a little-endian integer, these bytes are 51, one above the 50 tracks that the error
  // message names.
  EXPECT_FALSE(Capture(DumpEvd, {0x33, 0, 0, 0}).first);
}

TEST(AssetDump, OrcsReadAsTheSaverReadsIt) {
  OrcsFileDesc desc;
  // Set on a kind other than the first, so the test also shows that the kinds are stepped through
  // correctly.
  desc.kinds[6].weaponBone = 9;
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(WriteOrcs(desc, bytes));
  const auto [ok, text] = Capture(DumpOrcs, bytes);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(Has(text, "kind 6: weapon bone 9")) << text;
  bytes.push_back(0);  // bytes after the table: the saver ignores them, the dump says so
  const auto [longOk, longText] = Capture(DumpOrcs, bytes);
  EXPECT_TRUE(longOk);
  EXPECT_TRUE(Has(longText, "1 bytes after the table, ignored")) << longText;
  // With the extra byte the block has 15873 bytes, so taking off two leaves 15871 against the
  // 15872 needed.
  bytes.resize(bytes.size() - 2);  // one byte short of the table
  const auto [shortOk, shortText] = Capture(DumpOrcs, bytes);
  EXPECT_FALSE(shortOk);
  EXPECT_TRUE(Has(shortText, "the table needs 15872")) << shortText;
}

}  // namespace

}  // namespace skv
