// Bounded little-endian reader over a block of bytes in memory.
//
// Every read checks what remains of the block; a read past the end sets a sticky failure flag and
// returns zero, so a parser can read a whole record and test ok() once. A float that is not
// finite (NaN or infinity) fails the same way: no asset has one, and one that slips through
// stalls whatever walks or divides by it. The reader never owns the block.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace skv {

class ByteReader {
 public:
  ByteReader(const void* data, std::size_t size)
      : data_(static_cast<const std::uint8_t*>(data)), size_(data ? size : 0) {}

  bool ok() const { return ok_; }
  void Fail() { ok_ = false; }
  std::size_t offset() const { return pos_; }
  std::size_t remaining() const { return ok_ ? size_ - pos_ : 0; }

  // True when count records of recordBytes each still fit in the block (without overflow).
  bool Fits(std::uint64_t count, std::uint64_t recordBytes) const {
    if (!ok_) return false;
    if (recordBytes == 0) return true;
    return count <= (size_ - pos_) / recordBytes;
  }

  std::uint8_t U8() {
    std::uint8_t v = 0;
    Copy(&v, 1);
    return v;
  }
  std::uint16_t U16() {
    std::uint8_t b[2] = {};
    Copy(b, 2);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
  }
  std::uint32_t U32() {
    std::uint8_t b[4] = {};
    Copy(b, 4);
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  float F32() {
    std::uint32_t bits = U32();
    float v;
    std::memcpy(&v, &bits, 4);
    if (!std::isfinite(v)) {
      ok_ = false;
      return 0.0f;
    }
    return v;
  }
  void Floats(float* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = F32();
  }

  void Skip(std::uint64_t n) {
    if (!ok_ || n > size_ - pos_) {
      ok_ = false;
      return;
    }
    pos_ += static_cast<std::size_t>(n);
  }

  // A zero-terminated string of at most maxLen bytes before its 0. Returns a pointer into the
  // block (valid while the block lives) or "" on failure; the terminator is consumed.
  const char* ZString(std::size_t maxLen) {
    if (!ok_) return "";
    const std::size_t avail = size_ - pos_;
    const std::size_t limit = avail < maxLen + 1 ? avail : maxLen + 1;
    const void* nul = std::memchr(data_ + pos_, 0, limit);
    if (!nul) {
      ok_ = false;
      return "";
    }
    const char* s = reinterpret_cast<const char*>(data_ + pos_);
    pos_ = static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - data_) + 1;
    return s;
  }

 private:
  void Copy(void* out, std::size_t n) {
    if (!ok_ || n > size_ - pos_) {
      ok_ = false;
      return;
    }
    std::memcpy(out, data_ + pos_, n);
    pos_ += n;
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace skv
