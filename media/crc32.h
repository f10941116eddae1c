// CRC-32 (reflected polynomial 0xEDB88320), as used for archive data and header checksums.
#pragma once
#include <cstddef>
#include <cstdint>

namespace skv {

// Continues a CRC over more bytes. Start with 0xFFFFFFFF and complement the result, or use Crc32.
std::uint32_t Crc32Update(std::uint32_t crc, const void* data, std::size_t size);

// The finished CRC-32 of one block of bytes.
inline std::uint32_t Crc32(const void* data, std::size_t size) { return ~Crc32Update(0xFFFFFFFFu, data, size); }

// Entry k of the byte-wise table: the CRC register after shifting byte k through it.
std::uint32_t Crc32TableEntry(std::uint8_t k);

}  // namespace skv
