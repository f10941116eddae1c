/*
 * Follows the chain of blocks from the marker and main header to the end of the archive, stepping
 * over each block by its header size plus, when flagged, its data size. File blocks turn into
 * entries on the way, and no packed data is decoded. Entries gathered before an error stay in the
 * list, so a caller can still use what precedes the damage.
 */
#include "tools/rar2/rar_list.h"

#include <cstring>

#include "media/crc32.h"
#include "media/rar_format.h"

namespace skv {

using namespace rar20;

namespace {
std::uint16_t Le16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
}  // namespace

bool ListRarArchive(const std::uint8_t* data, std::size_t size, std::vector<RarListedEntry>& entries,
                    std::string& error) {
  entries.clear();
  if (size < kMarker.size() || std::memcmp(data, kMarker.data(), kMarker.size()) != 0) {
    error = "not a RAR 2.x archive (marker missing)";
    return false;
  }
  std::size_t pos = kMarker.size();
  if (size - pos < std::size_t(kMainHeaderSize) || data[pos + 2] != kBlockMain) {
    error = "main header missing";
    return false;
  }
  pos += Le16(data + pos + 5);
  while (pos < size) {
    if (size - pos < 7) {
      error = "truncated block header";
      return false;
    }
    const std::uint8_t* b = data + pos;
    const std::uint8_t type = b[2];
    const std::uint16_t flags = Le16(b + 3);
    const std::uint16_t headerSize = Le16(b + 5);
    if (headerSize < 7 || headerSize > size - pos) {
      error = "damaged block header";
      return false;
    }
    if (type == kBlockEnd) break;
    // Summed in 64 bits, since a header size plus a 32-bit data size could wrap a 32-bit size_t
    // and send the walk backwards.
    std::uint64_t next = pos + std::uint64_t(headerSize);
    if (flags & kBlockHasData) {
      if (headerSize < 11) {
        error = "damaged block header";
        return false;
      }
      next += Le32(b + 7);
    }
    if (type == kBlockFile) {
      // The size test comes first: the name length sits inside the fixed part and may be read only
      // once that part is known to be there.
      if (headerSize < kFileHeaderFixed || Le16(b + 26) > headerSize - kFileHeaderFixed) {
        error = "damaged file header";
        return false;
      }
      RarListedEntry e;
      e.flags = flags;
      e.packedSize = Le32(b + 7);
      e.unpackedSize = Le32(b + 11);
      e.dataCrc = Le32(b + 16);
      e.unpackVersion = b[24];
      e.method = b[25];
      e.name.assign(reinterpret_cast<const char*>(b + kFileHeaderFixed), Le16(b + 26));
      // Directory is one value of the dictionary-size field, so the whole field is compared.
      e.directory = (flags & kFileDictMask) == kFileDirectory;
      e.dataOffset = pos + headerSize;
      // A header that carries a file comment (RAR 2.0x) has its CRC over the fixed part and
      // the name only; the comment after the name is not covered.
      const std::size_t covered = (flags & kFileComment) ? kFileHeaderFixed + std::size_t(Le16(b + 26)) : headerSize;
      // A mismatch is only recorded; the walk goes on.
      e.headerCrcOk = (Crc32(b + 2, covered - 2) & 0xFFFF) == Le16(b);
      entries.push_back(std::move(e));
    }
    // Checked after the entry is stored, so an entry with cut-off data is still listed.
    if (next > size) {
      error = "archive ends inside an entry's data";
      return false;
    }
    pos = std::size_t(next);
  }
  return true;
}

}  // namespace skv
