// The archive index answers every name exactly as the walk of ExtractArchiveEntry does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "media/archive.h"
#include "test_archive.h"

namespace skv {

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Answer {
  int ok = 0;
  Bytes data;
  bool operator==(const Answer&) const = default;
};

Answer Walked(const Bytes& bytes, const char* name) {
  MediaArchive archive;
  OpenMediaMemory(&archive, bytes.data(), std::uint32_t(bytes.size()));
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  Answer a;
  a.ok = ExtractArchiveEntry(&data, &size, name, &archive, nullptr);
  if (data) a.data.assign(data, data + size);
  std::free(data);
  return a;
}

Answer Indexed(ArchiveIndex& index, const char* name) {
  std::uint8_t* data = reinterpret_cast<std::uint8_t*>(&index);  // must be overwritten
  std::uint32_t size = 99;
  Answer a;
  a.ok = index.Extract(&data, &size, name, nullptr);
  if (!a.ok) {
    EXPECT_EQ(data, nullptr) << name;
    EXPECT_EQ(size, 0u) << name;
  }
  if (a.ok) a.data.assign(data, data + size);
  if (a.ok) std::free(data);
  return a;
}

TEST(ArchiveIndexTest, FindsWhatTheWalkFinds) {
  TestBlock badCrc = StoredFile("Bad\\Crc.bin", {1, 2});
  badCrc.crc ^= 1;
  TestBlock comment = StoredFile("x", {});
  comment.type = 0x75;  // a block of another type, skipped
  TestBlock sub = StoredFile("Sub", {9});
  sub.type = 0x77;  // a sub block ends the walk: nothing after it is found
  // The walk keeps the first 259 characters of a wanted name; a longer one matches on those.
  const std::string longest(259, 'L');
  const std::vector<Bytes> archives = {
      BuildArchive({StoredFile("Data\\Orcs.dat", {'o'}), comment, StoredFile("data/orcs.DAT", {'x'}),
                    StoredFile("Meshes\\Road.EMD", {'r', 'd'}), badCrc, StoredFile("Empty", {}),
                    StoredFile(longest, {'l'}), sub, StoredFile("After\\Sub", {'a'})}),
      BuildArchive({StoredFile("Solid\\One", {'1'}), StoredFile("Solid\\Two", {'2'})}, 0x0008),
      {0x52, 0x61, 0x72},  // cut inside the marker
  };
  const std::string names[] = {longest + "tail",
                               longest,
                               "Data/Orcs.dat",
                               "DATA\\ORCS.DAT",
                               "Meshes/Road.EMD",
                               "Bad/Crc.bin",
                               "Empty",
                               "After/Sub",
                               "Sub",
                               "x",
                               "Texture\\",
                               "",
                               "Solid/Two",
                               "Solid\\One"};
  for (const Bytes& bytes : archives) {
    MediaArchive archive;
    OpenMediaMemory(&archive, bytes.data(), std::uint32_t(bytes.size()));
    ArchiveIndex index(archive);
    for (const std::string& name : names) {
      const Answer walked = Walked(bytes, name.c_str());
      EXPECT_EQ(Indexed(index, name.c_str()), walked) << name;
    }
  }
  MediaArchive first;
  OpenMediaMemory(&first, archives[0].data(), std::uint32_t(archives[0].size()));
  const ArchiveIndex index(first);
  EXPECT_TRUE(index.Contains("bad/crc.bin"));  // listed, though its data fails the check
  EXPECT_FALSE(index.Contains("After/Sub"));
  EXPECT_FALSE(index.Contains("x"));
  EXPECT_TRUE(index.Contains((longest + "tail").c_str()));
}

// An entry flagged as continuing a solid stream in an archive that is not solid is decoded first
// in its extraction, by the walk and by the index alike: it must not pick up the tables another
// extraction left behind, or the answer depends on what was asked before.
TEST(ArchiveIndexTest, ASolidFlaggedEntryDecodesAlikeWhateverWasExtractedBefore) {
  StreamWriter flat;
  flat.TableSet(false, false, 1, StreamWriter::FlatLzLengths(), {});
  flat.Main('a');
  std::vector<std::uint8_t> oneBit(298 + 48 + 28, 0);
  oneBit['x'] = 1;
  oneBit[269] = 1;
  oneBit[298] = 1;
  oneBit[298 + 48] = 1;
  StreamWriter other;
  other.TableSet(false, false, 1, oneBit, {});
  other.Bits(0, 1);  // 'x'
  StreamWriter continued;
  continued.Main('b');  // in the flat tables' code, which only an earlier entry could have set
  TestBlock solidFlagged = PackedFile("Continued", continued.Finish(), {'b'});
  solidFlagged.flags |= 0x0010;
  const Bytes bytes = BuildArchive(
      {PackedFile("Flat", flat.Finish(), {'a'}), PackedFile("Other", other.Finish(), {'x'}), solidFlagged});
  MediaArchive archive;
  OpenMediaMemory(&archive, bytes.data(), std::uint32_t(bytes.size()));
  ArchiveIndex index(archive);

  ASSERT_EQ(Walked(bytes, "Flat"), (Answer{1, {'a'}}));
  const Answer afterFlat = Walked(bytes, "Continued");
  ASSERT_EQ(Indexed(index, "Other"), (Answer{1, {'x'}}));
  EXPECT_EQ(Walked(bytes, "Continued"), afterFlat);
  ASSERT_EQ(Indexed(index, "Flat"), (Answer{1, {'a'}}));
  EXPECT_EQ(Indexed(index, "Continued"), afterFlat);
  EXPECT_EQ(afterFlat.ok, 0);  // nothing before it in its own extraction set the tables it needs
}

TEST(ArchiveIndexTest, TheFirstOfTwoEqualNamesWinsAndTheCountHasOneOfThem) {
  const Bytes bytes = BuildArchive({StoredFile("A\\b", {1}), StoredFile("a/B", {2}), StoredFile("c", {3})});
  MediaArchive archive;
  OpenMediaMemory(&archive, bytes.data(), std::uint32_t(bytes.size()));
  ArchiveIndex index(archive);
  EXPECT_EQ(index.EntryCount(), 2u);
  EXPECT_EQ(Indexed(index, "a\\b").data, Bytes{1});
}

}  // namespace

}  // namespace skv
