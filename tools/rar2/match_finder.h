// Hash-chain match finder over the RAR 2.0 dictionary (up to 1 MiB back), for the packer.
// Chains are keyed on four bytes; three-byte matches come from a table of the latest position
// of each three-byte string, and two-byte ones likewise (they only pay at short distances).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace skv {

class MatchFinder {
 public:
  // 2^hash4Bits chain heads for four-byte strings.
  explicit MatchFinder(int hash4Bits = 20);
  // `data` is the whole stream the decoder's window will see, `size` its length. Positions
  // below `lowest` are never offered (the start of a non-solid entry).
  void Reset(const std::uint8_t* data, std::size_t size, std::size_t lowest);
  // Inserts every position below `pos` that is not yet in the chains.
  void InsertUpTo(std::size_t pos);
  // Longest match at `pos` (at least 3 bytes, at most `maxLength`) within the window. Returns
  // the length (0 if none) and sets `distance`.
  std::uint32_t Find(std::size_t pos, std::uint32_t maxLength, std::uint32_t& distance) const;
  // A distance <= 256 at which a length-2 match begins at `pos`, or 0.
  std::uint32_t FindShort(std::size_t pos) const;

  int chainLimit = 32;
  std::uint32_t niceLength = 128;

 private:
  // Hash sizes: larger tables mean fewer collisions but more cache misses, which is where a
  // fast pass spends its time.
  static constexpr int kHash3Bits = 14;  // three-byte matches only pay at short distances
  int hash4Bits_;
  static constexpr std::uint32_t kPrevSize = 1u << 20;
  std::uint32_t Hash4(std::size_t pos) const;
  std::uint32_t Hash3(std::size_t pos) const;

  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t lowest_ = 0;
  std::size_t inserted_ = 0;
  std::vector<std::int32_t> head4_;
  std::vector<std::int32_t> head3_;
  std::vector<std::int32_t> head2_;
  std::vector<std::int32_t> prev_;
};

}  // namespace skv
