#include "tools/rar2/rar_pack.h"

#include <algorithm>
#include <memory>

#include "media/crc32.h"
#include "media/rar_format.h"
#include "tools/rar2/rar_encoder.h"

namespace skv {

using namespace rar20;

namespace {

constexpr std::uint8_t kHostWin32 = 2;
constexpr std::uint8_t kVersion = 20;
constexpr std::uint32_t kAttrFile = 0x20;
constexpr std::uint32_t kAttrDirectory = 0x10;
constexpr std::uint16_t kDict1M = 0x0080;  // dictionary-size bits for 1 MiB

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Fills in the header CRC (low 16 bits of the CRC-32 of everything after the CRC field).
void SealHeader(std::vector<std::uint8_t>& out, std::size_t start) {
  std::uint32_t crc = Crc32(out.data() + start + 2, out.size() - start - 2) & 0xFFFF;
  out[start] = std::uint8_t(crc);
  out[start + 1] = std::uint8_t(crc >> 8);
}

struct FileBlock {
  const RarPackEntry* entry;
  std::uint16_t flags;
  std::uint8_t method;
  std::vector<std::uint8_t> packed;  // empty for stored entries (data written directly)
};

void WriteFileBlock(std::vector<std::uint8_t>& out, const FileBlock& b, const RarPackOptions& options) {
  const RarPackEntry& e = *b.entry;
  const std::vector<std::uint8_t>& payload = b.method == kMethodStored ? e.data : b.packed;
  std::string name = e.name.substr(0, kMaxNameLength);
  const std::size_t start = out.size();
  Put16(out, 0);
  out.push_back(kBlockFile);
  Put16(out, b.flags);
  Put16(out, std::uint32_t(kFileHeaderFixed + name.size()));
  Put32(out, std::uint32_t(payload.size()));
  Put32(out, std::uint32_t(e.data.size()));
  out.push_back(kHostWin32);
  Put32(out, Crc32(e.data.data(), e.data.size()));
  Put32(out, options.dosTime);
  out.push_back(kVersion);
  out.push_back(b.method);
  Put16(out, std::uint32_t(name.size()));
  Put32(out, e.directory ? kAttrDirectory : kAttrFile);
  out.insert(out.end(), name.begin(), name.end());
  SealHeader(out, start);
  out.insert(out.end(), payload.begin(), payload.end());
}

// The compression levels: how hard the match finder looks. Level 4 is the search of the first
// packer; level 3, the default, is within 1 % of its size on mixed data at several times the
// speed (most of a long search is spent waiting for memory: small hash tables, few chain steps,
// and fewer positions searched in runs of literals); level 5 searches long chains for the
// smallest archive.
RarEncoder::Effort EffortOfLevel(int level) {
  static const RarEncoder::Effort kLevels[] = {
      {.chainLimit = 1,
       .niceLength = 32,
       .lazyLimit = 0,
       .hash4Bits = 16,
       .skipOnMisses = true,
       .channelSample = 1 << 16},
      {.chainLimit = 1,
       .niceLength = 64,
       .lazyLimit = 16,
       .hash4Bits = 16,
       .skipOnMisses = true,
       .channelSample = 1 << 17},
      {.chainLimit = 3,
       .niceLength = 128,
       .lazyLimit = 32,
       .hash4Bits = 16,
       .skipOnMisses = true,
       .channelSample = 1 << 17},
      {.chainLimit = 32, .niceLength = 128, .lazyLimit = 32, .hash4Bits = 20},
      {.chainLimit = 256, .niceLength = 258, .lazyLimit = 128, .hash4Bits = 20},
  };
  return kLevels[std::clamp(level, 1, 5) - 1];
}

// Packs one entry's bytes (data[begin..end) of the encoder's stream), choosing between LZ and
// the audio mode when asked to.
std::vector<std::uint8_t> EncodeEntry(RarEncoder& encoder, std::size_t begin, std::size_t end, bool continuation,
                                      bool moreFollow, const RarPackOptions& options) {
  if (!options.multimedia) return encoder.EncodeLz(begin, end, continuation, moreFollow);
  if (options.audioChannels >= 1 && options.audioChannels <= kMaxChannels)
    return encoder.EncodeAudio(begin, end, options.audioChannels, continuation, moreFollow);
  // LZ first: the match finder must see the stream in order, and the audio trial only needs
  // the bytes themselves.
  const int channels = encoder.ChooseChannels(begin, end);
  // Some readers reset the current channel at a table switch only when it is beyond the new
  // channel count, not when it equals it: such an entry stays in LZ mode.
  if (encoder.state().currentChannel == channels) return encoder.EncodeLz(begin, end, continuation, moreFollow);
  const RarEncoder::State before = encoder.state();
  std::vector<std::uint8_t> lz = encoder.EncodeLz(begin, end, continuation, moreFollow);
  const RarEncoder::State afterLz = encoder.state();
  encoder.state() = before;
  std::vector<std::uint8_t> audio = encoder.EncodeAudio(begin, end, channels, continuation, moreFollow);
  if (audio.size() < lz.size()) return audio;
  encoder.state() = afterLz;
  return lz;
}

}  // namespace

std::vector<std::uint8_t> PackRarArchive(const std::vector<RarPackEntry>& entries, const RarPackOptions& options) {
  std::vector<std::uint8_t> out(kMarker.begin(), kMarker.end());
  const bool solid = options.solid && !options.store;
  const std::size_t mainStart = out.size();
  Put16(out, 0);
  out.push_back(kBlockMain);
  Put16(out, solid ? kArchiveSolid : 0);
  Put16(out, kMainHeaderSize);
  Put16(out, 0);
  Put32(out, 0);
  SealHeader(out, mainStart);

  // In a solid archive, directories and empty files go first: readers that decode the solid
  // stream as one sequence of parts trip over a part without data in the middle of it.
  std::vector<const RarPackEntry*> order;
  for (const auto& e : entries) order.push_back(&e);
  if (solid) {
    std::stable_partition(order.begin(), order.end(),
                          [](const RarPackEntry* e) { return e->directory || e->data.empty(); });
  }

  auto encoder = std::make_unique<RarEncoder>(EffortOfLevel(options.level));
  // A solid archive is one stream: every compressed entry's bytes, in order.
  std::vector<std::uint8_t> stream;
  if (solid) {
    for (const auto* e : order)
      if (!e->directory) stream.insert(stream.end(), e->data.begin(), e->data.end());
    encoder->Reset(stream.data(), stream.size());
  }
  std::size_t streamPos = 0;
  bool anyCompressed = false;
  for (const auto* entry : order) {
    const RarPackEntry& e = *entry;
    const bool continuing = anyCompressed;
    FileBlock b{&e, std::uint16_t(kBlockHasData | kDict1M), kMethodStored, {}};
    if (e.directory) {
      b.flags = kBlockHasData | kFileDirectory;
      // Inside a solid stream every later entry is marked solid, or other readers restart it.
      if (continuing) b.flags |= kFileSolid;
    } else if (!options.store && !e.data.empty()) {
      if (solid) {
        std::size_t end = streamPos + e.data.size();
        b.packed = EncodeEntry(*encoder, streamPos, end, continuing, end < stream.size(), options);
        anyCompressed = true;
        streamPos = end;
        b.method = kMethodNormal;
      } else {
        encoder->Reset(e.data.data(), e.data.size());
        b.packed = EncodeEntry(*encoder, 0, e.data.size(), false, false, options);
        if (b.packed.size() < e.data.size()) {
          b.method = kMethodNormal;
        } else {
          b.packed.clear();
        }
      }
    }
    if (solid && continuing) b.flags |= kFileSolid;
    WriteFileBlock(out, b, options);
    if (options.progress) options.progress(e.data.size());
  }
  return out;
}

}  // namespace skv
