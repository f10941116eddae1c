// Writes bits most significant first, the order in which the RAR 2.0 decoder reads them.
#pragma once
#include <cstdint>
#include <vector>

namespace skv {

class BitWriter {
 public:
  void Put(std::uint32_t value, int bits) {
    if (bits == 0) return;
    acc_ = (acc_ << bits) | (value & ((std::uint64_t(1) << bits) - 1));
    count_ += bits;
    while (count_ >= 8) {
      count_ -= 8;
      out_.push_back(std::uint8_t(acc_ >> count_));
    }
    acc_ &= (std::uint64_t(1) << count_) - 1;
  }
  // Pads the last byte with zero bits.
  void Finish() {
    if (count_) out_.push_back(std::uint8_t(acc_ << (8 - count_)));
    acc_ = 0;
    count_ = 0;
  }
  std::uint64_t BitCount() const { return out_.size() * 8ull + std::uint64_t(count_); }
  std::vector<std::uint8_t>& Bytes() { return out_; }

 private:
  std::vector<std::uint8_t> out_;
  std::uint64_t acc_ = 0;
  int count_ = 0;
};

}  // namespace skv
