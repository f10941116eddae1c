// The RAR 2.0 packer: builds an archive (marker, main header, one file block per entry) that
// the saver's reader and other RAR readers accept. Compressed entries use LZ over the full
// 1 MiB window with hash chains, the distance history and repeat codes, Huffman tables built
// from each block's statistics, and optionally the multimedia (audio) mode.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace skv {

struct RarPackEntry {
  std::string name;  // path inside the archive, "\" as separator
  std::vector<std::uint8_t> data;
  bool directory = false;
};

struct RarPackOptions {
  bool store = false;                  // method 0x30 for every entry
  bool solid = false;                  // one dictionary across all entries
  bool multimedia = false;             // try the audio mode per entry and keep it where it is smaller
  int audioChannels = 0;               // with multimedia: 1..4 forces audio mode with that many channels
  int level = 3;                       // 1 fastest ... 5 smallest (see rar_pack.cpp)
  std::uint32_t dosTime = 0x2A210000;  // file time written into every header (fixed: 2001-01-01)
  // Told how many more bytes of entry data have been packed, entry by entry (may be empty).
  std::function<void(std::uint64_t bytes)> progress = nullptr;
};

// Packs the entries in order (in a solid archive, directories and empty files first). Entry data
// goes out stored when compression does not pay (never in a solid archive, whose dictionary
// must see every byte).
std::vector<std::uint8_t> PackRarArchive(const std::vector<RarPackEntry>& entries, const RarPackOptions& options);

}  // namespace skv
