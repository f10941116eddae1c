#include "tools/rar2/match_finder.h"

#include <algorithm>

namespace {
constexpr std::uint32_t kMaxDistance = 0xFFFFF;  // stays clear of the chain slots' aliasing
}

MatchFinder::MatchFinder()
    : head_(std::size_t(1) << kHashBits, -1), head2_(1 << 16, -1), prev_(kPrevSize, -1) {}

void MatchFinder::Reset(const std::uint8_t* data, std::size_t size, std::size_t lowest) {
  data_ = data;
  size_ = size;
  lowest_ = lowest;
  inserted_ = lowest;
  std::fill(head_.begin(), head_.end(), -1);
  std::fill(head2_.begin(), head2_.end(), -1);
}

std::uint32_t MatchFinder::Hash3(std::size_t pos) const {
  std::uint32_t v = std::uint32_t(data_[pos]) << 16 | std::uint32_t(data_[pos + 1]) << 8 |
                    data_[pos + 2];
  return (v * 2654435761u) >> (32 - kHashBits);
}

void MatchFinder::InsertUpTo(std::size_t pos) {
  pos = std::min(pos, size_);
  for (; inserted_ < pos; ++inserted_) {
    std::size_t p = inserted_;
    if (p + 1 < size_) head2_[std::uint32_t(data_[p]) << 8 | data_[p + 1]] = std::int64_t(p);
    if (p + 2 >= size_) continue;
    std::uint32_t h = Hash3(p);
    prev_[p & (kPrevSize - 1)] = head_[h];
    head_[h] = std::int64_t(p);
  }
}

std::uint32_t MatchFinder::Find(std::size_t pos, std::uint32_t maxLength,
                                std::uint32_t& distance) const {
  distance = 0;
  if (pos + 2 >= size_ || maxLength < 3) return 0;
  maxLength = std::uint32_t(std::min<std::size_t>(maxLength, size_ - pos));
  const std::uint8_t* cur = data_ + pos;
  std::uint32_t best = 2;
  std::int64_t candidate = head_[Hash3(pos)];
  for (int steps = chainLimit; candidate >= 0 && steps > 0; --steps) {
    std::size_t c = std::size_t(candidate);
    if (c >= pos || c < lowest_ || pos - c > kMaxDistance) break;
    const std::uint8_t* ref = data_ + c;
    if (ref[best] == cur[best] && ref[0] == cur[0] && ref[1] == cur[1]) {
      std::uint32_t len = 0;
      while (len < maxLength && ref[len] == cur[len]) ++len;
      if (len > best) {
        best = len;
        distance = std::uint32_t(pos - c);
        if (len >= niceLength || len >= maxLength) break;
      }
    }
    std::int64_t next = prev_[c & (kPrevSize - 1)];
    if (next >= candidate) break;
    candidate = next;
  }
  return distance ? best : 0;
}

std::uint32_t MatchFinder::FindShort(std::size_t pos) const {
  if (pos + 1 >= size_) return 0;
  std::int64_t c = head2_[std::uint32_t(data_[pos]) << 8 | data_[pos + 1]];
  if (c < 0 || std::size_t(c) >= pos || std::size_t(c) < lowest_ || pos - std::size_t(c) > 256)
    return 0;
  return std::uint32_t(pos - std::size_t(c));
}
