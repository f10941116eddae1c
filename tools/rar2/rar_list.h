// Reads the block headers of a RAR 1.5-2.x archive to list its entries (for the rar2 tool and
// the content build's checks). Bounds-checked against the archive size.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace skv {

struct RarListedEntry {
  std::string name;
  std::uint32_t packedSize = 0;
  std::uint32_t unpackedSize = 0;
  std::uint32_t dataCrc = 0;
  std::size_t dataOffset = 0;  // where the entry's packed data starts in the archive
  std::uint16_t flags = 0;
  std::uint8_t method = 0;
  std::uint8_t unpackVersion = 0;
  bool directory = false;
  bool headerCrcOk = true;
};

// Fills `entries`; false with `error` set when the archive is not readable as RAR 2.x.
bool ListRarArchive(const std::uint8_t* data, std::size_t size, std::vector<RarListedEntry>& entries,
                    std::string& error);

}  // namespace skv
