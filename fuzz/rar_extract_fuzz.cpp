// libFuzzer target: rar2's one-pass extraction (extract-all, test) over arbitrary bytes must never
// read or write out of bounds, and every entry it hands out must be readable in full.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/rar2/rar_extract.h"
#include "tools/rar2/rar_list.h"

namespace {
// Larger claimed sizes are skipped: a few bytes may claim gigabytes, and the fuzzer's allocation
// limit would report that as a crash rather than a fault in the reader.
constexpr std::uint32_t kMaxClaimedSize = 2u << 20;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<skv::RarListedEntry> listed;
  std::string error;
  skv::ListRarArchive(data, size, listed, error);
  for (const auto& e : listed)
    if (e.unpackedSize > kMaxClaimedSize) return 0;
  skv::ExtractEveryEntry(
      data, size, "password",
      [](const skv::RarExtractedEntry& x) {
        volatile std::uint8_t sink = 0;
        for (std::uint32_t i = 0; i < x.size; ++i) sink = sink ^ x.data[i];
        return true;
      },
      error);
  return 0;
}
