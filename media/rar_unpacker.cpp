#include "media/rar_unpacker.h"

#include <algorithm>
#include <cstring>

using namespace rar20;

namespace {
// Refill thresholds: chosen so that the longest run of reads between two checks stays inside
// the input buffer (a full LZ match is at most 7 bytes, one code-length symbol at most 3).
constexpr int kRefillMainLoop = 8162;
constexpr int kRefillTables = 8167;
constexpr int kRefillLengthSymbol = 8187;
// A write-out happens when the window position comes this close to unwritten data; it exceeds
// the longest match (260 bytes), so a match never overwrites bytes not yet written out.
constexpr std::uint32_t kWriteOutMargin = 270;
}  // namespace

void RarUnpacker::Initialise(bool solid) {
  inPos_ = 0;
  inBit_ = 0;
  if (solid) return;
  channelDelta_ = 0;
  currentChannel_ = 0;
  for (auto& c : channelStates_) c = AudioChannel{};
  std::memset(recentDist_, 0, sizeof recentDist_);
  recentCounter_ = 0;
  lastDist_ = 0;
  lastLength_ = 0;
  std::memset(window_, 0, kWindowSize);
  std::memset(previousLengths_, 0, sizeof previousLengths_);
  pos_ = 0;
  writtenPos_ = 0;
}

void RarUnpacker::FillFirst() {
  std::uint32_t want = std::min<std::uint32_t>(kInputSize, packedLeft_);
  std::uint32_t got = want ? source_.read(source_.context, input_, want) : 0;
  got = std::min(got, want);
  packedLeft_ -= got;
  inEnd_ = int(got);
  inPos_ = 0;
}

void RarUnpacker::Refill() {
  // Keep the last 32 bytes so the bytes under the read position survive, then append a chunk.
  constexpr int kKeepFrom = kInputSize - kInputCarry;
  std::memmove(input_, input_ + kKeepFrom, kInputCarry);
  inPos_ -= kKeepFrom;
  int carried = std::max(inEnd_ - kKeepFrom, 0);
  std::uint32_t got = 0;
  if (inEnd_ == kInputSize) {  // a short chunk means the data has already ended
    std::uint32_t want = std::min<std::uint32_t>(kInputSize - kInputCarry, packedLeft_);
    got = want ? source_.read(source_.context, input_ + kInputCarry, want) : 0;
    got = std::min(got, want);
    packedLeft_ -= got;
  }
  inEnd_ = got ? kInputCarry + int(got) : carried;
  // Bytes past the data are stale: zero them so damaged input decodes the same every time.
  if (inEnd_ < kInputSize) std::memset(input_ + inEnd_, 0, sizeof input_ - std::size_t(inEnd_));
}

bool RarUnpacker::InputExhausted() const { return inPos_ * 8 + inBit_ > inEnd_ * 8; }

std::uint32_t RarUnpacker::Peek16() const {
  const std::uint8_t* p = input_ + inPos_;
  std::uint32_t v = std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 |
                    std::uint32_t(p[2]) << 8 | p[3];
  return ((v << inBit_) >> 16) & 0xFFFF;
}

void RarUnpacker::Consume(int bits) {
  inBit_ += bits;
  inPos_ += inBit_ >> 3;
  inBit_ &= 7;
}

std::uint32_t RarUnpacker::GetBits(int bits) {
  if (bits == 0) return 0;
  std::uint32_t v = Peek16() >> (16 - bits);
  Consume(bits);
  return v;
}

int RarUnpacker::DecodeSymbol(const DecodeTable& t) {
  std::uint32_t b = Peek16() & 0xFFFE;
  std::uint32_t quick = t.quick[b >> (16 - kQuickBits)];
  if (quick) {
    Consume(int(quick >> 9));
    return int(quick & 0x1FF);
  }
  int k = kMaxCodeLength;
  for (int i = kQuickBits + 1; i < kMaxCodeLength; ++i) {
    if (b < t.limits[i]) {
      k = i;
      break;
    }
  }
  Consume(k);
  std::uint32_t index = t.positions[k] + ((b - t.limits[k - 1]) >> (16 - k));
  if (index >= std::uint32_t(t.count)) index = 0;
  return t.symbols[index];
}

void RarUnpacker::BuildTable(DecodeTable& t, const std::uint8_t* lengths, int count) {
  std::uint32_t lengthCount[16] = {};
  for (int i = 0; i < count; ++i) ++lengthCount[lengths[i] & 15];
  lengthCount[0] = 0;
  std::uint64_t n = 0;
  t.limits[0] = 0;
  t.positions[0] = 0;
  for (int k = 1; k <= kMaxCodeLength; ++k) {
    n = 2 * (n + lengthCount[k]);
    t.limits[k] = std::uint32_t(std::min<std::uint64_t>(n << (15 - k), 0xFFFF));
    t.positions[k] = t.positions[k - 1] + lengthCount[k - 1];
  }
  std::uint32_t next[16];
  std::memcpy(next, t.positions, sizeof next);
  std::memset(t.symbols, 0, sizeof t.symbols);
  for (int s = 0; s < count; ++s) {
    if (int len = lengths[s] & 15) t.symbols[next[len]++] = std::uint16_t(s);
  }
  t.count = count;
  // One lookup per short code: below kQuickBits the limits are multiples of 2^(16-kQuickBits),
  // so the code length and symbol depend on the first kQuickBits bits only.
  int k = 1;
  for (std::uint32_t prefix = 0; prefix < (1u << kQuickBits); ++prefix) {
    std::uint32_t b = prefix << (16 - kQuickBits);
    while (k <= kQuickBits && b >= t.limits[k]) ++k;
    if (k > kQuickBits) {
      t.quick[prefix] = 0;
      continue;
    }
    std::uint32_t index = t.positions[k] + ((b - t.limits[k - 1]) >> (16 - k));
    if (index >= std::uint32_t(count)) index = 0;
    t.quick[prefix] = std::uint16_t(k << 9 | t.symbols[index]);
  }
}

void RarUnpacker::ReadTables() {
  if (inPos_ > kRefillTables) Refill();
  std::uint32_t header = Peek16();
  audio_ = (header & 0x8000) != 0;
  if (!(header & 0x4000)) std::memset(previousLengths_, 0, sizeof previousLengths_);
  Consume(2);
  int total = kLzLengthCount;
  if (audio_) {
    channels_ = int((header >> 12) & 3) + 1;
    if (currentChannel_ >= channels_) currentChannel_ = 0;
    Consume(2);
    total = kAudioSymbols * channels_;
  }
  std::uint8_t bitLengths[kBitLengthSymbols];
  for (auto& len : bitLengths) {
    len = std::uint8_t(Peek16() >> 12);
    Consume(4);
  }
  BuildTable(bitLengthTable_, bitLengths, kBitLengthSymbols);

  std::uint8_t lengths[kMaxLengthCount] = {};
  for (int i = 0; i < total;) {
    if (inPos_ > kRefillLengthSymbol) Refill();
    int s = DecodeSymbol(bitLengthTable_);
    if (s < 16) {
      lengths[i] = std::uint8_t((s + previousLengths_[i]) & 15);
      ++i;
    } else if (s == 16) {
      int run = int(Peek16() >> 14) + 3;
      Consume(2);
      std::uint8_t value = i > 0 ? lengths[i - 1] : 0;
      for (; run > 0 && i < total; --run) lengths[i++] = value;
    } else {
      int run;
      if (s == 17) {
        run = int(Peek16() >> 13) + 3;
        Consume(3);
      } else {
        run = int(Peek16() >> 9) + 11;
        Consume(7);
      }
      for (; run > 0 && i < total; --run) lengths[i++] = 0;
    }
  }
  if (audio_) {
    for (int c = 0; c < channels_; ++c)
      BuildTable(audioTables_[c], lengths + c * kAudioSymbols, kAudioSymbols);
  } else {
    BuildTable(mainTable_, lengths, kMainSymbols);
    BuildTable(distTable_, lengths + kMainSymbols, kDistSymbols);
    BuildTable(repeatTable_, lengths + kMainSymbols + kDistSymbols, kRepeatSymbols);
  }
  // Positions past this set's total were not read: they count as 0 for the next delta set.
  std::memcpy(previousLengths_, lengths, sizeof previousLengths_);
}

void RarUnpacker::CopyMatch(std::uint32_t length, std::uint32_t distance) {
  std::uint8_t* w = window_;
  std::uint32_t dst = pos_;
  std::uint32_t src = (dst - distance) & kWindowMask;
  if (distance >= length && distance < kWindowSize && src + length <= kWindowSize &&
      dst + length <= kWindowSize) {
    std::memcpy(w + dst, w + src, length);  // no overlap, no wrap
  } else if (src + length <= kWindowSize && dst + length <= kWindowSize) {
    for (std::uint32_t i = 0; i < length; ++i) w[dst + i] = w[src + i];  // repeats a pattern
  } else {
    for (std::uint32_t i = 0; i < length; ++i) {
      w[dst] = w[src];
      dst = (dst + 1) & kWindowMask;
      src = (src + 1) & kWindowMask;
    }
    pos_ = dst;
    return;
  }
  pos_ = (dst + length) & kWindowMask;
}

void RarUnpacker::WriteOut() {
  if (!output_) return;
  std::uint32_t from = writtenPos_ & kWindowMask;
  std::uint32_t to = pos_ & kWindowMask;
  std::uint32_t count = (to - from) & kWindowMask;
  if (std::uint64_t(*outputSize_) + count > unpackedSize_) {
    remaining_ = -1;  // the data claims more than the entry holds: stop, the CRC will fail
    return;
  }
  std::uint8_t* out = output_ + *outputSize_;
  if (to >= from) {
    std::memcpy(out, window_ + from, count);
  } else {
    std::memcpy(out, window_ + from, kWindowSize - from);
    std::memcpy(out + (kWindowSize - from), window_, to);
  }
  *outputSize_ += count;
}

void RarUnpacker::RunMainLoop() {
  std::uint8_t* w = window_;
  while (remaining_ >= 0) {
    pos_ &= kWindowMask;
    if (inPos_ > kRefillMainLoop) Refill();
    // Packed data used up before the output was complete: the entry is damaged. Stop instead
    // of decoding stale bytes up to the claimed size.
    if (InputExhausted()) {
      remaining_ = -1;
      break;
    }
    if (((writtenPos_ - pos_) & kWindowMask) < kWriteOutMargin && writtenPos_ != pos_) {
      WriteOut();
      writtenPos_ = pos_;
    }
    if (audio_) {
      int s = DecodeSymbol(audioTables_[currentChannel_]);
      if (s == kAudioNewTables) {
        ReadTables();
        continue;
      }
      w[pos_++] = AudioDecode(channelStates_[currentChannel_], channelDelta_, s);
      if (++currentChannel_ >= channels_) currentChannel_ = 0;
      --remaining_;
      continue;
    }
    int s = DecodeSymbol(mainTable_);
    if (s < 256) {
      w[pos_++] = std::uint8_t(s);
      --remaining_;
      continue;
    }
    std::uint32_t length, distance;
    if (s >= kSymLength0) {
      int i = s - kSymLength0;
      length = kLengthBase[i] + 3 + GetBits(kLengthBits[i]);
      int d = DecodeSymbol(distTable_);
      distance = kDistBase[d] + 1 + GetBits(kDistBits[d]);
      if (distance >= kFarBonus1) ++length;
      if (distance >= kFarBonus2) ++length;
    } else if (s == kSymNewTables) {
      ReadTables();
      continue;
    } else if (s == kSymRepeatLast) {
      length = lastLength_;
      distance = lastDist_;
    } else if (s < kSymShortDist0) {
      distance = recentDist_[(recentCounter_ - std::uint32_t(s - kSymRepeatLast)) & 3];
      int r = DecodeSymbol(repeatTable_);
      length = kLengthBase[r] + 2 + GetBits(kLengthBits[r]);
      if (distance >= kRepeatBonus) ++length;
      if (distance >= kFarBonus1) ++length;
      if (distance >= kFarBonus2) ++length;
    } else {
      int i = s - kSymShortDist0;
      distance = kShortDistBase[i] + 1 + GetBits(kShortDistBits[i]);
      length = 2;
    }
    recentDist_[recentCounter_++ & 3] = distance;
    lastDist_ = distance;
    lastLength_ = length;
    remaining_ -= length;
    CopyMatch(length, distance);
  }
}

void RarUnpacker::DecodeEntry(std::uint8_t* window, std::uint8_t* output,
                              std::uint32_t* outputSize, std::uint32_t unpackedSize,
                              std::uint32_t packedSize, bool solid, Source source) {
  window_ = window;
  output_ = output;
  outputSize_ = outputSize;
  unpackedSize_ = unpackedSize;
  source_ = source;
  packedLeft_ = packedSize;
  Initialise(solid);
  std::memset(input_, 0, sizeof input_);
  FillFirst();
  if (!solid) ReadTables();
  remaining_ = std::int64_t(unpackedSize) - 1;
  RunMainLoop();
  // A table switch right after the last symbol belongs to the next entry of a solid archive.
  if (!InputExhausted() && inEnd_ >= inPos_ + 5) {
    if (audio_) {
      if (DecodeSymbol(audioTables_[currentChannel_]) == kAudioNewTables) ReadTables();
    } else if (DecodeSymbol(mainTable_) == kSymNewTables) {
      ReadTables();
    }
  }
  pos_ &= kWindowMask;
  WriteOut();
  writtenPos_ = pos_;
}
