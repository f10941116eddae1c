// rar2: lists, tests, extracts and packs RAR 2.0 archives with the saver's own decoder and our
// packer. `rar2 --help` explains the commands and options.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "media/archive.h"
#include "tools/rar2/file_output.h"
#include "tools/rar2/progress_line.h"
#include "tools/rar2/rar_extract.h"
#include "tools/rar2/rar_list.h"
#include "tools/rar2/rar_pack.h"

namespace skv {

namespace fs = std::filesystem;

namespace {

constexpr const char* kHelp =
    "usage: rar2 COMMAND ARGUMENTS...\n"
    "\n"
    "  rar2 list ARCHIVE\n"
    "      Lists the entries: sizes, method, unpack version, CRC-32 and flags.\n"
    "  rar2 test ARCHIVE [-p PASSWORD]\n"
    "      Decodes every entry and checks its CRC-32; writes nothing.\n"
    "  rar2 extract ARCHIVE ENTRY [-o FILE] [-p PASSWORD]\n"
    "      Extracts one entry, found the way the saver finds it (\"/\" or \"\\\" as separator,\n"
    "      any letter case, the first match wins), to FILE or to the entry's file name.\n"
    "  rar2 extract-all ARCHIVE DIR [-p PASSWORD]\n"
    "      Extracts every entry below DIR, each from its own place in the archive.\n"
    "  rar2 pack ARCHIVE PATH... [options]\n"
    "      Packs files and folders (folders with everything below them). Entry names are\n"
    "      the paths relative to --base, or, without it, to the folder that holds each\n"
    "      PATH (so `rar2 pack a.rar art` stores art\\notes.txt, art\\sound\\...).\n"
    "\n"
    "pack options:\n"
    "  --base DIR      name entries relative to DIR; every PATH must lie inside it\n"
    "  -m1 ... -m5     compression level: 1 fastest, 3 the default, 5 smallest\n"
    "  --store         store every entry without compression\n"
    "  --solid         one dictionary across all entries: smaller for many similar files,\n"
    "                  but an entry can only be read by decoding everything before it\n"
    "  --multimedia    try the audio mode on every entry (sound, other sampled data) and\n"
    "                  keep it where it is smaller\n"
    "  --channels N    with --multimedia: audio mode for every entry, N interleaved channels\n"
    "                  (1..4; 16-bit stereo packs well as 4)\n"
    "\n"
    "  -p PASSWORD     deciphers entries enciphered with the RAR 2.0 cipher\n"
    "  -o FILE         extract: where the entry goes (an existing file is replaced)\n"
    "\n"
    "Files are written under a temporary name and renamed when complete: a failed write\n"
    "leaves no partial file. A progress line is shown on a terminal. Exit status: 0 on\n"
    "success, 1 when anything failed, 2 for a usage error.\n";

// Returns the exit status 1, so a command can print its message and leave in one statement.
int Fail(const std::string& message) {
  std::fprintf(stderr, "rar2: %s\n", message.c_str());
  return 1;
}

// The help goes to standard error here with status 2; an explicit --help prints it to standard
// output with status 0.
int Usage() {
  std::fprintf(stderr, "%s", kHelp);
  return 2;
}

// Reads a regular file into memory, replacing the contents of bytes. The error_code overloads turn
// file system errors into a false return with a message instead of an exception.
bool ReadWholeFile(const fs::path& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    error = "cannot read " + path.string() + ": not a file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  const auto size = fs::file_size(path, ec);
  if (!in || ec) {
    error = "cannot open " + path.string();
    return false;
  }
  bytes.resize(std::size_t(size));
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  // A file that shrank after its size was taken gives a short read and is refused. An empty file
  // reads zero bytes and passes.
  if (!in || in.gcount() != std::streamsize(bytes.size())) {
    error = "cannot read " + path.string();
    return false;
  }
  return true;
}

// Loads an archive that the reader can address (32-bit sizes).
bool LoadArchive(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  if (!ReadWholeFile(path, bytes, error)) return false;
  // The size is later narrowed to 32 bits for OpenMediaMemory; a larger one would wrap around.
  if (bytes.size() > 0xFFFFFFFFu) {
    error = path + ": archive larger than 4 GiB";
    return false;
  }
  return true;
}

// Removes "OPTION VALUE" from args; false when the value is missing.
bool TakeValue(std::vector<std::string>& args, std::size_t i, std::string& value) {
  if (i + 1 >= args.size()) return false;
  value = args[i + 1];
  // Erasing both strings moves the next argument to index i, so callers must not advance after a
  // successful call.
  args.erase(args.begin() + std::ptrdiff_t(i), args.begin() + std::ptrdiff_t(i) + 2);
  return true;
}

// Takes "-p PASSWORD" out of args. False on a missing value.
bool TakePassword(std::vector<std::string>& args, std::string& password, bool& given) {
  // Scans all arguments, so the option may stand anywhere; when it is repeated, the last password
  // wins.
  for (std::size_t i = 0; i < args.size();) {
    if (args[i] != "-p") {
      ++i;
      continue;
    }
    if (!TakeValue(args, i, password)) return false;
    // Tells an empty password from no password at all, which an empty string alone could not.
    given = true;
  }
  return true;
}

int List(const std::vector<std::string>& args) {
  if (args.size() != 1) return Usage();
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!LoadArchive(args[0], bytes, error)) return Fail(error);
  std::vector<RarListedEntry> entries;
  // A failure is held back until the table is printed, so entries gathered before it are still
  // shown.
  bool ok = ListRarArchive(bytes.data(), bytes.size(), entries, error);
  std::printf("%10s %10s %6s %3s %8s  %s\n", "size", "packed", "method", "ver", "crc32", "name");
  for (const auto& e : entries) {
    std::string marks;
    if (e.directory) marks += " [dir]";
    if (e.flags & 0x0010) marks += " [solid]";
    if (e.flags & 0x0004) marks += " [enciphered]";
    if (!e.headerCrcOk) marks += " [bad header crc]";
    std::printf("%10u %10u %#6x %3u %08x  %s%s\n", e.unpackedSize, e.packedSize, e.method, e.unpackVersion, e.dataCrc,
                e.name.c_str(), marks.c_str());
  }
  if (!ok) return Fail(args[0] + ": " + error);
  return 0;
}

// Takes args by value because the options are cut out of it. What remains must be exactly the
// archive and the entry name.
int Extract(std::vector<std::string> args) {
  std::string output, password;
  bool havePassword = false;
  if (!TakePassword(args, password, havePassword)) return Usage();
  for (std::size_t i = 0; i < args.size();) {
    if (args[i] != "-o") {
      ++i;
    } else if (!TakeValue(args, i, output)) {
      return Usage();
    }
  }
  if (args.size() != 2) return Usage();
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!LoadArchive(args[0], bytes, error)) return Fail(error);
  MediaArchive archive;
  // The cast loses nothing because LoadArchive has refused larger sizes. bytes stays alive until
  // the function returns, well past the extraction.
  OpenMediaMemory(&archive, bytes.data(), std::uint32_t(bytes.size()));
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  // A null password stands for "none given", as opposed to an empty one.
  if (!ExtractArchiveEntry(&data, &size, args[1].c_str(), &archive, havePassword ? password.c_str() : nullptr)) {
    return Fail(args[0] + ": cannot extract \"" + args[1] + "\" (missing, damaged, or wrong password)");
  }
  // Without -o the last part of the entry name is used, in the current folder: art\notes.txt goes
  // to notes.txt. A name ending in a separator has no last part, hence the fallback.
  if (output.empty()) {
    std::string name = args[1];
    std::replace(name.begin(), name.end(), '\\', '/');
    output = fs::path(name).filename().string();
    if (output.empty()) output = "extracted";
  }
  const bool written = WriteWholeFile(output, data, size, error);
  // The extracted buffer belongs to this function and is released whether or not the write
  // succeeded.
  std::free(data);
  return written ? 0 : Fail(error);
}

// A relative path without "..", safe to create below the output folder.
bool SafeRelativePath(const std::string& name, fs::path& path) {
  std::string n = name;
  std::replace(n.begin(), n.end(), '\\', '/');
  // Normalising folds inner steps first, so a\..\b becomes b and is accepted, while ..\b keeps its
  // leading ".." and is refused below.
  path = fs::path(n).lexically_normal();
  // The test for an empty path must come first: front() on an empty name is undefined.
  if (path.empty() || path.is_absolute() || n.front() == '/') return false;
  for (const auto& part : path)
    if (part == "..") return false;
  return true;
}

// Gives the progress display its 100% mark. A listing error is ignored here because the extraction
// pass reports its own. The sum is 64-bit since many 32-bit sizes can exceed 32 bits.
std::uint64_t TotalUnpacked(const std::vector<std::uint8_t>& bytes) {
  std::vector<RarListedEntry> entries;
  std::string ignored;
  ListRarArchive(bytes.data(), bytes.size(), entries, ignored);
  std::uint64_t total = 0;
  for (const auto& e : entries) total += e.unpackedSize;
  return total;
}

// extract-all (with a folder) and test (without): one pass over every entry.
int ExtractEvery(std::vector<std::string> args, bool write) {
  std::string password;
  bool havePassword = false;
  if (!TakePassword(args, password, havePassword)) return Usage();
  // After the password is removed, extract-all needs an archive and a folder, test just the
  // archive.
  if (args.size() != (write ? 2u : 1u)) return Usage();
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!LoadArchive(args[0], bytes, error)) return Fail(error);
  ProgressLine progress(write ? "extracting" : "testing", TotalUnpacked(bytes));
  int failures = 0, files = 0;
  // Wipes the progress line first so that the message does not run into it, and counts the failure
  // that decides the exit status.
  auto report = [&](const std::string& message) {
    progress.Clear();
    std::fprintf(stderr, "rar2: %s\n", message.c_str());
    ++failures;
  };
  // Handles one entry as the extraction pass delivers it. A problem is reported and counted, and
  // the callback still returns true, just as for a good entry.
  auto visit = [&](const RarExtractedEntry& x) {
    // Advances before any check, so damaged and skipped entries count too and the sum stays in
    // step with TotalUnpacked.
    progress.Advance(x.info.unpackedSize);
    if (!x.info.directory) ++files;
    if (!x.problem.empty()) {
      report("\"" + x.info.name + "\": " + x.problem);
      return true;
    }
    // Testing ends here: the entry has been decoded and its problem, if any, reported, and nothing
    // touches the disk.
    if (!write) return true;
    fs::path relative;
    if (!SafeRelativePath(x.info.name, relative)) {
      report("skipping unsafe entry name \"" + x.info.name + "\"");
      return true;
    }
    const fs::path target = fs::path(args[1]) / relative;
    std::error_code ec;
    // A folder entry creates itself, a file entry the folders above it, so a file can be written
    // even if the archive has no earlier entry for its folder. Folders that already exist are no
    // error.
    fs::create_directories(x.info.directory ? target : target.parent_path(), ec);
    if (ec) {
      report("cannot create " + (x.info.directory ? target : target.parent_path()).string() + ": " + ec.message());
      return true;
    }
    std::string writeError;
    if (!x.info.directory && !WriteWholeFile(target.string(), x.data, x.size, writeError)) report(writeError);
    return true;
  };
  const bool listed =
      ExtractEveryEntry(bytes.data(), bytes.size(), havePassword ? password.c_str() : nullptr, visit, error);
  progress.Clear();
  // An error of the pass as a whole counts as one more failure, so the exit status is 1 even if
  // every visited entry was good.
  if (!listed) report(args[0] + ": " + error);
  if (!write) {
    std::printf("%s: %d files, %s\n", args[0].c_str(), files,
                failures ? (std::to_string(failures) + " failed").c_str() : "all OK");
  }
  return failures ? 1 : 0;
}

// The entry name of `path` relative to `root`, "\" as separator; false when outside it.
bool EntryName(const fs::path& path, const fs::path& root, std::string& name) {
  // Works on the text of the paths alone, so both must already be in the form Clean gives.
  // /w/art/notes.txt below /w becomes art\notes.txt; /v/x would start with ".." and is refused.
  const fs::path rel = path.lexically_relative(root);
  if (rel.empty() || rel.is_absolute()) return false;
  for (const auto& part : rel)
    if (part == "..") return false;
  name = rel.generic_string();
  // The root itself comes out as "." and has no name to store; AddPath treats that case
  // separately.
  if (name.empty() || name == ".") return false;
  std::replace(name.begin(), name.end(), '/', '\\');
  return true;
}

// Absolute, normalised, without a trailing separator.
fs::path Clean(const fs::path& p) {
  fs::path c = fs::absolute(p).lexically_normal();
  // "art/" ends in an empty file name, and its parent_path would be art itself instead of the
  // folder holding it. Dropping the separator also lets a path compare equal to the base folder.
  // The file system root keeps its own.
  if (c.filename().empty() && c.has_parent_path() && c != c.root_path()) c = c.parent_path();
  return c;
}

// Adds a path and, for a folder, everything below it by recursion. A folder's entry comes before
// those of its children. File contents are loaded here, so all the input is in memory before
// packing starts.
bool AddPath(const fs::path& path, const fs::path& root, std::vector<RarPackEntry>& entries, std::string& error) {
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    error = path.string() + ": no such file or directory";
    return false;
  }
  const bool isDirectory = fs::is_directory(path, ec);
  std::string name;
  if (EntryName(path, root, name)) {
    RarPackEntry e;
    e.name = name;
    e.directory = isDirectory;
    if (!isDirectory && !ReadWholeFile(path, e.data, error)) return false;
    // Refuses sizes that do not fit in 32 bits.
    if (e.data.size() > 0xFFFFFFFFu) {
      error = path.string() + ": larger than 4 GiB";
      return false;
    }
    // Reached only once the data is loaded, so a file that cannot be read leaves no entry behind.
    entries.push_back(std::move(e));
  } else if (!(isDirectory && path == root)) {
    error = path.string() + ": not inside the base folder " + root.string();
    return false;
  }
  // The base folder gets no entry of its own, yet its children are still added.
  if (isDirectory) {
    std::vector<fs::path> children;
    // The error code covers opening the folder; a failure while stepping through it throws and is
    // caught in Main.
    for (const auto& child : fs::directory_iterator(path, ec)) children.push_back(child.path());
    if (ec) {
      error = "cannot read folder " + path.string() + ": " + ec.message();
      return false;
    }
    std::sort(children.begin(), children.end());  // the same tree always packs the same way
    for (const auto& child : children)
      if (!AddPath(child, root, entries, error)) return false;
  }
  return true;
}

int Pack(std::vector<std::string> args) {
  RarPackOptions options;
  std::string base;
  // Removes options wherever they stand and leaves the archive name and paths in order. The index
  // moves on only past an argument that is kept, since a removal brings the next one to the same
  // place.
  for (std::size_t i = 0; i < args.size();) {
    // Refers into args, so it must not be used after an erase.
    const std::string& a = args[i];
    if (a == "--store") {
      options.store = true;
    } else if (a == "--solid") {
      options.solid = true;
    } else if (a == "--multimedia") {
      options.multimedia = true;
    } else if (a.size() == 3 && a[0] == '-' && a[1] == 'm' && a[2] >= '1' && a[2] <= '5') {
      options.level = a[2] - '0';
    } else if (a == "--channels") {
      std::string value;
      if (!TakeValue(args, i, value)) return Usage();
      // atoi gives 0 for text that does not start with a number, which the range check then
      // refuses.
      options.audioChannels = std::atoi(value.c_str());
      if (options.audioChannels < 1 || options.audioChannels > 4) return Fail("--channels takes 1 to 4");
      // A channel count implies the audio mode, so --multimedia need not be given as well.
      options.multimedia = true;
      // TakeValue has already removed the option and its value; falling through to the erase below
      // would drop an unrelated argument.
      continue;
    } else if (a == "--base") {
      if (!TakeValue(args, i, base)) return Usage();
      continue;
    } else if (a.size() > 1 && a[0] == '-') {
      return Fail("unknown option " + a + " (see rar2 --help)");
    } else {
      ++i;
      continue;
    }
    args.erase(args.begin() + std::ptrdiff_t(i));
  }
  // The first argument left is the archive to write, and at least one path must follow it.
  if (args.size() < 2) return Usage();
  std::vector<RarPackEntry> entries;
  std::string error;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const fs::path path = Clean(args[i]);
    // Without --base each path is named from its own parent: /w/art uses /w, so its entries begin
    // with art. With --base one folder serves all paths, and a path outside it ends the run before
    // anything is written.
    if (!AddPath(path, base.empty() ? path.parent_path() : Clean(base), entries, error)) return Fail(error);
  }
  std::uint64_t total = 0;
  for (const auto& e : entries) total += e.data.size();
  ProgressLine progress("packing", total);
  // Captures the local progress object by reference; it outlives the packing call that uses it.
  options.progress = [&](std::uint64_t bytes) { progress.Advance(bytes); };
  // The whole archive is built in memory before the output is opened.
  std::vector<std::uint8_t> archive = PackRarArchive(entries, options);
  // Takes the line away before a possible error message.
  progress.Clear();
  if (!WriteWholeFile(args[0], archive.data(), archive.size(), error)) return Fail(error);
  return 0;
}

}  // namespace

int Main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  // Skips the program name and the command; the check above guarantees that both are there.
  std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "--help" || command == "-h" || command == "help") {
    std::printf("%s", kHelp);
    return 0;
  }
  // Exceptions, such as a failed allocation or a file system error, become a message and status 1
  // instead of ending the process abnormally.
  try {
    if (command == "list") return List(args);
    if (command == "test") return ExtractEvery(args, false);
    if (command == "extract") return Extract(args);
    if (command == "extract-all") return ExtractEvery(args, true);
    if (command == "pack") return Pack(args);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  // Reached only when no command matched.
  return Usage();
}

}  // namespace skv

int main(int argc, char** argv) { return skv::Main(argc, argv); }
