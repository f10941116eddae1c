#include "tools/rar2/rar_extract.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "media/crc32.h"
#include "media/rar_cipher.h"
#include "media/rar_format.h"
#include "media/rar_unpacker.h"

namespace skv {

using namespace rar20;

namespace {

// Packed bytes of one entry, deciphered chunk by chunk when a cipher is set.
struct PackedSource {
  const std::uint8_t* next;
  std::size_t left;
  Rar20Cipher* cipher;
};

std::uint32_t ReadPacked(void* context, std::uint8_t* dest, std::uint32_t maxBytes) {
  auto* source = static_cast<PackedSource*>(context);
  const auto count = std::uint32_t(std::min<std::size_t>(maxBytes, source->left));
  std::memcpy(dest, source->next, count);
  source->next += count;
  source->left -= count;
  if (source->cipher) source->cipher->Decrypt(dest, count);
  return count;
}

// The decoder and its 1 MiB window, shared by all entries of the walk (a solid stream carries
// them from one entry to the next).
struct Decoder {
  RarUnpacker unpacker;
  Rar20Cipher cipher;
  std::unique_ptr<std::uint8_t[]> window{new std::uint8_t[kWindowSize]};
};

// Decodes one file entry into `out`; returns the problem, empty when the bytes are intact.
std::string DecodeFile(Decoder& d, const std::uint8_t* archive, std::size_t size, const RarListedEntry& e,
                       const char* password, std::unique_ptr<std::uint8_t[]>& out, std::uint32_t& outSize) {
  if (e.dataOffset > size || e.packedSize > size - e.dataOffset) return "the archive ends inside this entry's data";
  if (e.unpackVersion < kMinVersion || e.unpackVersion > kMaxVersion)
    return "unsupported unpack version " + std::to_string(e.unpackVersion);
  out.reset(new (std::nothrow) std::uint8_t[std::max<std::uint32_t>(e.unpackedSize, 1)]);
  if (!out) return "not enough memory for " + std::to_string(e.unpackedSize) + " bytes";
  const bool enciphered = (e.flags & kFileEnciphered) && password && password[0] && e.unpackVersion == kMaxVersion;
  if (enciphered) d.cipher.SetPassword(password, std::strlen(password));
  PackedSource source{archive + e.dataOffset, e.packedSize, enciphered ? &d.cipher : nullptr};
  outSize = 0;
  if (e.method == kMethodStored) {
    outSize = std::min(e.unpackedSize, e.packedSize);
    std::uint32_t done = 0;
    while (done < outSize) done += ReadPacked(&source, out.get() + done, outSize - done);
  } else {
    d.unpacker.DecodeEntry(d.window.get(), out.get(), &outSize, e.unpackedSize, e.packedSize,
                           (e.flags & kFileSolid) != 0, {&ReadPacked, &source});
  }
  d.cipher.Clear();
  if (outSize != e.unpackedSize) return "damaged data (size does not match)";
  if (Crc32(out.get(), outSize) != e.dataCrc)
    return (e.flags & kFileEnciphered) ? "CRC mismatch (damaged, or wrong password)" : "CRC mismatch (damaged data)";
  return {};
}

}  // namespace

bool ExtractEveryEntry(const std::uint8_t* archive, std::size_t size, const char* password,
                       const RarEntryVisitor& visit, std::string& error) {
  std::vector<RarListedEntry> entries;
  const bool listed = ListRarArchive(archive, size, entries, error);
  auto decoder = std::make_unique<Decoder>();
  decoder->unpacker.Reset();  // fresh memory: a damaged first entry must read zeros
  for (const auto& e : entries) {
    if (e.directory) {
      if (!visit({e, nullptr, 0, {}})) return listed;
      continue;
    }
    std::unique_ptr<std::uint8_t[]> out;
    std::uint32_t outSize = 0;
    std::string problem = DecodeFile(*decoder, archive, size, e, password, out, outSize);
    if (!visit({e, out.get(), outSize, std::move(problem)})) return listed;
  }
  return listed;
}

}  // namespace skv
