// RarUnpacker: the RAR 2.0 decompressor (LZ with a 1 MiB window and Huffman-coded symbols, plus
// the multimedia mode with per-channel prediction). One object holds the whole decoder state,
// which carries over between the entries of a solid archive. The window belongs to the caller.
#pragma once
#include <cstdint>

#include "media/rar_audio.h"
#include "media/rar_format.h"

namespace skv {

class RarUnpacker {
 public:
  // Where packed bytes come from: fills up to `maxBytes` and returns the count (0 at the end).
  // Called once per input chunk, never per byte.
  struct Source {
    std::uint32_t (*read)(void* context, std::uint8_t* dest, std::uint32_t maxBytes) = nullptr;
    void* context = nullptr;
  };

  // Decodes one entry into `window` (kWindowSize bytes). When `output` is given (the wanted
  // entry, `unpackedSize` bytes long), finished bytes are appended there and counted in
  // `*outputSize`; without it the entry only feeds the dictionary of a solid archive.
  // Never reads or writes outside the window, the output or its own buffers, whatever the input.
  // Forgets everything an earlier entry left: tables, recent distances, audio predictors and the
  // window's contents (new memory holds nothing yet; everything before this point reads as zero).
  // An entry flagged as continuing a solid stream then decodes the same whatever was decoded before.
  void Reset() { *this = RarUnpacker(); }

  void DecodeEntry(std::uint8_t* window, std::uint8_t* output, std::uint32_t* outputSize, std::uint32_t unpackedSize,
                   std::uint32_t packedSize, bool solid, Source source);

 private:
  static constexpr int kInputSize = 8192;
  static constexpr int kInputCarry = 32;  // kept on refill so a symbol never straddles chunks
  static constexpr int kInputPad = 32;    // zeros past the end: look-ahead loads stay inside
  static constexpr int kQuickBits = 10;   // codes up to this long decode with one lookup

  struct DecodeTable {
    int count = 0;
    std::uint32_t limits[16] = {};
    std::uint32_t positions[16] = {};
    std::uint16_t symbols[rar20::kMainSymbols] = {};
    std::uint16_t quick[1 << kQuickBits] = {};  // (length << 9) | symbol; 0 = take the long path
  };

  void Initialise(bool solid);
  void FillFirst();
  void Refill();
  bool InputExhausted() const;
  std::uint32_t Peek16() const;
  void Consume(int bits);
  std::uint32_t GetBits(int bits);
  int DecodeSymbol(const DecodeTable& table);
  // The symbol that 16 look-ahead bits (the lowest one ignored) start with, and its code length.
  static int LookUpSymbol(const DecodeTable& table, std::uint32_t bits16, int* length);
  static void BuildTable(DecodeTable& table, const std::uint8_t* lengths, int count);
  void ReadTables();
  void RunMainLoop();
  static std::uint32_t CopyFromBeforeStart(std::uint8_t* window, std::uint32_t pos, std::uint32_t length,
                                           std::uint32_t distance, std::uint64_t produced);
  static std::uint32_t CopyMatch(std::uint8_t* window, std::uint32_t pos, std::uint32_t length, std::uint32_t distance);
  void WriteOut();

  // Bit input.
  std::uint8_t input_[kInputSize + kInputPad] = {};
  int inPos_ = 0;
  int inBit_ = 0;
  int inEnd_ = 0;  // one past the last real packed byte in input_
  std::uint32_t packedLeft_ = 0;
  Source source_;

  // Output side.
  std::uint8_t* window_ = nullptr;
  std::uint8_t* output_ = nullptr;
  std::uint32_t* outputSize_ = nullptr;
  std::uint32_t unpackedSize_ = 0;
  std::int64_t remaining_ = 0;  // bytes still to produce, minus one
  std::uint32_t pos_ = 0;
  std::uint32_t writtenPos_ = 0;
  std::uint64_t produced_ = 0;  // bytes made since the window was reset (it reads as zero before)

  // Tables and the state a solid archive carries over.
  DecodeTable mainTable_, distTable_, repeatTable_, bitLengthTable_;
  DecodeTable audioTables_[rar20::kMaxChannels];
  std::uint8_t previousLengths_[rar20::kMaxLengthCount] = {};
  std::uint32_t recentDist_[4] = {};
  std::uint32_t recentCounter_ = 0;
  std::uint32_t lastDist_ = 0;
  std::uint32_t lastLength_ = 0;
  bool audio_ = false;
  int channels_ = 1;
  int currentChannel_ = 0;
  int channelDelta_ = 0;
  rar20::AudioChannel channelStates_[rar20::kMaxChannels];
};

}  // namespace skv
