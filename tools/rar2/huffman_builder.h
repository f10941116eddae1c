// Huffman code lengths from symbol frequencies, limited to a maximum length, and the canonical
// codes that the RAR 2.0 decoder expects (shorter codes first, equal lengths by symbol number).
#pragma once
#include <cstdint>

namespace skv {

// lengths[s] = 0 for symbols of frequency 0. A single used symbol gets length 1.
void BuildCodeLengths(const std::uint32_t* freq, int count, int maxLength, std::uint8_t* lengths);

// codes[s] = the code of symbol s, right-aligned in lengths[s] bits.
void BuildCanonicalCodes(const std::uint8_t* lengths, int count, std::uint16_t* codes);

}  // namespace skv
