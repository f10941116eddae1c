// Builds small RAR 2.0 archives and packed streams by hand, so that tests can show exactly the
// structure or the symbols whose handling they check.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "media/crc32.h"

namespace skv {

struct TestBlock {
  std::string name;
  std::vector<std::uint8_t> stored;  // the data area as written (packed bytes)
  std::uint32_t unpackedSize = 0;
  std::uint32_t crc = 0;
  std::uint16_t flags = 0x8000;
  std::uint8_t type = 0x74;
  std::uint8_t version = 20;
  std::uint8_t method = 0x30;
  std::uint16_t extraHeaderBytes = 0;  // header bytes after the name (comments and the like)
};

// A stored file block holding `data`.
inline TestBlock StoredFile(const std::string& name, const std::vector<std::uint8_t>& data) {
  TestBlock b;
  b.name = name;
  b.stored = data;
  b.unpackedSize = std::uint32_t(data.size());
  b.crc = Crc32(data.data(), data.size());
  return b;
}

// A compressed file block: `packed` must decode to `data`.
inline TestBlock PackedFile(const std::string& name, const std::vector<std::uint8_t>& packed,
                            const std::vector<std::uint8_t>& data) {
  TestBlock b = StoredFile(name, data);
  b.stored = packed;
  b.method = 0x33;
  return b;
}

inline std::vector<std::uint8_t> BuildArchive(const std::vector<TestBlock>& blocks, std::uint16_t archiveFlags = 0) {
  std::vector<std::uint8_t> out = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
  auto put16 = [&](std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
  };
  auto put32 = [&](std::uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  std::size_t start = out.size();
  put16(0);
  out.push_back(0x73);
  put16(archiveFlags);
  put16(13);
  put16(0);
  put32(0);
  for (const auto& b : blocks) {
    start = out.size();
    put16(0);
    out.push_back(b.type);
    put16(b.flags);
    put16(std::uint32_t(32 + b.name.size() + b.extraHeaderBytes));
    put32(std::uint32_t(b.stored.size()));
    put32(b.unpackedSize);
    out.push_back(2);
    put32(b.crc);
    put32(0);
    out.push_back(b.version);
    out.push_back(b.method);
    put16(std::uint32_t(b.name.size()));
    put32(0x20);
    out.insert(out.end(), b.name.begin(), b.name.end());
    out.insert(out.end(), b.extraHeaderBytes, 0xEE);
    std::uint32_t crc = Crc32(out.data() + start + 2, out.size() - start - 2);
    out[start] = std::uint8_t(crc);
    out[start + 1] = std::uint8_t(crc >> 8);
    out.insert(out.end(), b.stored.begin(), b.stored.end());
  }
  return out;
}

// Writes a packed stream bit by bit, most significant bit first.
class StreamWriter {
 public:
  void Bits(std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      if (bit_ == 0) bytes_.push_back(0);
      if ((value >> i) & 1) bytes_.back() |= std::uint8_t(0x80 >> bit_);
      bit_ = (bit_ + 1) & 7;
    }
  }

  // A table set in which every symbol of every table has one code length (lengths: main,
  // distance, repeat, or per audio channel), so a symbol's code is its own number. Each length
  // is spelled with a flat 5-bit code for the 19 bit-length symbols; `previous` holds what the
  // decoder keeps from the last set (for delta coding).
  void TableSet(bool audio, bool delta, int channels, const std::vector<std::uint8_t>& lengths,
                const std::vector<std::uint8_t>& previous) {
    Bits(audio ? 1 : 0, 1);
    Bits(delta ? 1 : 0, 1);
    if (audio) Bits(std::uint32_t(channels - 1), 2);
    for (int i = 0; i < 19; ++i) Bits(5, 4);
    for (std::size_t i = 0; i < lengths.size(); ++i) {
      std::uint8_t prev = delta && i < previous.size() ? previous[i] : 0;
      Bits((lengths[i] - prev) & 15, 5);
    }
  }

  // The LZ table set used by most tests: main symbols 9 bits, distances 6, repeat lengths 5.
  static std::vector<std::uint8_t> FlatLzLengths() {
    std::vector<std::uint8_t> l(298, 9);
    l.insert(l.end(), 48, 6);
    l.insert(l.end(), 28, 5);
    return l;
  }

  void Main(int symbol) { Bits(std::uint32_t(symbol), 9); }
  void Dist(int symbol) { Bits(std::uint32_t(symbol), 6); }
  void Repeat(int symbol) { Bits(std::uint32_t(symbol), 5); }

  std::vector<std::uint8_t> Finish() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  int bit_ = 0;
};

}  // namespace skv
