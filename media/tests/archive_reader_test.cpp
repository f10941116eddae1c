// The archive reader: block walk, name rule, output contract and its failure rules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "media/archive.h"
#include "media/media_resource.h"
#include "test_archive.h"

namespace skv {

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Result {
  // The raw return value, compared with exactly 1 or 0 by the tests.
  int ok;
  Bytes data;
  // Also true after a success, so it says something only when `ok` is 0.
  bool nullOnFailure;
};

// Opens the archive afresh for each call, copies the extracted bytes into the result and releases
// the buffer with std::free, so callers own nothing. Both outputs start with junk values: a
// failure that left them untouched would show up in `nullOnFailure`.
Result Extract(const Bytes& archiveBytes, const char* name, const char* password = nullptr) {
  MediaArchive archive;
  OpenMediaMemory(&archive, archiveBytes.data(), std::uint32_t(archiveBytes.size()));
  std::uint8_t* data = reinterpret_cast<std::uint8_t*>(&archive);  // must be overwritten
  std::uint32_t size = 12345;
  Result r;
  r.ok = ExtractArchiveEntry(&data, &size, name, &archive, password);
  r.nullOnFailure = r.ok || (data == nullptr && size == 0);
  if (r.ok) {
    // Holds for an entry of size 0 too: success comes with a buffer that is not null.
    EXPECT_NE(data, nullptr);
    r.data.assign(data, data + size);
    std::free(data);
  }
  return r;
}

const Bytes kOrcs = {'o', 'r', 'c', 's'};
const Bytes kMap = {'m', 'a', 'p'};

// The map is the second entry, so finding it means stepping over the first one's header and data.
Bytes TwoEntryArchive() {
  return BuildArchive({StoredFile("Data\\Orcs.dat", kOrcs), StoredFile("Data\\Map.emp", kMap)});
}

struct NameCase {
  const char* asked;
  bool found;
};

class NameRule : public ::testing::TestWithParam<NameCase> {};

// A name that is not found must also clear the outputs, which is why `nullOnFailure` is checked in
// both cases.
TEST_P(NameRule, SeparatorsAndLetterCase) {
  Result r = Extract(TwoEntryArchive(), GetParam().asked);
  EXPECT_EQ(r.ok, GetParam().found ? 1 : 0);
  EXPECT_TRUE(r.nullOnFailure);
  if (GetParam().found) {
    EXPECT_EQ(r.data, kMap);
  }
}

// The stored name is `Data\Map.emp`. Slash, backslash and underscore all match its separator,
// while a name missing its last letter or its folder does not match.
INSTANTIATE_TEST_SUITE_P(Reader, NameRule,
                         ::testing::Values(NameCase{"Data\\Map.emp", true}, NameCase{"Data/Map.emp", true},
                                           NameCase{"data\\MAP.EMP", true}, NameCase{"DATA_MAP.EMP", true},
                                           NameCase{"Data/Map.em", false}, NameCase{"Map.emp", false},
                                           NameCase{"", false}));

// The two names differ only in letter case, so both match, and the content tells which entry was
// taken.
TEST(Reader, FirstMatchWins) {
  Bytes archive = BuildArchive({StoredFile("a.txt", {'1'}), StoredFile("A.TXT", {'2'})});
  Result r = Extract(archive, "a.txt");
  ASSERT_EQ(r.ok, 1);
  EXPECT_EQ(r.data, Bytes{'1'});
}

TEST(Reader, PasswordHasNoEffectOnPlainEntries) {
  std::string longPassword(1000, 'p');
  for (const char* password : {static_cast<const char*>(nullptr), "", "QK", "QV R7P WM", longPassword.c_str()}) {
    Result r = Extract(TwoEntryArchive(), "Data/Orcs.dat", password);
    ASSERT_EQ(r.ok, 1);
    EXPECT_EQ(r.data, kOrcs);
  }
}

TEST(Reader, EmptyEntrySucceedsWithSizeZero) {
  Result r = Extract(BuildArchive({StoredFile("empty", {})}), "empty");
  EXPECT_EQ(r.ok, 1);
  EXPECT_TRUE(r.data.empty());
}

TEST(Reader, LongWantedNameNeverOverruns) {
  std::string stored(259, 'n');
  std::string asked(5000, 'n');
  Bytes archive = BuildArchive({StoredFile(stored, {'x'})});
  // Both names are cut at 259 characters, like every stored name.
  EXPECT_EQ(Extract(archive, asked.c_str()).ok, 1);
  // One character shorter than the stored 259, so a mere prefix is not a match.
  EXPECT_EQ(Extract(archive, std::string(258, 'n').c_str()).ok, 0);
}

TEST(Reader, HeaderBytesAfterTheNameAreSkipped) {
  TestBlock b = StoredFile("c.txt", {'c'});
  // Nine bytes now lie between the name and the data, so the data has to be located by the
  // header's size and not by the end of the name.
  b.extraHeaderBytes = 9;
  Result r = Extract(BuildArchive({b}), "c.txt");
  ASSERT_EQ(r.ok, 1);
  EXPECT_EQ(r.data, Bytes{'c'});
}

TEST(Reader, OtherBlockTypesAreSkipped) {
  // The block carries two data bytes of its own, which the walk must step over as well to reach
  // the next header.
  TestBlock comment = StoredFile("comment", {'z', 'z'});
  comment.type = 0x75;
  Result r = Extract(BuildArchive({comment, StoredFile("f", {'f'})}), "f");
  ASSERT_EQ(r.ok, 1);
  EXPECT_EQ(r.data, Bytes{'f'});
}

// Archives that must fail, each with a null buffer and size 0.
struct FailureCase {
  const char* label;
  std::function<Bytes()> archive;
};

// Applies the change to the block's fields before the archive is built. The entry is called "f",
// the name that ReaderFailure asks for.
Bytes WithBlock(std::function<void(TestBlock&)> change) {
  TestBlock b = StoredFile("f", {'d', 'a', 't', 'a'});
  change(b);
  return BuildArchive({b});
}

std::vector<FailureCase> FailureCases() {
  return {
      {"missing entry", [] { return BuildArchive({StoredFile("g", {'g'})}); }},
      {"damaged data crc", [] { return WithBlock([](TestBlock& b) { b.crc ^= 1; }); }},
      {"stored data cut short",
       [] {
         Bytes a = WithBlock([](TestBlock&) {});
         a.pop_back();
         return a;
       }},
      {"unpacked size beyond stored data", [] { return WithBlock([](TestBlock& b) { b.unpackedSize += 1; }); }},
      {"version 12", [] { return WithBlock([](TestBlock& b) { b.version = 12; }); }},
      {"version 21", [] { return WithBlock([](TestBlock& b) { b.version = 21; }); }},
      {"sub-block ends the walk",
       [] {
         // The wanted entry is present and intact, but it comes after the block that stops the
         // walk.
         TestBlock sub = StoredFile("s", {});
         sub.type = 0x77;
         return BuildArchive({sub, StoredFile("f", {'f'})});
       }},
      {"header size below 7",
       [] {
         Bytes a = WithBlock([](TestBlock&) {});
         // The first file header starts at 20, after the 7-byte marker and the 13-byte main
         // header. Its size is a little-endian field at bytes 5 and 6, so this gives 6, one less
         // than the fixed fields alone take up.
         a[20 + 5] = 6;
         a[20 + 6] = 0;
         return a;
       }},
      {"old marker",
       [] {
         Bytes a = WithBlock([](TestBlock&) {});
         // These four bytes are the signature of RAR archives from before the 1.5 format.
         a[0] = 0x52;
         a[1] = 0x45;
         a[2] = 0x7E;
         a[3] = 0x5E;
         return a;
       }},
      {"not an archive", [] { return Bytes(100, 0x41); }},
      {"shorter than the marker",
       [] {
         return Bytes{0x52, 0x61, 0x72};
       }},
      {"shorter than the main header", [] { return Bytes{0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00, 0, 0, 0x73}; }},
  };
}

class ReaderFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ReaderFailure, ReturnsNothing) {
  Result r = Extract(GetParam().archive(), "f");
  EXPECT_EQ(r.ok, 0);
  EXPECT_TRUE(r.nullOnFailure);
}

// GoogleTest accepts only letters, digits and underscores in these suffixes, so "version 12"
// becomes "version_12". Labels must stay distinct after the replacement, since duplicate test
// names are rejected.
INSTANTIATE_TEST_SUITE_P(Reader, ReaderFailure, ::testing::ValuesIn(FailureCases()), [](const auto& info) {
  std::string s = info.param.label;
  for (auto& ch : s)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return s;
});

TEST(Reader, MissingResourceFailsEveryExtraction) {
  MediaArchive archive;
  OpenMediaResource(&archive, 9999);
  EXPECT_EQ(archive.data, nullptr);
  EXPECT_EQ(archive.size, 0u);
  std::uint8_t* data = nullptr;
  // Starts nonzero so that the check for 0 below proves the failed call wrote it.
  std::uint32_t size = 7;
  EXPECT_EQ(ExtractArchiveEntry(&data, &size, "f", &archive, nullptr), 0);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0u);
}

#if !defined(_WIN32)
TEST(Reader, RegisteredResourceOpensByNumber) {
  Bytes bytes = TwoEntryArchive();
  RegisterMediaResource(453, bytes.data(), std::uint32_t(bytes.size()));
  MediaArchive archive;
  OpenMediaResource(&archive, 453);
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  ASSERT_EQ(ExtractArchiveEntry(&data, &size, "Data/Orcs.dat", &archive, "QK"), 1);
  EXPECT_EQ(Bytes(data, data + size), kOrcs);
  std::free(data);
  // Replaces the registration while `bytes` is still alive, so number 453 does not keep this
  // test's archive for later tests in the same process.
  RegisterMediaResource(453, nullptr, 0);
}
#endif

}  // namespace

}  // namespace skv
