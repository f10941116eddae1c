// Constants of the RAR 2.0 packed-data format, shared by the decoder and the packer.
#pragma once
#include <array>
#include <cstdint>

namespace skv {

namespace rar20 {

inline constexpr std::uint32_t kWindowSize = 0x100000;  // 1 MiB sliding dictionary
inline constexpr std::uint32_t kWindowMask = kWindowSize - 1;

// Alphabet sizes of the four LZ-mode tables and of one multimedia channel table.
inline constexpr int kMainSymbols = 298;  // 256 literals, 256..269 specials, 270..297 lengths
inline constexpr int kDistSymbols = 48;
inline constexpr int kRepeatSymbols = 28;  // lengths of repeat-distance matches
inline constexpr int kBitLengthSymbols = 19;
inline constexpr int kAudioSymbols = 257;  // 256 deltas + table switch
inline constexpr int kMaxChannels = 4;
inline constexpr int kLzLengthCount = kMainSymbols + kDistSymbols + kRepeatSymbols;  // 374
inline constexpr int kMaxLengthCount = kAudioSymbols * kMaxChannels;                 // 1028
inline constexpr int kMaxCodeLength = 15;

// Special symbols of the literal/length alphabet.
inline constexpr int kSymRepeatLast = 256;   // last length and distance again
inline constexpr int kSymRepeatDist0 = 257;  // 257..260: one of the four recent distances
inline constexpr int kSymShortDist0 = 261;   // 261..268: length 2, short distance
inline constexpr int kSymNewTables = 269;
inline constexpr int kSymLength0 = 270;
inline constexpr int kAudioNewTables = 256;

inline constexpr std::array<std::uint8_t, 28> kLengthBase = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 16, 20, 24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224};
inline constexpr std::array<std::uint8_t, 28> kLengthBits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,
                                                             2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};

constexpr std::array<std::uint8_t, 48> MakeDistBits() {
  std::array<std::uint8_t, 48> bits{};
  for (int i = 4; i < 48; ++i) bits[i] = std::uint8_t((i - 2) / 2 > 16 ? 16 : (i - 2) / 2);
  return bits;
}
inline constexpr std::array<std::uint8_t, 48> kDistBits = MakeDistBits();

constexpr std::array<std::uint32_t, 48> MakeDistBase() {
  std::array<std::uint32_t, 48> base{};
  for (int i = 1; i < 48; ++i) base[i] = base[i - 1] + (1u << kDistBits[i - 1]);
  return base;
}
inline constexpr std::array<std::uint32_t, 48> kDistBase = MakeDistBase();

inline constexpr std::array<std::uint8_t, 8> kShortDistBase = {0, 4, 8, 16, 32, 64, 128, 192};
inline constexpr std::array<std::uint8_t, 8> kShortDistBits = {2, 2, 3, 4, 5, 6, 6, 6};

// Match lengths gain one for far distances (the format's own length bonus).
inline constexpr std::uint32_t kFarBonus1 = 0x2000;
inline constexpr std::uint32_t kFarBonus2 = 0x40000;
inline constexpr std::uint32_t kRepeatBonus = 0x101;  // repeat matches only

// Archive block layout.
inline constexpr std::array<std::uint8_t, 7> kMarker = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
inline constexpr std::uint8_t kBlockMain = 0x73;
inline constexpr std::uint8_t kBlockFile = 0x74;
inline constexpr std::uint8_t kBlockSub = 0x77;
inline constexpr std::uint8_t kBlockEnd = 0x7B;
inline constexpr std::uint16_t kArchiveSolid = 0x0008;
inline constexpr std::uint16_t kFileSolid = 0x0010;
inline constexpr std::uint16_t kFileEnciphered = 0x0004;
inline constexpr std::uint16_t kFileComment = 0x0008;  // a comment follows the name
inline constexpr std::uint16_t kFileDictMask = 0x00E0;
inline constexpr std::uint16_t kFileDirectory = 0x00E0;
inline constexpr std::uint16_t kBlockHasData = 0x8000;
inline constexpr std::uint8_t kMethodStored = 0x30;
inline constexpr std::uint8_t kMethodNormal = 0x33;
inline constexpr std::uint8_t kMinVersion = 13;
inline constexpr std::uint8_t kMaxVersion = 20;
inline constexpr int kMainHeaderSize = 13;
inline constexpr int kFileHeaderFixed = 32;
inline constexpr int kMaxNameLength = 259;

}  // namespace rar20

}  // namespace skv
