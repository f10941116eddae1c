#include "media/rar_unpacker.h"

#include <algorithm>
#include <cstring>

namespace skv {

using namespace rar20;

#if defined(__GNUC__)
#define SKV_HOT inline __attribute__((always_inline))
#define SKV_LAMBDA_HOT __attribute__((always_inline))
#else
#define SKV_HOT inline
#define SKV_LAMBDA_HOT
#endif

namespace {
// Refill thresholds: chosen so that the longest run of reads between two checks stays inside
// the input buffer (a full LZ match is at most 7 bytes, one code-length symbol at most 3).
constexpr int kRefillMainLoop = 8162;
constexpr int kRefillTables = 8167;
constexpr int kRefillLengthSymbol = 8187;
// A write-out happens when the window position comes this close to unwritten data; it exceeds
// the longest match (260 bytes), so a match never overwrites bytes not yet written out.
constexpr std::uint32_t kWriteOutMargin = 270;

// Eight input bytes as loaded from memory, turned into a big-endian number.
SKV_HOT std::uint64_t LoadBigEndian64(std::uint64_t raw) {
#if defined(__GNUC__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  return __builtin_bswap64(raw);
#else
  const auto* p = reinterpret_cast<const std::uint8_t*>(&raw);
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = v << 8 | p[i];
  return v;
#endif
}

// Four input bytes as loaded from memory, turned into a big-endian number.
SKV_HOT std::uint32_t LoadBigEndian(std::uint32_t raw) {
#if defined(__GNUC__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  return __builtin_bswap32(raw);
#else
  const auto* p = reinterpret_cast<const std::uint8_t*>(&raw);
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
#endif
}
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
  produced_ = 0;  // the window counts as zeroed: see CopyMatch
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

SKV_HOT bool RarUnpacker::InputExhausted() const { return inPos_ * 8 + inBit_ > inEnd_ * 8; }

SKV_HOT std::uint32_t RarUnpacker::Peek16() const {
  std::uint32_t v;
  std::memcpy(&v, input_ + inPos_, sizeof v);
  return ((LoadBigEndian(v) << inBit_) >> 16) & 0xFFFF;
}

SKV_HOT void RarUnpacker::Consume(int bits) {
  inBit_ += bits;
  inPos_ += inBit_ >> 3;
  inBit_ &= 7;
}

SKV_HOT std::uint32_t RarUnpacker::GetBits(int bits) {
  if (bits == 0) return 0;
  std::uint32_t v = Peek16() >> (16 - bits);
  Consume(bits);
  return v;
}

SKV_HOT int RarUnpacker::LookUpSymbol(const DecodeTable& t, std::uint32_t bits16, int* length) {
  const std::uint32_t b = bits16 & 0xFFFE;
  const std::uint32_t quick = t.quick[b >> (16 - kQuickBits)];
  if (quick) {
    *length = int(quick >> 9);
    return int(quick & 0x1FF);
  }
  int k = kMaxCodeLength;
  for (int i = kQuickBits + 1; i < kMaxCodeLength; ++i) {
    if (b < t.limits[i]) {
      k = i;
      break;
    }
  }
  *length = k;
  std::uint32_t index = t.positions[k] + ((b - t.limits[k - 1]) >> (16 - k));
  if (index >= std::uint32_t(t.count)) index = 0;
  return t.symbols[index];
}

SKV_HOT int RarUnpacker::DecodeSymbol(const DecodeTable& t) {
  int length = 0;
  const int symbol = LookUpSymbol(t, Peek16(), &length);
  Consume(length);
  return symbol;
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
    for (int c = 0; c < channels_; ++c) BuildTable(audioTables_[c], lengths + c * kAudioSymbols, kAudioSymbols);
  } else {
    BuildTable(mainTable_, lengths, kMainSymbols);
    BuildTable(distTable_, lengths + kMainSymbols, kDistSymbols);
    BuildTable(repeatTable_, lengths + kMainSymbols + kDistSymbols, kRepeatSymbols);
  }
  // Positions past this set's total were not read: they count as 0 for the next delta set.
  std::memcpy(previousLengths_, lengths, sizeof previousLengths_);
}

SKV_HOT std::uint32_t RarUnpacker::CopyMatch(std::uint8_t* w, std::uint32_t dst, std::uint32_t length,
                                             std::uint32_t distance) {
  std::uint32_t src = (dst - distance) & kWindowMask;
  if (distance >= 8 && distance < kWindowSize && src + length <= kWindowSize && dst + length <= kWindowSize) {
    // Eight bytes at a time: each chunk reads bytes at least 8 behind, already in place.
    std::uint8_t* d = w + dst;
    const std::uint8_t* s = w + src;
    std::uint32_t n = length;
    for (; n >= 8; n -= 8, d += 8, s += 8) {
      std::uint64_t chunk;
      std::memcpy(&chunk, s, 8);
      std::memcpy(d, &chunk, 8);
    }
    for (; n > 0; --n) *d++ = *s++;
    return (dst + length) & kWindowMask;
  }
  // Short distances repeat a pattern; near the end of the window the copy wraps.
  for (std::uint32_t i = 0; i < length; ++i) {
    w[dst] = w[src];
    dst = (dst + 1) & kWindowMask;
    src = (src + 1) & kWindowMask;
  }
  return dst;
}

// A match that reaches back before the first byte since the window was reset: the format's
// window starts out zeroed, so those bytes read as 0. (Tracking this instead of clearing 1 MiB
// for every entry keeps small extractions cheap.)
std::uint32_t RarUnpacker::CopyFromBeforeStart(std::uint8_t* w, std::uint32_t dst, std::uint32_t length,
                                               std::uint32_t distance, std::uint64_t produced) {
  std::uint64_t zeros = std::min<std::uint64_t>(length, distance - produced);
  for (std::uint64_t i = 0; i < zeros; ++i) {
    w[dst] = 0;
    dst = (dst + 1) & kWindowMask;
  }
  return CopyMatch(w, dst, length - std::uint32_t(zeros), distance);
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

// The hot loop keeps the bit reader, window position and counters in locals: byte stores into
// the window may alias any member, which would otherwise force a reload after every store.
// Members are brought up to date around the calls that use them (refill, write-out, tables).
void RarUnpacker::RunMainLoop() {
  std::uint8_t* const w = window_;
  const std::uint8_t* const in = input_;
  // The reader: a left-aligned 64-bit reservoir of `count` bits, filled from `next`. The byte
  // and bit position of the format's reader are derived from it when members are synced.
  std::uint64_t bits = 0;
  int count = 0;
  const std::uint8_t* next = in;
  int end = inEnd_;
  std::uint32_t pos = pos_, written = writtenPos_;
  std::int64_t remaining = remaining_;
  std::uint64_t made = produced_;  // bytes since the window was reset
  auto fill = [&]() SKV_LAMBDA_HOT {
    std::uint64_t v;
    std::memcpy(&v, next, sizeof v);
    bits |= LoadBigEndian64(v) >> count;
    next += (63 - count) >> 3;
    count |= 56;
  };
  auto consume = [&](int n) SKV_LAMBDA_HOT {
    bits <<= n;
    count -= n;
  };
  auto consumedBits = [&]() SKV_LAMBDA_HOT { return int((next - in) * 8) - count; };
  auto save = [&] {
    const int consumed = consumedBits();
    inPos_ = consumed >> 3;
    inBit_ = consumed & 7;
    produced_ = made;
    pos_ = pos;
    writtenPos_ = written;
    remaining_ = remaining;
  };
  auto load = [&] {
    end = inEnd_;
    pos = pos_;
    written = writtenPos_;
    remaining = remaining_;
    next = in + inPos_;
    bits = 0;
    count = 0;
    fill();
    consume(inBit_);
  };
  auto getBits = [&](int n) SKV_LAMBDA_HOT -> std::uint32_t {
    if (n == 0) return 0;
    std::uint32_t v = std::uint32_t(bits >> (64 - n));
    consume(n);
    return v;
  };
  auto decode = [&](const DecodeTable& t) SKV_LAMBDA_HOT -> int {
    int length = 0;
    const int symbol = LookUpSymbol(t, std::uint32_t(bits >> 48), &length);
    consume(length);
    return symbol;
  };
  load();

  while (remaining >= 0) {
    pos &= kWindowMask;
    if (consumedBits() > kRefillMainLoop * 8 + 7) {
      save();
      Refill();
      load();
    }
    // Packed data used up before the output was complete: the entry is damaged. Stop instead
    // of decoding stale bytes up to the claimed size. (A full buffer cannot be used up here.)
    if (end < kInputSize && consumedBits() > end * 8) {
      remaining = -1;
      break;
    }
    fill();  // at least 56 bits: enough for the longest symbol group of one step
    if (((written - pos) & kWindowMask) < kWriteOutMargin && written != pos) {
      save();
      WriteOut();
      load();
      written = pos;
    }
    if (audio_) {
      // The predictor state lives in locals for a run of bytes: window stores could alias the
      // members and would force them back to memory after every byte.
      AudioChannel states[kMaxChannels];
      std::memcpy(static_cast<void*>(states), channelStates_, sizeof states);
      int channel = currentChannel_, delta = channelDelta_;
      const int channelCount = channels_;
      bool newTables = false;
      // One step at the top of the loop above, then more while no refill or write-out is due:
      // 56 loaded bits hold three codes of at most 15 bits.
      for (;;) {
        for (int k = 0; k < 3 && remaining >= 0; ++k) {
          int s = decode(audioTables_[channel]);
          if (s == kAudioNewTables) {
            newTables = true;
            break;
          }
          w[pos] = AudioDecode(states[channel], delta, s);
          pos = (pos + 1) & kWindowMask;
          if (++channel >= channelCount) channel = 0;
          --remaining;
          ++made;
        }
        if (newTables || remaining < 0 || consumedBits() > kRefillMainLoop * 8 + 7 ||
            (end < kInputSize && consumedBits() > end * 8) || ((written - pos) & kWindowMask) < kWriteOutMargin + 3) {
          break;
        }
        fill();
      }
      std::memcpy(static_cast<void*>(channelStates_), states, sizeof states);
      currentChannel_ = channel;
      channelDelta_ = delta;
      if (newTables) {
        save();
        ReadTables();
        load();
      }
      continue;
    }
    int s = decode(mainTable_);
    if (s < 256) {
      // A literal, and up to two more from the bits already loaded (three codes fit in 56
      // bits, three bytes in the write-out margin).
      w[pos] = std::uint8_t(s);
      pos = (pos + 1) & kWindowMask;
      --remaining;
      ++made;
      for (int k = 0; k < 2 && remaining >= 0; ++k) {
        int length = 0;
        const int next = LookUpSymbol(mainTable_, std::uint32_t(bits >> 48), &length);
        if (next >= 256) break;
        consume(length);
        w[pos] = std::uint8_t(next);
        pos = (pos + 1) & kWindowMask;
        --remaining;
        ++made;
      }
      continue;
    }
    std::uint32_t length, distance;
    if (s >= kSymLength0) {
      int i = s - kSymLength0;
      length = kLengthBase[i] + 3 + getBits(kLengthBits[i]);
      int d = decode(distTable_);
      distance = kDistBase[d] + 1 + getBits(kDistBits[d]);
      if (distance >= kFarBonus1) ++length;
      if (distance >= kFarBonus2) ++length;
    } else if (s == kSymNewTables) {
      save();
      ReadTables();
      load();
      continue;
    } else if (s == kSymRepeatLast) {
      length = lastLength_;
      distance = lastDist_;
    } else if (s < kSymShortDist0) {
      distance = recentDist_[(recentCounter_ - std::uint32_t(s - kSymRepeatLast)) & 3];
      int r = decode(repeatTable_);
      length = kLengthBase[r] + 2 + getBits(kLengthBits[r]);
      if (distance >= kRepeatBonus) ++length;
      if (distance >= kFarBonus1) ++length;
      if (distance >= kFarBonus2) ++length;
    } else {
      int i = s - kSymShortDist0;
      distance = kShortDistBase[i] + 1 + getBits(kShortDistBits[i]);
      length = 2;
    }
    recentDist_[recentCounter_++ & 3] = distance;
    lastDist_ = distance;
    lastLength_ = length;
    remaining -= length;
    if (distance > made) {
      pos = CopyFromBeforeStart(w, pos, length, distance, made);
    } else {
      pos = CopyMatch(w, pos, length, distance);
    }
    made += length;
  }
  save();
}

void RarUnpacker::DecodeEntry(std::uint8_t* window, std::uint8_t* output, std::uint32_t* outputSize,
                              std::uint32_t unpackedSize, std::uint32_t packedSize, bool solid, Source source) {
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

}  // namespace skv
