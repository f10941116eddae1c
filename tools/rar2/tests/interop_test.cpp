// Independent readers agree with us: archives made by our packer, in every mode, extract
// byte-exact with our one-pass reader, `unar` and libunarr; and the rar2 command fails cleanly
// on bad input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "test_data.h"
#include "tools/rar2/rar_extract.h"
#include "tools/rar2/rar_list.h"
#include "tools/rar2/rar_pack.h"
#include "tools/rar2/unarr_reader.h"

namespace skv {

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The stream is a temporary, so the file is flushed and closed when the statement ends and a
// command started next sees all of it.
void WriteFile(const fs::path& p, const Bytes& data) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

// A file that cannot be opened reads as empty, so a missing output shows up as a mismatch against
// any entry that has data.
Bytes ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Asks the shell, whose "command -v" exits with 0 only when it finds the name.
bool HaveProgram(const char* name) {
  std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// Returns the raw wait status, not the exit code, so compare it with 0 only; Status below unpacks
// the code.
int RunQuiet(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()); }

// A scratch folder that lives as long as the object. Process id and test name together keep tests
// that run in parallel out of each other's files.
class TempDir {
 public:
  TempDir() {
    // Test information exists only while a test is running, so a TempDir has to be created inside
    // a test body.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "_" + test->name();
    // Parameterised tests have slashes in their names, as in "Interop/Readers" and
    // "UnarExtractsOurArchivesByteExact/solid"; left in, they would turn the name into nested
    // folders.
    std::replace(name.begin(), name.end(), '/', '_');
    path_ = fs::temp_directory_path() / ("skv_rar2_" + std::to_string(::getpid()) + "_" + name);
    // Process ids are reused, so a folder left by an earlier run may be in the way.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Mixes the kinds of entry that take different paths through the packer: directories, an empty
// file, a single byte, text, noise, runs and audio. A solid archive moves directories and empty
// files to the front, so the tests look entries up by name and not by position.
std::vector<RarPackEntry> Corpus() {
  std::vector<RarPackEntry> e = {
      {"art", {}, true},
      {"art\\sound", {}, true},
      {"art\\notes.txt", TextBytes(150000, 21), false},
      {"art\\noise.bin", NoiseBytes(40000, 22), false},
      {"art\\runs.bin", RunBytes(120000), false},
      {"art\\one.bin", {0x7F}, false},
      {"art\\empty.bin", {}, false},
      {"art\\sound\\stereo.raw", AudioBytes(40000, 2, 23), false},
      {"art\\sound\\mono.raw", AudioBytes(30000, 1, 24), false},
      {"big.txt",
       [] {
         // The 1,300,000 bytes exceed the 1 MiB window (1,048,576), so the end of the file cannot
         // refer back to its start. Noise over bytes 500,000 to 699,999 makes the statistics
         // change abruptly in the middle of one entry.
         auto v = TextBytes(1300000, 25);
         auto n = NoiseBytes(200000, 26);
         std::copy(n.begin(), n.end(), v.begin() + 500000);
         return v;
       }(),
       false},
  };
  // Sizes run from 40 to 417 bytes, and the seeds 30 to 33 repeat every four files. That gives a
  // solid stream many short parts in a row.
  for (int i = 0; i < 30; ++i)
    e.push_back({"small\\s" + std::to_string(i) + ".txt", TextBytes(40 + 13 * i, 30 + i % 4), false});
  return e;
}

// The label becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
struct Mode {
  const char* label;
  RarPackOptions options;
};

// A fixed channel count forces audio coding on text and noise as well. Outside a solid archive an
// entry that does not shrink that way goes out stored, so only solid_audio_2_channels is sure to
// put every non-empty file through the audio decoder.
const Mode kModes[] = {
    {"stored", {.store = true}},
    {"compressed", {}},
    {"fastest", {.level = 1}},
    {"smallest", {.level = 5}},
    {"solid", {.solid = true}},
    {"solid_fastest", {.solid = true, .level = 1}},
    {"solid_smallest", {.solid = true, .level = 5}},
    {"multimedia", {.multimedia = true}},
    {"solid_multimedia", {.solid = true, .multimedia = true}},
    {"audio_4_channels", {.multimedia = true, .audioChannels = 4}},
    {"solid_audio_2_channels", {.solid = true, .multimedia = true, .audioChannels = 2}},
};

// Each TEST_P on this class runs once for every mode in kModes.
class Readers : public ::testing::TestWithParam<Mode> {};

TEST_P(Readers, OurReaderExtractsEveryEntry) {
  auto entries = Corpus();
  Bytes archive = PackRarArchive(entries, GetParam().options);
  std::size_t seen = 0;
  std::string error;
  ASSERT_TRUE(ExtractEveryEntry(
      archive.data(), archive.size(), nullptr,
      [&](const RarExtractedEntry& x) {
        auto it =
            std::find_if(entries.begin(), entries.end(), [&](const RarPackEntry& e) { return e.name == x.info.name; });
        // ASSERT macros return without a value and so cannot be used in a lambda that returns
        // bool; hence EXPECT here and the separate test before the iterator is used.
        EXPECT_NE(it, entries.end()) << x.info.name;
        EXPECT_EQ(x.problem, "") << x.info.name;
        if (it != entries.end()) {
          EXPECT_TRUE(Bytes(x.data, x.data + x.size) == it->data) << x.info.name;
        }
        ++seen;
        return true;
      },
      error))
      << error;
  // The lookup by name cannot notice an entry that was never visited; the count does.
  EXPECT_EQ(seen, entries.size());
}

TEST_P(Readers, UnarExtractsOurArchivesByteExact) {
  if (!HaveProgram("unar")) GTEST_SKIP() << "unar not installed";
  TempDir dir;
  auto entries = Corpus();
  Bytes archive = PackRarArchive(entries, GetParam().options);
  WriteFile(dir.path() / "a.rar", archive);
  const fs::path out = dir.path() / "out";
  // With -D unar makes no enclosing folder of its own, so the entries land directly under "out",
  // where the comparisons look for them.
  ASSERT_EQ(RunQuiet("unar -q -D -o '" + out.string() + "' '" + (dir.path() / "a.rar").string() + "'"), 0);
  for (const auto& e : entries) {
    std::string rel = e.name;
    // Archive names use a backslash; on disk the same entry is a path with forward slashes.
    std::replace(rel.begin(), rel.end(), '\\', '/');
    if (e.directory) {
      EXPECT_TRUE(fs::is_directory(out / rel)) << rel;
    } else {
      EXPECT_TRUE(ReadFile(out / rel) == e.data) << rel;
    }
  }
}

TEST_P(Readers, LibunarrExtractsOurArchivesByteExact) {
  auto entries = Corpus();
  Bytes archive = PackRarArchive(entries, GetParam().options);
  std::vector<UnarrEntry> got;
  std::string error;
  ASSERT_TRUE(ReadWithUnarr(archive, got, error)) << error;
  std::size_t files = 0;
  for (const auto& e : entries) {
    if (e.directory) continue;
    std::string rel = e.name;
    std::replace(rel.begin(), rel.end(), '\\', '/');
    auto it = std::find_if(got.begin(), got.end(), [&](const UnarrEntry& u) { return u.name == rel; });
    // Has to stop the test, because the iterator is dereferenced next.
    ASSERT_NE(it, got.end()) << rel;
    EXPECT_TRUE(it->data == e.data) << rel;
    ++files;
  }
  // Directories were skipped in the count, so the reader must return files alone, with nothing
  // extra or repeated.
  EXPECT_EQ(got.size(), files);
}

INSTANTIATE_TEST_SUITE_P(Interop, Readers, ::testing::ValuesIn(kModes),
                         [](const auto& info) { return std::string(info.param.label); });

// The command line: a round trip through pack and extract-all, and clean failures.
TEST(Rar2Command, PacksAndExtractsATree) {
  TempDir dir;
  const fs::path src = dir.path() / "src";
  WriteFile(src / "Data" / "Orcs.dat", TextBytes(15872, 40));
  WriteFile(src / "Meshes" / "fire.EMD", NoiseBytes(3000, 41));
  const std::string rar2 = RAR2_PATH;
  const fs::path archive = dir.path() / "t.rar";
  // With the source folder as base, names start below it: the first file is stored as
  // Data\Orcs.dat, without "src".
  ASSERT_EQ(
      RunQuiet(rar2 + " pack '" + archive.string() + "' '" + src.string() + "' --base '" + src.string() + "' --solid"),
      0);
  ASSERT_EQ(RunQuiet(rar2 + " list '" + archive.string() + "'"), 0);
  const fs::path out = dir.path() / "out";
  ASSERT_EQ(RunQuiet(rar2 + " extract-all '" + archive.string() + "' '" + out.string() + "'"), 0);
  EXPECT_TRUE(ReadFile(out / "Data" / "Orcs.dat") == ReadFile(src / "Data" / "Orcs.dat"));
  EXPECT_TRUE(ReadFile(out / "Meshes" / "fire.EMD") == ReadFile(src / "Meshes" / "fire.EMD"));
  const fs::path one = dir.path() / "one.dat";
  // Asks for the entry in lower case and with a forward slash: extracting a single entry ignores
  // both differences, unlike extract-all.
  ASSERT_EQ(RunQuiet(rar2 + " extract '" + archive.string() + "' 'data/orcs.dat' -o '" + one.string() + "'"), 0);
  EXPECT_TRUE(ReadFile(one) == ReadFile(src / "Data" / "Orcs.dat"));
}

// Run through a shell; the exit status (-1 when it did not exit normally).
int Status(const std::string& cmd) {
  int status = std::system(cmd.c_str());
  // The macros are meaningful only for a real wait status, so the -1 of a failed system call is
  // ruled out first.
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Single quotes keep spaces and backslashes from the shell; the path itself must not contain a
// single quote.
std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// Needs a file system that tells letter case apart, or both entries would end up in one file.
TEST(Rar2Command, ExtractAllGivesCaseTwinsTheirOwnBytes) {
  TempDir dir;
  const std::vector<RarPackEntry> entries = {{"A.txt", TextBytes(3000, 60), false},
                                             {"a.txt", TextBytes(2000, 61), false}};
  for (bool solid : {false, true}) {
    SCOPED_TRACE(solid ? "solid" : "plain");
    RarPackOptions options;
    options.solid = solid;
    WriteFile(dir.path() / "t.rar", PackRarArchive(entries, options));
    // A separate folder for each pass, so files from the first cannot satisfy the checks of the
    // second.
    const fs::path out = dir.path() / (solid ? "solid" : "plain");
    ASSERT_EQ(Status(std::string(RAR2_PATH) + " extract-all " + Quote(dir.path() / "t.rar") + " " + Quote(out)), 0);
    EXPECT_TRUE(ReadFile(out / "A.txt") == entries[0].data);
    EXPECT_TRUE(ReadFile(out / "a.txt") == entries[1].data);
  }
}

// A write that fails (a full disk, a file-size limit) is an error, and leaves neither a partial
// file nor a temporary one; an archive being replaced stays as it was.
TEST(Rar2Command, FailedWritesAreReportedAndLeaveNothingHalfWritten) {
  TempDir dir;
  const std::string rar2 = RAR2_PATH;
  const fs::path archive = dir.path() / "t.rar";
  // Noise hardly compresses, so the output stays well above the size limit set below whether it is
  // packed or extracted.
  const Bytes big = NoiseBytes(300000, 62);
  WriteFile(dir.path() / "src" / "big.bin", big);
  WriteFile(archive, PackRarArchive({{"big.bin", big, false}}, {}));
  const Bytes before = ReadFile(archive);
  fs::create_directories(dir.path() / "full");
  // Writes to /dev/full fail as on a full disk. The link gives extract-all that failure under the
  // name of the entry it is about to write.
  fs::create_symlink("/dev/full", dir.path() / "full" / "big.bin");
  // Writes past 100 kB fail with "file too large" (the signal it raises is ignored).
  const std::string limited = "trap '' XFSZ; ulimit -f 100; exec " + rar2;
  // The limited cases name bash explicitly because the unit of "ulimit -f" depends on the shell;
  // in bash it is 1024 bytes, so 100 means 102,400.
  struct Case {
    const char* label;
    std::string command;
  } cases[] = {
      {"extract to /dev/full", rar2 + " extract " + Quote(archive) + " big.bin -o /dev/full"},
      {"extract-all onto /dev/full", rar2 + " extract-all " + Quote(archive) + " " + Quote(dir.path() / "full")},
      {"pack to /dev/full", rar2 + " pack /dev/full " + Quote(dir.path() / "src")},
      {"pack over an archive, too large",
       "bash -c \"" + limited + " pack " + Quote(archive) + " " + Quote(dir.path() / "src") + " --store\""},
      {"extract, too large",
       "bash -c \"" + limited + " extract " + Quote(archive) + " big.bin -o " + Quote(dir.path() / "out.bin") + "\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Exactly 1 is expected, so neither a crash (-1) nor a command the shell could not find (127)
    // passes for a reported write error.
    EXPECT_EQ(Status(c.command + " 2>/dev/null"), 1);
  }
  // The limited pack had this archive as its target, so equal bytes show that the old file
  // survived the failed replacement.
  EXPECT_TRUE(ReadFile(archive) == before);
  EXPECT_FALSE(fs::exists(dir.path() / "out.bin"));
  for (const auto& f : fs::directory_iterator(dir.path()))
    EXPECT_EQ(f.path().filename().string().find(".part"), std::string::npos) << f.path();
}

TEST(Rar2Command, TestChecksEveryEntryAndWritesNothing) {
  TempDir dir;
  const std::string rar2 = RAR2_PATH;
  Bytes archive = PackRarArchive({{"one.txt", TextBytes(5000, 63), false}, {"two.txt", TextBytes(5000, 64), false}},
                                 {.solid = true});
  WriteFile(dir.path() / "good.rar", archive);
  // The packer writes no end block, so the archive's tail is packed data of two.txt.
  archive[archive.size() - 40] ^= 0x10;  // inside the last entry's data
  WriteFile(dir.path() / "bad.rar", archive);
  // Running inside the folder makes a stray file with a relative name land where the count below
  // finds it. RAR2_PATH must be absolute for this to work.
  const std::string in = "cd " + Quote(dir.path()) + " && " + rar2 + " test ";
  EXPECT_EQ(Status(in + "good.rar >/dev/null"), 0);
  EXPECT_EQ(Status(in + "bad.rar >/dev/null 2>&1"), 1);
  // Just good.rar and bad.rar.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

// Folders are packed with everything below them, named from the folder's parent or --base.
TEST(Rar2Command, PackNamesFoldersFromTheirParentOrTheBase) {
  TempDir dir;
  const std::string rar2 = RAR2_PATH;
  WriteFile(dir.path() / "art" / "sound" / "drum.raw", AudioBytes(2000, 1, 65));
  WriteFile(dir.path() / "art" / "notes.txt", TextBytes(900, 66));
  // With the folder itself as base there is no name left for it, so the second case has no "art"
  // entry, and the trailing slash makes no difference.
  struct Case {
    std::string arguments;
    std::vector<std::string> names;
  } cases[] = {
      {Quote(dir.path() / "art"), {"art", "art\\notes.txt", "art\\sound", "art\\sound\\drum.raw"}},
      {Quote(dir.path() / "art/") + " --base " + Quote(dir.path() / "art"), {"notes.txt", "sound", "sound\\drum.raw"}},
      {Quote(dir.path() / "art" / "notes.txt"), {"notes.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const fs::path archive = dir.path() / "t.rar";
    ASSERT_EQ(Status(rar2 + " pack " + Quote(archive) + " " + c.arguments), 0);
    const Bytes bytes = ReadFile(archive);
    std::vector<RarListedEntry> listed;
    std::string error;
    ASSERT_TRUE(ListRarArchive(bytes.data(), bytes.size(), listed, error)) << error;
    std::vector<std::string> names;
    for (const auto& e : listed) names.push_back(e.name);
    // The order counts too: a folder comes before its contents. This holds because the archive is
    // not solid; a solid one would move "art\sound" ahead of "art\notes.txt".
    EXPECT_EQ(names, c.names);
  }
  FILE* help = popen((rar2 + " --help").c_str(), "r");
  ASSERT_NE(help, nullptr);
  std::string text;
  char buf[512];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, help)) text.append(buf, n);
  // Gives a wait status like system does, so 0 means the command exited normally with code 0.
  EXPECT_EQ(pclose(help), 0);
  for (const char* option : {"--base", "--store", "--solid", "--multimedia", "--channels", "-m1", "-m5", "-p PASSWORD",
                             "-o FILE", "rar2 test"})
    EXPECT_NE(text.find(option), std::string::npos) << option;
}

TEST(Rar2Command, BadInputFailsWithoutCrashing) {
  TempDir dir;
  const std::string rar2 = RAR2_PATH;
  const fs::path junk = dir.path() / "junk.rar";
  WriteFile(junk, NoiseBytes(5000, 50));
  const fs::path truncated = dir.path() / "cut.rar";
  Bytes good = PackRarArchive({{"a.txt", TextBytes(5000, 51), false}}, {});
  // Marker, main header and file header take 7 + 13 + 37 = 57 bytes. With more packed data than
  // that, half the archive still holds whole headers and ends inside the entry's data.
  WriteFile(truncated, Bytes(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2)));
  // Covers missing and unknown commands, missing arguments, unreadable archives, -p without its
  // value, a source outside --base, and a channel count above the four allowed.
  const std::string commands[] = {
      "",
      " frobnicate",
      " list",
      " list '" + (dir.path() / "missing.rar").string() + "'",
      " list '" + junk.string() + "'",
      " list '" + truncated.string() + "'",
      " extract '" + junk.string() + "' a.txt",
      " extract '" + truncated.string() + "' a.txt -o '" + (dir.path() / "x").string() + "'",
      " extract '" + truncated.string() + "' a.txt -p",
      " extract-all '" + truncated.string() + "' '" + (dir.path() / "o").string() + "'",
      " pack '" + (dir.path() / "p.rar").string() + "' '" + (dir.path() / "nothing").string() + "'",
      " pack '" + (dir.path() / "p.rar").string() + "' '" + junk.string() + "' --base /nonexistent/elsewhere",
      " pack '" + (dir.path() / "p.rar").string() + "' '" + junk.string() + "' --channels 9",
  };
  for (const auto& c : commands) {
    int status = std::system((rar2 + c + " >/dev/null 2>&1").c_str());
    // A -1 means no command was run at all, which would make the checks below meaningless.
    ASSERT_NE(status, -1);
    EXPECT_TRUE(WIFEXITED(status)) << c;  // no signal, no crash
    EXPECT_NE(WEXITSTATUS(status), 0) << c;
  }
}

}  // namespace

}  // namespace skv
