// The pack step: reads every generator's manifest under <content>/staging and packs the entries
// into <content>/media.rar (compressed) and <content>/digits.rar (stored). Entries are sorted by
// name so the archives do not depend on the order in which generators ran.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/rar2/file_output.h"
#include "tools/rar2/rar_pack.h"

namespace skv {

namespace fs = std::filesystem;

namespace {

// Replaces whatever `bytes` held. An empty file counts as success and yields no bytes; false means
// that the file could not be opened or that the stream went bad while reading.
bool ReadBytes(const fs::path& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int Main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pack_content <content folder>\n");
    return 2;
  }
  fs::path dir = argv[1];
  std::vector<fs::path> manifests;
  // The iterator throws if the staging folder does not exist.
  for (const auto& e : fs::directory_iterator(dir / "staging"))
    if (e.path().extension() == ".manifest") manifests.push_back(e.path());
  // Directory order is unspecified; sorting makes the manifests run in the same order each time,
  // so a name clash is reported the same way too.
  std::sort(manifests.begin(), manifests.end());
  // archive -> entry name -> file
  std::map<std::string, std::map<std::string, std::string>> archives;
  for (const fs::path& m : manifests) {
    std::ifstream in(m);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string archive, entry, file;
      // A line is archive, entry name and source path, separated by tabs. The last getline has no
      // tab delimiter, so it takes the rest of the line. Blank lines and lines with fewer than
      // three fields are skipped.
      if (!std::getline(fields, archive, '\t') || !std::getline(fields, entry, '\t') || !std::getline(fields, file))
        continue;
      // The check is per archive, so the same entry name may appear in both. It runs before
      // anything is packed, so a clash leaves the existing archives untouched.
      if (archives[archive].count(entry)) {
        std::fprintf(stderr, "pack_content: %s is made by two generators\n", entry.c_str());
        return 1;
      }
      archives[archive][entry] = file;
    }
  }
  const struct {
    const char* name;
    const char* file;
    bool store;
  } outputs[] = {{"media", "media.rar", false}, {"digits", "digits.rar", true}};
  for (const auto& o : outputs) {
    std::vector<RarPackEntry> entries;
    // operator[] creates an empty map for an archive that no manifest mentions, so that archive is
    // still packed, with no entries.
    for (const auto& [entry, file] : archives[o.name]) {
      RarPackEntry e;
      e.name = entry;
      // The path is used as the manifest gives it, so a relative one resolves against the working
      // directory, not the content folder.
      if (!ReadBytes(file, e.data)) {
        std::fprintf(stderr, "pack_content: cannot read %s\n", file.c_str());
        return 1;
      }
      entries.push_back(std::move(e));
    }
    RarPackOptions options;
    options.store = o.store;
    std::vector<std::uint8_t> bytes = PackRarArchive(entries, options);
    std::string error;
    // The archives are written one after the other: if digits.rar fails, the new media.rar is
    // already in place, and only the exit code 1 tells the caller.
    if (!WriteWholeFile((dir / o.file).string(), bytes.data(), bytes.size(), error)) {
      std::fprintf(stderr, "pack_content: %s\n", error.c_str());
      return 1;
    }
    std::printf("%s: %zu entries, %zu bytes\n", o.file, entries.size(), bytes.size());
  }
  return 0;
}

}  // namespace skv

int main(int argc, char** argv) { return skv::Main(argc, argv); }
