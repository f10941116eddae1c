// rar2: lists, extracts and packs RAR 2.0 archives with the saver's own reader and packer.
//   rar2 list ARCHIVE
//   rar2 extract ARCHIVE ENTRY [-o FILE] [-p PASSWORD]
//   rar2 extract-all ARCHIVE DIR [-p PASSWORD]
//   rar2 pack ARCHIVE FILES... [--store] [--solid] [--multimedia] [--channels N] [--base DIR]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "media/archive.h"
#include "tools/rar2/rar_list.h"
#include "tools/rar2/rar_pack.h"

namespace fs = std::filesystem;

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "rar2: %s\n", message.c_str());
  return 1;
}

int Usage() {
  std::fprintf(stderr,
               "usage: rar2 list ARCHIVE\n"
               "       rar2 extract ARCHIVE ENTRY [-o FILE] [-p PASSWORD]\n"
               "       rar2 extract-all ARCHIVE DIR [-p PASSWORD]\n"
               "       rar2 pack ARCHIVE FILES... [--store] [--solid] [--multimedia]\n"
               "                 [--channels N] [--base DIR]\n");
  return 2;
}

bool ReadWholeFile(const fs::path& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    error = "cannot read " + path.string() + ": not a file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path.string();
    return false;
  }
  const auto size = fs::file_size(path, ec);
  if (ec) {
    error = "cannot read " + path.string();
    return false;
  }
  bytes.resize(std::size_t(size));
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!in || in.gcount() != std::streamsize(bytes.size())) {
    error = "cannot read " + path.string();
    return false;
  }
  return true;
}

bool WriteWholeFile(const fs::path& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  return bool(out);
}

// Loads an archive that the reader can address (32-bit sizes).
bool LoadArchive(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  if (!ReadWholeFile(path, bytes, error)) return false;
  if (bytes.size() > 0xFFFFFFFFu) {
    error = path + ": archive larger than 4 GiB";
    return false;
  }
  return true;
}

// Takes the value after an option, or reports that it is missing.
bool TakeValue(std::vector<std::string>& args, std::size_t i, std::string& value) {
  if (i + 1 >= args.size()) return false;
  value = args[i + 1];
  args.erase(args.begin() + std::ptrdiff_t(i), args.begin() + std::ptrdiff_t(i) + 2);
  return true;
}

int List(const std::vector<std::string>& args) {
  if (args.size() != 1) return Usage();
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!LoadArchive(args[0], bytes, error)) return Fail(error);
  std::vector<RarListedEntry> entries;
  bool ok = ListRarArchive(bytes.data(), bytes.size(), entries, error);
  std::printf("%10s %10s %6s %3s %8s  %s\n", "size", "packed", "method", "ver", "crc32", "name");
  for (const auto& e : entries) {
    std::string marks;
    if (e.directory) marks += " [dir]";
    if (e.flags & 0x0010) marks += " [solid]";
    if (e.flags & 0x0004) marks += " [enciphered]";
    if (!e.headerCrcOk) marks += " [bad header crc]";
    std::printf("%10u %10u %#6x %3u %08x  %s%s\n", e.unpackedSize, e.packedSize, e.method,
                e.unpackVersion, e.dataCrc, e.name.c_str(), marks.c_str());
  }
  if (!ok) return Fail(args[0] + ": " + error);
  return 0;
}

int Extract(std::vector<std::string> args) {
  std::string output, password;
  bool havePassword = false;
  for (std::size_t i = 0; i < args.size();) {
    if (args[i] == "-o") {
      if (!TakeValue(args, i, output)) return Usage();
    } else if (args[i] == "-p") {
      if (!TakeValue(args, i, password)) return Usage();
      havePassword = true;
    } else {
      ++i;
    }
  }
  if (args.size() != 2) return Usage();
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!LoadArchive(args[0], bytes, error)) return Fail(error);
  MediaArchive archive;
  OpenMediaMemory(&archive, bytes.data(), std::uint32_t(bytes.size()));
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  if (!ExtractArchiveEntry(&data, &size, args[1].c_str(), &archive,
                           havePassword ? password.c_str() : nullptr)) {
    return Fail(args[0] + ": cannot extract \"" + args[1] +
                "\" (missing, damaged, or wrong password)");
  }
  if (output.empty()) {
    std::string name = args[1];
    std::replace(name.begin(), name.end(), '\\', '/');
    output = fs::path(name).filename().string();
    if (output.empty()) output = "extracted";
  }
  bool written = WriteWholeFile(output, data, size);
  std::free(data);
  if (!written) return Fail("cannot write " + output);
  return 0;
}

// A relative path without "..", safe to create below the output folder.
bool SafeRelativePath(const std::string& name, fs::path& path) {
  std::string n = name;
  std::replace(n.begin(), n.end(), '\\', '/');
  path = fs::path(n).lexically_normal();
  if (path.empty() || path.is_absolute() || n.front() == '/') return false;
  for (const auto& part : path)
    if (part == "..") return false;
  return true;
}

int ExtractAll(std::vector<std::string> args) {
  std::string password;
  bool havePassword = false;
  for (std::size_t i = 0; i < args.size();) {
    if (args[i] == "-p") {
      if (!TakeValue(args, i, password)) return Usage();
      havePassword = true;
    } else {
      ++i;
    }
  }
  if (args.size() != 2) return Usage();
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!LoadArchive(args[0], bytes, error)) return Fail(error);
  std::vector<RarListedEntry> entries;
  if (!ListRarArchive(bytes.data(), bytes.size(), entries, error))
    return Fail(args[0] + ": " + error);
  MediaArchive archive;
  OpenMediaMemory(&archive, bytes.data(), std::uint32_t(bytes.size()));
  int failures = 0;
  for (const auto& e : entries) {
    fs::path relative;
    if (!SafeRelativePath(e.name, relative)) {
      std::fprintf(stderr, "rar2: skipping unsafe entry name \"%s\"\n", e.name.c_str());
      ++failures;
      continue;
    }
    fs::path target = fs::path(args[1]) / relative;
    std::error_code ec;
    if (e.directory) {
      fs::create_directories(target, ec);
      if (ec) ++failures;
      continue;
    }
    fs::create_directories(target.parent_path(), ec);
    std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    if (!ExtractArchiveEntry(&data, &size, e.name.c_str(), &archive,
                             havePassword ? password.c_str() : nullptr)) {
      std::fprintf(stderr, "rar2: cannot extract \"%s\"\n", e.name.c_str());
      ++failures;
      continue;
    }
    if (!WriteWholeFile(target, data, size)) {
      std::fprintf(stderr, "rar2: cannot write %s\n", target.string().c_str());
      ++failures;
    }
    std::free(data);
  }
  return failures ? 1 : 0;
}

// The entry name of `path`: relative to `base` when given, "\" as separator.
bool EntryName(const fs::path& path, const std::string& base, std::string& name) {
  fs::path rel = base.empty() ? path.lexically_normal()
                              : path.lexically_normal().lexically_relative(fs::path(base).lexically_normal());
  if (rel.empty() || rel.is_absolute()) return false;
  for (const auto& part : rel)
    if (part == "..") return false;
  name = rel.generic_string();
  while (!name.empty() && name.back() == '/') name.pop_back();
  if (name.empty() || name == ".") return false;
  std::replace(name.begin(), name.end(), '/', '\\');
  return true;
}

bool AddPath(const fs::path& path, const std::string& base, std::vector<RarPackEntry>& entries,
             std::string& error) {
  std::error_code ec;
  std::string name;
  const bool isDirectory = fs::is_directory(path, ec);
  if (!fs::exists(path, ec)) {
    error = path.string() + ": no such file or directory";
    return false;
  }
  if (!EntryName(path, base, name)) {
    if (!(isDirectory && !base.empty() && fs::equivalent(path, base, ec))) {
      error = path.string() + ": not inside the base folder";
      return false;
    }
  } else {
    RarPackEntry e;
    e.name = name;
    e.directory = isDirectory;
    if (!isDirectory && !ReadWholeFile(path, e.data, error)) return false;
    if (e.data.size() > 0xFFFFFFFFu) {
      error = path.string() + ": larger than 4 GiB";
      return false;
    }
    entries.push_back(std::move(e));
  }
  if (isDirectory) {
    std::vector<fs::path> children;
    for (const auto& child : fs::directory_iterator(path, ec)) children.push_back(child.path());
    std::sort(children.begin(), children.end());  // the same tree always packs the same way
    for (const auto& child : children)
      if (!AddPath(child, base, entries, error)) return false;
  }
  return true;
}

int Pack(std::vector<std::string> args) {
  RarPackOptions options;
  std::string base;
  for (std::size_t i = 0; i < args.size();) {
    if (args[i] == "--store") {
      options.store = true;
    } else if (args[i] == "--solid") {
      options.solid = true;
    } else if (args[i] == "--multimedia") {
      options.multimedia = true;
    } else if (args[i] == "--channels") {
      std::string value;
      if (!TakeValue(args, i, value)) return Usage();
      options.audioChannels = std::atoi(value.c_str());
      if (options.audioChannels < 1 || options.audioChannels > 4)
        return Fail("--channels takes 1 to 4");
      options.multimedia = true;
      continue;
    } else if (args[i] == "--base") {
      if (!TakeValue(args, i, base)) return Usage();
      continue;
    } else {
      ++i;
      continue;
    }
    args.erase(args.begin() + std::ptrdiff_t(i));
  }
  if (args.size() < 2) return Usage();
  std::vector<RarPackEntry> entries;
  std::string error;
  for (std::size_t i = 1; i < args.size(); ++i)
    if (!AddPath(args[i], base, entries, error)) return Fail(error);
  std::vector<std::uint8_t> archive = PackRarArchive(entries, options);
  if (!WriteWholeFile(args[0], archive.data(), archive.size()))
    return Fail("cannot write " + args[0]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string command = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);
  try {
    if (command == "list") return List(args);
    if (command == "extract") return Extract(args);
    if (command == "extract-all") return ExtractAll(args);
    if (command == "pack") return Pack(args);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  return Usage();
}
