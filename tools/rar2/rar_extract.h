// Extracts every entry of a RAR 1.5-2.x archive in one pass, each from its own place in the
// archive (so entries whose names differ only in letter case keep their own bytes), decoding a
// solid stream once from start to end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/rar2/rar_list.h"

namespace skv {

// One entry as extracted. `problem` is empty when the bytes are complete and their CRC-32
// matched; otherwise it says what went wrong and `data` holds whatever was decoded.
struct RarExtractedEntry {
  const RarListedEntry& info;
  const std::uint8_t* data;
  std::uint32_t size;
  std::string problem;
};

// Called for every entry in archive order (directories too, with no data). Returning false
// stops the walk.
using RarEntryVisitor = std::function<bool(const RarExtractedEntry&)>;

// False with `error` set when the archive's headers cannot be read (entries listed before the
// damage are still visited). `password` may be null or empty.
bool ExtractEveryEntry(const std::uint8_t* archive, std::size_t size, const char* password,
                       const RarEntryVisitor& visit, std::string& error);

}  // namespace skv
