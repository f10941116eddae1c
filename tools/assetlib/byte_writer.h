// Little-endian byte writer used by the asset writers.
#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace skv {

// Appends to the caller's vector through a reference, so that vector must outlive the writer.
// Nothing is cleared here: bytes already in the vector stay in front of the new ones.
class ByteWriter {
 public:
  explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}

  void U8(std::uint8_t v) { out_.push_back(v); }
  void U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v));
    U8(static_cast<std::uint8_t>(v >> 8));
  }
  // Shifting instead of copying memory fixes the byte order on each host: 0x11223344 goes out as
  // 44 33 22 11.
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  // Passes on the bit pattern, not a converted number, so 1.0f becomes 0x3F800000.
  void F32(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
  }
  void Floats(const float* v, int n) {
    for (int i = 0; i < n; ++i) F32(v[i]);
  }
  void Bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    out_.insert(out_.end(), p, p + n);
  }
  // The text followed by its 0 terminator.
  void ZString(std::string_view s) {
    Bytes(s.data(), s.size());
    U8(0);
  }

 private:
  std::vector<std::uint8_t>& out_;
};

}  // namespace skv
