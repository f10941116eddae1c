#include "media/archive.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "media/crc32.h"
#include "media/rar_cipher.h"
#include "media/rar_format.h"
#include "media/rar_unpacker.h"

namespace skv {

using namespace rar20;

namespace {

constexpr int kNameBufferSize = 260;      // 259 characters and a terminator
constexpr int kPasswordBufferSize = 255;  // 254 characters and a terminator
constexpr int kNameWorkSize = 512;
constexpr std::uint32_t kChunkSize = 8192;

// The fields of a block header that the reader uses (the first 32 bytes of a file block).
struct BlockHeader {
  std::uint8_t type = 0;
  std::uint16_t flags = 0;
  std::uint16_t headerSize = 0;
  std::uint32_t packedSize = 0;
  std::uint32_t unpackedSize = 0;
  std::uint32_t dataCrc = 0;
  std::uint8_t unpackVersion = 0;
  std::uint8_t method = 0;
  std::uint16_t nameLength = 0;
};

// The extractor's working state: one per program, as extraction is not reentrant.
struct ExtractionState {
  char wantedName[kNameBufferSize];
  char password[kPasswordBufferSize];
  BlockHeader header;
  RarUnpacker unpacker;
  Rar20Cipher cipher;
  std::uint8_t chunk[kChunkSize];
};
ExtractionState gState;
std::mutex gStateInUse;  // a worker may extract while the device's thread reads another archive

std::uint16_t Le16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// Reads exactly `count` bytes at the cursor, or nothing at all.
bool ReadExact(MediaArchive* archive, void* dest, std::uint32_t count) {
  if (std::uint64_t(archive->cursor) + count > archive->size) return false;
  std::memcpy(dest, archive->data + archive->cursor, count);
  archive->cursor += count;
  return true;
}

// Packed data of one entry, deciphered block by block when a cipher is set.
struct PackedReader {
  MediaArchive* archive;
  Rar20Cipher* cipher;
};

std::uint32_t ReadPacked(void* context, std::uint8_t* dest, std::uint32_t maxBytes) {
  auto* reader = static_cast<PackedReader*>(context);
  MediaArchive* a = reader->archive;
  std::uint32_t available = a->cursor < a->size ? a->size - a->cursor : 0;
  std::uint32_t count = std::min(maxBytes, available);
  std::memcpy(dest, a->data + a->cursor, count);
  a->cursor += count;
  if (reader->cipher) reader->cipher->Decrypt(dest, count);
  return count;
}

// Copies a stored entry: min(unpacked, packed) bytes, deciphered when needed.
std::uint32_t CopyStored(PackedReader& reader, std::uint8_t* output, std::uint32_t packed, std::uint32_t unpacked) {
  std::uint32_t wanted = std::min(unpacked, packed);
  std::uint32_t done = 0;
  while (done < wanted) {
    std::uint32_t got = ReadPacked(&reader, gState.chunk, std::min(kChunkSize, packed - done));
    if (got == 0) break;
    std::uint32_t use = std::min(got, wanted - done);
    std::memcpy(output + done, gState.chunk, use);
    done += use;
  }
  return done;
}

void NormaliseName(const char* name, char (&work)[kNameWorkSize]) {
  std::size_t i = 0;
  for (; name[i] && i < kNameWorkSize - 1; ++i) {
    char c = name[i];
    if (c == '\\' || c == '/') c = '_';
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    work[i] = c;
  }
  work[i] = 0;
}

bool NamesMatch(const char* wanted, const char* stored) {
  char a[kNameWorkSize], b[kNameWorkSize];
  NormaliseName(wanted, a);
  NormaliseName(stored, b);
  return std::strcmp(a, b) == 0;
}

// Copies at most capacity-1 characters and terminates: longer arguments never overrun.
void CopyBounded(char* dest, std::size_t capacity, const char* src) {
  std::size_t n = 0;
  if (src) {
    while (n + 1 < capacity && src[n]) {
      dest[n] = src[n];
      ++n;
    }
  }
  std::memset(dest + n, 0, capacity - n);
}

BlockHeader ParseBlockHeader(const std::uint8_t* raw) {
  BlockHeader h;
  h.type = raw[2];
  h.flags = Le16(raw + 3);
  h.headerSize = Le16(raw + 5);
  h.packedSize = Le32(raw + 7);
  h.unpackedSize = Le32(raw + 11);
  h.dataCrc = Le32(raw + 16);
  h.unpackVersion = raw[24];
  h.method = raw[25];
  h.nameLength = Le16(raw + 26);
  return h;
}

// Reads the marker and the main header; leaves the cursor at the first block.
bool OpenArchive(MediaArchive* archive, bool* solid) {
  archive->cursor = 0;
  std::uint8_t marker[kMarker.size()];
  if (!ReadExact(archive, marker, sizeof marker)) return false;
  if (std::memcmp(marker, kMarker.data(), sizeof marker) != 0) return false;
  std::uint8_t mainHeader[kMainHeaderSize];
  if (!ReadExact(archive, mainHeader, sizeof mainHeader)) return false;
  *solid = (Le16(mainHeader + 3) & kArchiveSolid) != 0;
  archive->cursor = std::uint32_t(sizeof marker) + Le16(mainHeader + 5);
  return true;
}

// Walks the blocks from the first one (or, in an archive that is not solid, from startBlock when
// it is not 0) and extracts the wanted entry into *output.
bool FindAndExtract(MediaArchive* archive, std::uint32_t startBlock, std::uint8_t* window, std::uint8_t** output,
                    std::uint32_t* outputSize) {
  bool solidArchive = false;
  if (!OpenArchive(archive, &solidArchive)) return false;
  if (startBlock != 0 && !solidArchive) archive->cursor = startBlock;

  for (;;) {
    const std::uint32_t blockStart = archive->cursor;
    std::uint8_t raw[kFileHeaderFixed];
    if (!ReadExact(archive, raw, sizeof raw)) return false;
    BlockHeader& h = gState.header = ParseBlockHeader(raw);
    if (h.headerSize < 7) return false;
    std::uint64_t next = std::uint64_t(blockStart) + h.headerSize;
    if (h.flags & kBlockHasData) next += h.packedSize;
    if (next > 0xFFFFFFFFu) return false;  // cannot advance inside a 32-bit archive
    if (h.type == kBlockSub) return false;
    if (h.type != kBlockFile) {
      archive->cursor = std::uint32_t(next);
      continue;
    }
    char storedName[kNameBufferSize];
    std::uint32_t nameLength = std::min<std::uint32_t>(h.nameLength, kMaxNameLength);
    if (!ReadExact(archive, storedName, nameLength)) return false;
    storedName[nameLength] = 0;

    const bool match = NamesMatch(gState.wantedName, storedName);
    if (match) {
      // One byte at least, so that an empty entry still gets a buffer of its own.
      *output = static_cast<std::uint8_t*>(std::malloc(std::max<std::uint32_t>(h.unpackedSize, 1)));
      if (!*output) return false;
      *outputSize = 0;
    }
    if (match || solidArchive) {
      if (h.unpackVersion < kMinVersion || h.unpackVersion > kMaxVersion) return false;
      const bool enciphered = (h.flags & kFileEnciphered) && gState.password[0] != 0 && h.unpackVersion == kMaxVersion;
      if (enciphered) gState.cipher.SetPassword(gState.password, std::strlen(gState.password));
      // The data area starts right after the whole header, whatever it carries beyond the name.
      archive->cursor = blockStart + h.headerSize;
      PackedReader reader{archive, enciphered ? &gState.cipher : nullptr};
      std::uint8_t* target = match ? *output : nullptr;
      if (h.method == kMethodStored) {
        if (target) *outputSize = CopyStored(reader, target, h.packedSize, h.unpackedSize);
      } else {
        static std::uint32_t discarded;
        gState.unpacker.DecodeEntry(window, target, target ? outputSize : &discarded, h.unpackedSize, h.packedSize,
                                    (h.flags & kFileSolid) != 0, {&ReadPacked, &reader});
      }
      gState.cipher.Clear();
    }
    if (match) {
      if (*outputSize != h.unpackedSize) return false;
      if (Crc32(*output, h.unpackedSize) != h.dataCrc) return false;
      archive->cursor = std::uint32_t(next);
      return true;
    }
    archive->cursor = std::uint32_t(next);
  }
}

// Extraction with the walk starting at startBlock (0: the first block).
int ExtractFrom(std::uint8_t** outData, std::uint32_t* outSize, const char* entryName, MediaArchive* archive,
                const char* password, std::uint32_t startBlock) {
  if (!outData || !outSize) return 0;
  *outData = nullptr;
  *outSize = 0;
  if (!entryName || !archive || !archive->data) return 0;
  const std::lock_guard<std::mutex> turn(gStateInUse);
  CopyBounded(gState.wantedName, sizeof gState.wantedName, entryName);
  CopyBounded(gState.password, sizeof gState.password, password);

  std::uint8_t* output = nullptr;
  std::uint32_t size = 0;
  bool ok = false;
  auto* window = static_cast<std::uint8_t*>(std::malloc(kWindowSize));
  if (window) {
    // New memory and no state from the last extraction: a damaged archive whose first decoded
    // entry claims to continue a solid stream reads zeros and empty tables, not whatever the
    // allocation or an earlier call left, so the answer does not depend on what was asked before.
    gState.unpacker.Reset();
    ok = FindAndExtract(archive, startBlock, window, &output, &size);
  }

  std::memset(gState.password, 0, sizeof gState.password);
  std::free(window);
  if (!ok) {
    std::free(output);
    return 0;
  }
  *outData = output;
  *outSize = size;
  return 1;
}

}  // namespace

int ExtractArchiveEntry(std::uint8_t** outData, std::uint32_t* outSize, const char* entryName, MediaArchive* archive,
                        const char* password) {
  return ExtractFrom(outData, outSize, entryName, archive, password, 0);
}

void NormaliseArchiveName(const char* name, std::string& out) {
  // The walk keeps at most the first 259 characters of a wanted name: so does the key.
  char wanted[kNameBufferSize];
  CopyBounded(wanted, sizeof wanted, name);
  char work[kNameWorkSize];
  NormaliseName(wanted, work);
  out = work;
}

ArchiveIndex::ArchiveIndex(const MediaArchive& source) : archive_(source) {
  if (!archive_.data || !OpenArchive(&archive_, &solid_)) return;
  // The same walk as an extraction: the blocks that one can reach, in order; the first of two
  // equal names wins, as it does there.
  std::string key;
  for (;;) {
    const std::uint32_t blockStart = archive_.cursor;
    std::uint8_t raw[kFileHeaderFixed];
    if (!ReadExact(&archive_, raw, sizeof raw)) break;
    const BlockHeader h = ParseBlockHeader(raw);
    if (h.headerSize < 7 || h.type == kBlockSub) break;
    std::uint64_t next = std::uint64_t(blockStart) + h.headerSize;
    if (h.flags & kBlockHasData) next += h.packedSize;
    if (next > 0xFFFFFFFFu) break;
    if (h.type == kBlockFile) {
      char storedName[kNameBufferSize];
      const std::uint32_t nameLength = std::min<std::uint32_t>(h.nameLength, kMaxNameLength);
      if (!ReadExact(&archive_, storedName, nameLength)) break;
      storedName[nameLength] = 0;
      NormaliseArchiveName(storedName, key);
      blocks_.emplace(key, blockStart);
    }
    archive_.cursor = std::uint32_t(next);
  }
  archive_.cursor = 0;
}

bool ArchiveIndex::Contains(const char* entryName) const {
  std::string key;
  NormaliseArchiveName(entryName, key);
  return blocks_.count(key) != 0;
}

std::vector<std::string> ArchiveIndex::NamesInOrder() const {
  std::vector<std::pair<std::uint32_t, std::string>> byBlock;
  byBlock.reserve(blocks_.size());
  for (const auto& [name, block] : blocks_) byBlock.emplace_back(block, name);
  std::sort(byBlock.begin(), byBlock.end());
  std::vector<std::string> names;
  names.reserve(byBlock.size());
  for (auto& entry : byBlock) names.push_back(std::move(entry.second));
  return names;
}

int ArchiveIndex::Extract(std::uint8_t** outData, std::uint32_t* outSize, const char* entryName, const char* password) {
  if (outData) *outData = nullptr;
  if (outSize) *outSize = 0;
  if (!entryName) return 0;
  std::string key;
  NormaliseArchiveName(entryName, key);
  const auto found = blocks_.find(key);
  if (found == blocks_.end()) return 0;
  // A solid entry needs every entry before it decoded: walk from the start.
  return ExtractFrom(outData, outSize, entryName, &archive_, password, solid_ ? 0 : found->second);
}

}  // namespace skv
