// RarEncoder: turns entry data into RAR 2.0 packed data, mirroring the decoder's state (tables,
// previous code lengths, distance history, audio channels) so that a solid archive can carry
// it from one entry to the next.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/rar_audio.h"
#include "media/rar_format.h"
#include "tools/rar2/match_finder.h"

namespace skv {

class BitWriter;

class RarEncoder {
 public:
  // Everything the decoder keeps between entries of a solid archive, as the packer sees it.
  struct State {
    bool haveTables = false;
    bool audio = false;
    int channels = 1;
    int currentChannel = 0;
    int channelDelta = 0;
    rar20::AudioChannel channelStates[rar20::kMaxChannels];
    std::uint8_t previousLengths[rar20::kMaxLengthCount] = {};
    int previousTotal = 0;
    std::uint8_t mainLengths[rar20::kMainSymbols] = {};
    std::uint8_t distLengths[rar20::kDistSymbols] = {};
    std::uint8_t repeatLengths[rar20::kRepeatSymbols] = {};
    std::uint8_t audioLengths[rar20::kMaxChannels][rar20::kAudioSymbols] = {};
    std::uint32_t recentDist[4] = {};
    std::uint32_t recentCounter = 0;
    std::uint32_t lastDist = 0;
    std::uint32_t lastLength = 0;
  };

  // How hard the packer looks for matches (see the levels in rar_pack.cpp).
  struct Effort {
    int chainLimit = 32;                  // hash-chain steps per position
    std::uint32_t niceLength = 128;       // a match this long ends the search
    std::uint32_t lazyLimit = 32;         // shorter matches are checked against one a byte later
    int hash4Bits = 20;                   // size of the four-byte hash table
    bool skipOnMisses = false;            // search fewer positions in long runs of literals
    std::size_t channelSample = 1 << 19;  // bytes that choose the audio channel count
  };
  explicit RarEncoder(const Effort& effort);

  // Starts a new stream: `data[0..size)` is everything the decoder's window will see, in order
  // (one entry, or all compressed entries of a solid archive).
  void Reset(const std::uint8_t* data, std::size_t size);

  // Packs data[begin..end) as one entry. `continuation`: a solid entry that takes over the
  // current state (its stream may open with a table switch); otherwise the decoder starts fresh.
  // `alignEnd`: another entry of the same solid stream follows (see EndWithLiteral).
  std::vector<std::uint8_t> EncodeLz(std::size_t begin, std::size_t end, bool continuation, bool alignEnd);
  // The same in multimedia mode with `channels` interleaved channels (1..4).
  std::vector<std::uint8_t> EncodeAudio(std::size_t begin, std::size_t end, int channels, bool continuation,
                                        bool alignEnd);
  // Channel count (1..4) whose predicted deltas are cheapest for data[begin..end).
  int ChooseChannels(std::size_t begin, std::size_t end) const;
  // Registers data[begin..end) in the match finder without packing it (entry packed otherwise).
  void SkipLz(std::size_t begin, std::size_t end);

  State& state() { return state_; }
  MatchFinder& matchFinder() { return finder_; }

 private:
  struct Token;
  struct Code;
  struct CodeSet {
    const Code& main;
    const Code& dist;
    const Code& repeat;
  };
  void WriteTableSet(BitWriter& out, bool audio, int channels, const std::uint8_t* lengths, int total);
  static void PutToken(BitWriter& out, const Token& t, const CodeSet& codes);
  void EndWithLiteral(BitWriter& out, const Code* switchCode, int switchSymbol, std::uint8_t literal);
  void ParseLzBlock(std::size_t& pos, std::size_t end, std::vector<Token>& tokens);

  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  State state_;
  Effort effort_;
  MatchFinder finder_;
};

}  // namespace skv
