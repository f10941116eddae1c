#include "platform/audio/vorbis_header_check.h"

#include <climits>
#include <cstring>
#include <vector>

namespace skv::audio {
namespace {

constexpr size_t kPageHeaderBytes = 27;

uint32_t Read32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Collects the first `count` packets of the first logical stream from the Ogg pages. False when
// the pages end (or break) before the last of them is complete.
bool ReadPackets(const unsigned char* data, size_t length, size_t count,
                 std::vector<std::vector<unsigned char>>& packets) {
  packets.assign(1, {});
  size_t at = 0;
  while (at + kPageHeaderBytes <= length) {
    const unsigned char* page = data + at;
    if (std::memcmp(page, "OggS", 4) != 0) return false;
    const size_t segments = page[26];
    if (at + kPageHeaderBytes + segments > length) return false;
    const unsigned char* lacing = page + kPageHeaderBytes;
    size_t body = at + kPageHeaderBytes + segments;
    for (size_t s = 0; s < segments; ++s) {
      if (body + lacing[s] > length) return false;
      packets.back().insert(packets.back().end(), data + body, data + body + lacing[s]);
      body += lacing[s];
      if (lacing[s] < 255) {  // the packet ends here
        if (packets.size() == count) return true;
        packets.emplace_back();
      }
    }
    at = body;
  }
  return false;
}

// The packet's bits, least significant first within each byte as Vorbis packs them.
class BitReader {
 public:
  explicit BitReader(const std::vector<unsigned char>& packet) : packet_(packet) {}

  uint64_t Left() const { return packet_.size() * 8 - at_; }

  // False (and nothing read) when fewer than `count` bits are left.
  bool Read(int count, uint32_t& value) {
    if (Left() < static_cast<uint64_t>(count)) return false;
    value = 0;
    for (int i = 0; i < count; ++i, ++at_) value |= static_cast<uint32_t>((packet_[at_ / 8] >> (at_ % 8)) & 1) << i;
    return true;
  }

  bool Skip(uint64_t count) {
    if (Left() < count) return false;
    at_ += count;
    return true;
  }

 private:
  const std::vector<unsigned char>& packet_;
  uint64_t at_ = 0;
};

// The number of bits needed to write `value` (0 for 0).
int BitsFor(uint32_t value) {
  int bits = 0;
  for (; value; value >>= 1) ++bits;
  return bits;
}

// base^exponent, or cap + 1 when it is larger than cap.
uint64_t PowerCapped(uint64_t base, uint32_t exponent, uint64_t cap) {
  uint64_t result = 1;
  for (uint32_t i = 0; i < exponent; ++i) {
    if (base != 0 && result > cap / base) return cap + 1;
    result *= base;
  }
  return result;
}

// The largest r with r^dimensions <= entries (dimensions >= 1).
uint32_t Lookup1Values(uint32_t entries, uint32_t dimensions) {
  uint32_t low = 0, high = entries;  // r^d <= entries holds for low and fails above high
  while (low < high) {
    const uint32_t mid = low + (high - low + 1) / 2;
    if (PowerCapped(mid, dimensions, entries) <= entries)
      low = mid;
    else
      high = mid - 1;
  }
  return low;
}

// The code lengths of one codebook: in runs of rising length when ordered, else one per entry
// (each flagged present or not when sparse). Lengths of 32 and runs past the entry count are
// refused, as the decoder refuses them.
bool CodeLengthsFit(BitReader& bits, uint32_t entries) {
  uint32_t ordered = 0, sparse = 0, value = 0;
  if (!bits.Read(1, ordered)) return false;
  if (!ordered && !bits.Read(1, sparse)) return false;
  if (ordered) {
    if (!bits.Read(5, value)) return false;
    uint32_t length = value + 1, entry = 0;
    while (entry < entries) {
      uint32_t run = 0;
      if (!bits.Read(BitsFor(entries - entry), run) || length >= 32 || run > entries - entry) return false;
      entry += run;
      ++length;
    }
    return true;
  }
  for (uint32_t entry = 0; entry < entries; ++entry) {
    uint32_t present = 1;
    if (sparse && !bits.Read(1, present)) return false;
    if (present && (!bits.Read(5, value) || value == 31)) return false;
  }
  return true;
}

// One codebook. The decoder computes a lookup-1 table's size as the largest r with
// r^dimensions <= entries through floating point, converting (r + 1)^dimensions to int on the way
// (its first guess at r may be one too large): that conversion must stay in range. A lookup-2
// table holds entries * dimensions values, a product the decoder forms in int.
bool CodebookFits(BitReader& bits) {
  uint32_t sync = 0, dimensions = 0, entries = 0, lookupType = 0;
  if (!bits.Read(24, sync) || sync != 0x564342) return false;
  if (!bits.Read(16, dimensions) || !bits.Read(24, entries)) return false;
  if (dimensions == 0 && entries != 0) return false;
  if (!CodeLengthsFit(bits, entries)) return false;
  if (!bits.Read(4, lookupType) || lookupType > 2) return false;
  if (lookupType == 0) return true;
  uint32_t valueBits = 0, sequence = 0;
  if (!bits.Skip(64) || !bits.Read(4, valueBits) || !bits.Read(1, sequence)) return false;
  if (entries == 0) return false;  // no values to look up
  uint64_t values = 0;
  if (lookupType == 1) {
    values = Lookup1Values(entries, dimensions);
    if (PowerCapped(values + 2, dimensions, INT_MAX) > INT_MAX) return false;
  } else {
    values = static_cast<uint64_t>(entries) * dimensions;
    if (values > INT_MAX) return false;
  }
  return values != 0 && bits.Skip(values * (valueBits + 1));
}

}  // namespace

bool CodebooksFit(const unsigned char* data, size_t length) {
  std::vector<std::vector<unsigned char>> packets;
  if (!ReadPackets(data, length, 3, packets)) return false;
  const std::vector<unsigned char>& setup = packets[2];
  if (setup.size() < 8 || setup[0] != 5 || std::memcmp(&setup[1], "vorbis", 6) != 0) return false;
  BitReader bits(setup);
  uint32_t count = 0;
  if (!bits.Skip(7 * 8) || !bits.Read(8, count)) return false;
  for (uint32_t book = 0; book <= count; ++book)
    if (!CodebookFits(bits)) return false;
  return true;
}

bool CommentHeaderFits(const unsigned char* data, size_t length) {
  std::vector<std::vector<unsigned char>> packets;
  if (!ReadPackets(data, length, 2, packets)) return false;
  const std::vector<unsigned char>& comment = packets[1];
  if (comment.size() < 7 || comment[0] != 3 || std::memcmp(&comment[1], "vorbis", 6) != 0) return false;
  size_t at = 7;
  auto take32 = [&](uint32_t& value) {
    if (comment.size() - at < 4) return false;
    value = Read32(&comment[at]);
    at += 4;
    return true;
  };
  uint32_t vendor = 0;
  if (!take32(vendor) || vendor > comment.size() - at) return false;
  at += vendor;
  uint32_t comments = 0;
  if (!take32(comments) || comments > (comment.size() - at) / 4) return false;
  for (uint32_t i = 0; i < comments; ++i) {
    uint32_t bytes = 0;
    if (!take32(bytes) || bytes > comment.size() - at) return false;
    at += bytes;
  }
  return true;
}

}  // namespace skv::audio
