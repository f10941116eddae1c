/*
 * Finds earlier copies of the bytes at a position. Inserting a position records it in tables
 * indexed by its next two, three and four bytes; the four-byte table heads a chain of older
 * positions, linked through a ring of slots. A search only reads these tables, so the caller must
 * insert the preceding positions first. Candidates from the hashed tables are compared byte by
 * byte, because different strings can share a hash.
 */
#include "tools/rar2/match_finder.h"

#include <algorithm>

namespace skv {

namespace {
constexpr std::uint32_t kMaxDistance = 0xFFFFF;    // stays clear of the chain slots' aliasing
constexpr std::uint32_t kMaxShortMatch3 = 0x2000;  // a 3-byte match only pays below this
}  // namespace

MatchFinder::MatchFinder(int hash4Bits)
    : hash4Bits_(hash4Bits),
      head4_(std::size_t(1) << hash4Bits, -1),
      head3_(std::size_t(1) << kHash3Bits, -1),
      head2_(1 << 16, -1),
      prev_(kPrevSize, -1) {}

// The data is not copied and must outlive the searches. prev_ needs no clearing: chains start at
// the heads, which are all -1 now, and a slot is rewritten before a head points to it.
void MatchFinder::Reset(const std::uint8_t* data, std::size_t size, std::size_t lowest) {
  data_ = data;
  size_ = size;
  lowest_ = lowest;
  inserted_ = lowest;
  std::fill(head4_.begin(), head4_.end(), -1);
  std::fill(head3_.begin(), head3_.end(), -1);
  std::fill(head2_.begin(), head2_.end(), -1);
}

// Reads four bytes, so the caller must ensure pos + 3 < size_. The multiplication mixes them into
// the top bits, which are the ones kept.
std::uint32_t MatchFinder::Hash4(std::size_t pos) const {
  std::uint32_t v = std::uint32_t(data_[pos]) | std::uint32_t(data_[pos + 1]) << 8 |
                    std::uint32_t(data_[pos + 2]) << 16 | std::uint32_t(data_[pos + 3]) << 24;
  return (v * 2654435761u) >> (32 - hash4Bits_);
}

std::uint32_t MatchFinder::Hash3(std::size_t pos) const {
  std::uint32_t v =
      std::uint32_t(data_[pos]) | std::uint32_t(data_[pos + 1]) << 8 | std::uint32_t(data_[pos + 2]) << 16;
  return (v * 2246822519u) >> (32 - kHash3Bits);
}

void MatchFinder::InsertUpTo(std::size_t pos) {
  pos = std::min(pos, size_);
  for (; inserted_ < pos; ++inserted_) {
    const std::size_t p = inserted_;
    const auto ip = std::int32_t(p);
    // Near the end of the data the shorter strings are still recorded while too few bytes remain
    // for the four-byte hash.
    if (p + 1 < size_) head2_[std::uint32_t(data_[p]) << 8 | data_[p + 1]] = ip;
    if (p + 2 < size_) head3_[Hash3(p)] = ip;
    if (p + 3 >= size_) continue;
    std::uint32_t h = Hash4(p);
    // The old head must be saved as this position's link before the head is replaced, or the rest
    // of the chain is lost.
    prev_[p & (kPrevSize - 1)] = head4_[h];
    head4_[h] = ip;
  }
}

std::uint32_t MatchFinder::Find(std::size_t pos, std::uint32_t maxLength, std::uint32_t& distance) const {
  distance = 0;
  if (pos + 2 >= size_ || maxLength < 3) return 0;
  maxLength = std::uint32_t(std::min<std::size_t>(maxLength, size_ - pos));
  const std::uint8_t* cur = data_ + pos;
  // Starting at 2 means that a candidate must reach length 3 to be taken.
  std::uint32_t best = 2;
  auto tryCandidate = [&](std::size_t c) {
    const std::uint8_t* ref = data_ + c;
    // The byte at index best has to agree for a longer match, so testing it first rejects most
    // candidates cheaply. It stays in range because a match reaching maxLength ends the search.
    if (ref[best] != cur[best] || ref[0] != cur[0] || ref[1] != cur[1]) return false;
    std::uint32_t len = 0;
    while (len < maxLength && ref[len] == cur[len]) ++len;
    if (len <= best) return false;
    best = len;
    distance = std::uint32_t(pos - c);
    return len >= niceLength || len >= maxLength;
  };
  // The latest three-byte match, when it is near enough for a length of 3 to pay.
  std::int32_t c3 = head3_[Hash3(pos)];
  if (c3 >= 0 && std::size_t(c3) < pos && std::size_t(c3) >= lowest_ && pos - std::size_t(c3) < kMaxShortMatch3) {
    if (tryCandidate(std::size_t(c3))) return best;
  }
  if (pos + 3 >= size_ || maxLength < 4) return distance ? best : 0;
  std::int32_t candidate = head4_[Hash4(pos)];
  for (int steps = chainLimit; candidate >= 0 && steps > 0; --steps) {
    std::size_t c = std::size_t(candidate);
    // Chain positions only get older, so the first one outside the window ends the walk.
    if (c >= pos || c < lowest_ || pos - c > kMaxDistance) break;
    if (tryCandidate(c)) break;
    std::int32_t next = prev_[c & (kPrevSize - 1)];
    // Links must lead strictly backwards; ending on any other keeps the walk from looping.
    if (next >= candidate) break;
    candidate = next;
  }
  return distance ? best : 0;
}

std::uint32_t MatchFinder::FindShort(std::size_t pos) const {
  if (pos + 1 >= size_) return 0;
  std::int32_t c = head2_[std::uint32_t(data_[pos]) << 8 | data_[pos + 1]];
  // The table index is the byte pair itself, so a hit needs no comparison, only the range checks.
  if (c < 0 || std::size_t(c) >= pos || std::size_t(c) < lowest_ || pos - std::size_t(c) > 256) return 0;
  return std::uint32_t(pos - std::size_t(c));
}

}  // namespace skv
