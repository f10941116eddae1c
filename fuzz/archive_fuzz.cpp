// libFuzzer target: ExtractArchiveEntry and the archive index over arbitrary bytes must never read
// or write out of bounds, and the index must answer every name as the walk does. The input is the
// archive itself; the names asked for are taken from its own blocks (so that matching entries
// really get decoded), plus one that is never there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "media/archive.h"

namespace {

// Entries larger than this are skipped by the harness: a few bytes may claim gigabytes, and the
// fuzzer's allocation limit would report that as a crash rather than a fault in the reader.
constexpr std::uint32_t kMaxClaimedSize = 2u << 20;

// Names of the first few file blocks; false when any block claims more than the limit.
bool CollectNames(const std::uint8_t* data, std::size_t size, std::vector<std::string>& names) {
  std::size_t pos = 20;
  for (int blocks = 0; blocks < 64 && pos + 32 <= size; ++blocks) {
    const std::uint8_t* b = data + pos;
    std::uint32_t headerSize = b[5] | b[6] << 8;
    std::uint32_t flags = b[3] | b[4] << 8;
    std::uint32_t packed = b[7] | b[8] << 8 | b[9] << 16 | std::uint32_t(b[10]) << 24;
    std::uint32_t unpacked = b[11] | b[12] << 8 | b[13] << 16 | std::uint32_t(b[14]) << 24;
    if (b[2] == 0x74) {
      if (unpacked > kMaxClaimedSize) return false;
      std::size_t nameLength = std::min<std::size_t>(b[26] | b[27] << 8, 259);
      if (pos + 32 + nameLength <= size && names.size() < 3)
        names.emplace_back(reinterpret_cast<const char*>(b + 32), nameLength);
    }
    if (headerSize < 7) break;
    pos += headerSize + ((flags & 0x8000) ? packed : 0);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  std::vector<std::string> names;
  if (!CollectNames(data, size, names)) return 0;
  names.push_back("no such entry");
  skv::MediaArchive archive;
  skv::OpenMediaMemory(&archive, data, std::uint32_t(size));
  skv::ArchiveIndex index(archive);
  for (std::size_t n = 0; n < names.size(); ++n) {
    // One pass through the cipher is enough: a password with the first name only.
    const char* password = n == 0 ? "password" : nullptr;
    std::uint8_t* out = nullptr;
    std::uint32_t outSize = 0;
    const int walked = skv::ExtractArchiveEntry(&out, &outSize, names[n].c_str(), &archive, password);
    std::vector<std::uint8_t> walkedBytes;
    if (walked) {
      // Touch every byte handed out: it must all be ours.
      walkedBytes.assign(out, out + outSize);
      std::free(out);
    } else if (out || outSize) {
      std::abort();  // a failure must hand back nothing
    }
    // The index answers exactly as the walk does.
    const int indexed = index.Extract(&out, &outSize, names[n].c_str(), password);
    if (indexed != walked) std::abort();
    if (indexed && std::vector<std::uint8_t>(out, out + outSize) != walkedBytes) std::abort();
    if (!indexed && (out || outSize)) std::abort();
    std::free(out);
  }
  return 0;
}
