#include "tools/rar2/rar_encoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/rar2/bit_writer.h"
#include "tools/rar2/huffman_builder.h"

namespace skv {

using namespace rar20;

namespace {

constexpr int kLzBlockTokens = 0x8000;             // symbols per statistics block
constexpr std::size_t kAudioBlockBytes = 0x10000;  // bytes per statistics block in audio mode
constexpr int kLiteralBits = 9;                    // what a byte costs when not matched
// Zero bytes after the last symbol of a stream: some readers look a little past the last code.
// At most 3, so that a decoder never takes the padding for one more symbol (it needs 5 bytes
// left). Entries that another entry of a solid stream follows end differently (EndWithLiteral).
constexpr int kTailPadding = 2;
constexpr std::uint32_t kMaxEncodedLength = 255;  // length slots cover 0..255 past the minimum

std::uint32_t FarBonus(std::uint32_t d) { return (d >= kFarBonus1) + (d >= kFarBonus2); }
std::uint32_t RepeatBonus(std::uint32_t d) { return (d >= kRepeatBonus) + FarBonus(d); }

int LengthSlot(std::uint32_t v) {
  int i = int(kLengthBase.size()) - 1;
  while (kLengthBase[i] > v) --i;
  return i;
}
int DistSlot(std::uint32_t d) {  // d = distance - 1
  return int(std::upper_bound(kDistBase.begin(), kDistBase.end(), d) - kDistBase.begin()) - 1;
}
int ShortSlot(std::uint32_t d) {  // d = distance - 1, below 256
  int i = int(kShortDistBase.size()) - 1;
  while (kShortDistBase[i] > d) --i;
  return i;
}

// Every table keeps at least two codes: some readers refuse a code with fewer.
void KeepTwoSymbols(std::uint32_t* freq, int count) {
  int used = 0;
  for (int s = 0; s < count; ++s) used += freq[s] != 0;
  for (int s = 0; s < count && used < 2; ++s) {
    if (!freq[s]) {
      freq[s] = 1;
      ++used;
    }
  }
}

}  // namespace

struct RarEncoder::Code {
  std::uint8_t lengths[kMainSymbols] = {};
  std::uint16_t codes[kMainSymbols] = {};
  void Set(const std::uint8_t* l, int count) {
    std::memcpy(lengths, l, std::size_t(count));
    BuildCanonicalCodes(lengths, count, codes);
  }
  void Put(BitWriter& out, int s) const { out.Put(codes[s], lengths[s]); }
};

namespace {

// Bits to code `freq` with `lengths`; -1 when a used symbol has no code.
std::int64_t CodedBits(const std::uint32_t* freq, const std::uint8_t* lengths, int count) {
  std::int64_t bits = 0;
  for (int s = 0; s < count; ++s) {
    if (!freq[s]) continue;
    if (!lengths[s]) return -1;
    bits += std::int64_t(freq[s]) * lengths[s];
  }
  return bits;
}

// How a table set's code lengths are spelled with the 19-symbol bit-length code.
struct LengthPlan {
  struct Item {
    std::uint8_t symbol, bits, extra;
  };
  std::vector<Item> items;
  std::uint8_t bitLengths[kBitLengthSymbols] = {};
  std::int64_t bits = 0;
};

LengthPlan PlanLengths(const std::uint8_t* lengths, int total, const std::uint8_t* previous) {
  LengthPlan plan;
  for (int i = 0; i < total;) {
    std::uint8_t v = lengths[i];
    int run = 1;
    while (i + run < total && lengths[i + run] == v) ++run;
    if (v == 0 && run >= 3) {
      int n = run >= 11 ? std::min(run, 138) : std::min(run, 10);
      plan.items.push_back(n >= 11 ? LengthPlan::Item{18, 7, std::uint8_t(n - 11)}
                                   : LengthPlan::Item{17, 3, std::uint8_t(n - 3)});
      i += n;
      continue;
    }
    if (i > 0 && v == lengths[i - 1] && run >= 3) {
      int n = std::min(run, 6);
      plan.items.push_back({16, 2, std::uint8_t(n - 3)});
      i += n;
      continue;
    }
    plan.items.push_back({std::uint8_t((v - previous[i]) & 15), 0, 0});
    ++i;
  }
  std::uint32_t freq[kBitLengthSymbols] = {};
  for (const auto& item : plan.items) ++freq[item.symbol];
  KeepTwoSymbols(freq, kBitLengthSymbols);
  BuildCodeLengths(freq, kBitLengthSymbols, kMaxCodeLength, plan.bitLengths);
  plan.bits = 4 * kBitLengthSymbols;
  for (const auto& item : plan.items) plan.bits += plan.bitLengths[item.symbol] + item.bits;
  return plan;
}

}  // namespace

struct RarEncoder::Token {
  std::uint16_t mainSymbol;
  std::uint8_t kind;    // 0 main symbol only, 1 length + distance, 2 repeat distance, 3 short
  std::uint8_t second;  // distance slot (1) or repeat-length slot (2)
  std::uint8_t lengthBits;
  std::uint8_t secondBits;
  std::uint16_t lengthExtra;
  std::uint32_t secondExtra;
};

RarEncoder::RarEncoder(const Effort& effort) : effort_(effort), finder_(effort.hash4Bits) {
  finder_.chainLimit = effort.chainLimit;
  finder_.niceLength = effort.niceLength;
}

void RarEncoder::Reset(const std::uint8_t* data, std::size_t size) {
  data_ = data;
  size_ = size;
  state_ = State{};
  finder_.Reset(data, size, 0);
}

void RarEncoder::SkipLz(std::size_t, std::size_t end) { finder_.InsertUpTo(end); }

void RarEncoder::WriteTableSet(BitWriter& out, bool audio, int channels, const std::uint8_t* lengths, int total) {
  static const std::uint8_t kZeros[kMaxLengthCount] = {};
  LengthPlan plan = PlanLengths(lengths, total, kZeros);
  bool delta = false;
  if (state_.previousTotal >= total) {
    LengthPlan deltaPlan = PlanLengths(lengths, total, state_.previousLengths);
    if (deltaPlan.bits < plan.bits) {
      plan = std::move(deltaPlan);
      delta = true;
    }
  }
  out.Put(audio ? 1 : 0, 1);
  out.Put(delta ? 1 : 0, 1);
  if (audio) out.Put(std::uint32_t(channels - 1), 2);
  for (auto len : plan.bitLengths) out.Put(len, 4);
  std::uint16_t codes[kBitLengthSymbols];
  BuildCanonicalCodes(plan.bitLengths, kBitLengthSymbols, codes);
  for (const auto& item : plan.items) {
    out.Put(codes[item.symbol], plan.bitLengths[item.symbol]);
    out.Put(item.extra, item.bits);
  }
  // Mirror what the decoder now holds.
  std::memset(state_.previousLengths, 0, sizeof state_.previousLengths);
  std::memcpy(state_.previousLengths, lengths, std::size_t(total));
  state_.previousTotal = total;
  state_.haveTables = true;
  state_.audio = audio;
  if (audio) {
    state_.channels = channels;
    if (state_.currentChannel >= channels) state_.currentChannel = 0;
    for (int c = 0; c < channels; ++c) std::memcpy(state_.audioLengths[c], lengths + c * kAudioSymbols, kAudioSymbols);
  } else {
    std::memcpy(state_.mainLengths, lengths, kMainSymbols);
    std::memcpy(state_.distLengths, lengths + kMainSymbols, kDistSymbols);
    std::memcpy(state_.repeatLengths, lengths + kMainSymbols + kDistSymbols, kRepeatSymbols);
  }
}

void RarEncoder::ParseLzBlock(std::size_t& pos, std::size_t end, std::vector<Token>& tokens) {
  // Symbol costs from the tables in force (a fair guess for the next block), else defaults.
  int mainCost[kMainSymbols], distCost[kDistSymbols], repeatCost[kRepeatSymbols];
  const bool known = state_.haveTables && !state_.audio;
  for (int s = 0; s < kMainSymbols; ++s)
    mainCost[s] = known && state_.mainLengths[s] ? state_.mainLengths[s] : (s < 256 ? 8 : 9);
  for (int s = 0; s < kDistSymbols; ++s) distCost[s] = known && state_.distLengths[s] ? state_.distLengths[s] : 6;
  for (int s = 0; s < kRepeatSymbols; ++s)
    repeatCost[s] = known && state_.repeatLengths[s] ? state_.repeatLengths[s] : 4;

  State& st = state_;
  const std::uint8_t* data = data_;
  auto matchLength = [&](std::size_t p, std::uint32_t dist, std::uint32_t maxLen) {
    const std::uint8_t* a = data + p;
    const std::uint8_t* b = a - dist;
    std::uint32_t n = 0;
    while (n < maxLen && a[n] == b[n]) ++n;
    return n;
  };

  struct Choice {
    Token token{};
    std::uint32_t length = 0, distance = 0;
    int score = 0;  // bits saved against literals
  };
  auto evaluate = [&](std::size_t p) {
    Choice best;
    const std::uint32_t avail = std::uint32_t(std::min<std::size_t>(end - p, 300));
    auto consider = [&](const Token& t, std::uint32_t len, std::uint32_t dist, int cost) {
      int score = int(len) * kLiteralBits - cost;
      if (score > best.score) best = {t, len, dist, score};
    };
    // The last match once more.
    if (st.lastLength >= 2 && st.lastDist && st.lastDist <= p && st.lastLength <= avail &&
        matchLength(p, st.lastDist, st.lastLength) == st.lastLength) {
      consider({kSymRepeatLast, 0, 0, 0, 0, 0, 0}, st.lastLength, st.lastDist, mainCost[kSymRepeatLast]);
    }
    // One of the four recent distances.
    for (int r = 0; r < 4; ++r) {
      std::uint32_t dist = st.recentDist[(st.recentCounter - 1 - std::uint32_t(r)) & 3];
      if (dist == 0 || dist > p) continue;
      std::uint32_t bonus = RepeatBonus(dist);
      std::uint32_t len = matchLength(p, dist, std::min(avail, kMaxEncodedLength + 2 + bonus));
      if (len < 2 + bonus) continue;
      std::uint32_t v = len - 2 - bonus;
      int slot = LengthSlot(v);
      Token t{std::uint16_t(kSymRepeatDist0 + r),   2, std::uint8_t(slot), kLengthBits[slot], 0,
              std::uint16_t(v - kLengthBase[slot]), 0};
      consider(t, len, dist, mainCost[t.mainSymbol] + repeatCost[slot] + kLengthBits[slot]);
    }
    // A new distance from the hash chains.
    std::uint32_t dist = 0;
    std::uint32_t len = finder_.Find(p, std::min(avail, kMaxEncodedLength + 5), dist);
    if (len) {
      std::uint32_t bonus = FarBonus(dist);
      len = std::min(len, kMaxEncodedLength + 3 + bonus);
      if (len >= 3 + bonus) {
        std::uint32_t v = len - 3 - bonus;
        int slot = LengthSlot(v);
        int dslot = DistSlot(dist - 1);
        Token t{std::uint16_t(kSymLength0 + slot),
                1,
                std::uint8_t(dslot),
                kLengthBits[slot],
                kDistBits[dslot],
                std::uint16_t(v - kLengthBase[slot]),
                dist - 1 - kDistBase[dslot]};
        consider(t, len, dist, mainCost[t.mainSymbol] + kLengthBits[slot] + distCost[dslot] + kDistBits[dslot]);
      }
    }
    // Two bytes at a short distance.
    if (best.length < 3 && avail >= 2) {
      if (std::uint32_t sd = finder_.FindShort(p)) {
        int slot = ShortSlot(sd - 1);
        Token t{std::uint16_t(kSymShortDist0 + slot), 3, 0, 0, kShortDistBits[slot], 0, sd - 1 - kShortDistBase[slot]};
        consider(t, 2, sd, mainCost[t.mainSymbol] + kShortDistBits[slot]);
      }
    }
    return best;
  };

  bool havePending = false;
  Choice pending;
  // Literals since the last match: on data that does not repeat (noise, packed images) the
  // search is mostly cache misses, so with a low effort it looks at fewer positions there.
  std::uint32_t misses = 0;
  while (pos < end && int(tokens.size()) < kLzBlockTokens) {
    finder_.InsertUpTo(pos);
    const std::uint32_t step = std::min<std::uint32_t>(misses >> 5, 8);
    if (effort_.skipOnMisses && !havePending && step > 1 && pos % step != 0) {
      tokens.push_back({data[pos], 0, 0, 0, 0, 0, 0});
      ++pos;
      ++misses;
      continue;
    }
    Choice cur = havePending ? pending : evaluate(pos);
    havePending = false;
    if (cur.length && cur.length < effort_.lazyLimit && pos + 1 < end) {
      // Lazy step: a better match one byte later wins over this one.
      finder_.InsertUpTo(pos + 1);
      Choice next = evaluate(pos + 1);
      if (next.score > cur.score + mainCost[data[pos]] - kLiteralBits + 2) {
        pending = next;
        havePending = true;
        cur.length = 0;
      }
    }
    if (!cur.length) {
      tokens.push_back({data[pos], 0, 0, 0, 0, 0, 0});
      ++pos;
      ++misses;
      continue;
    }
    misses = 0;
    tokens.push_back(cur.token);
    st.recentDist[st.recentCounter++ & 3] = cur.distance;
    st.lastDist = cur.distance;
    st.lastLength = cur.length;
    pos += cur.length;
  }
  finder_.InsertUpTo(pos);
}

void RarEncoder::PutToken(BitWriter& out, const Token& t, const CodeSet& codes) {
  codes.main.Put(out, t.mainSymbol);
  switch (t.kind) {
    case 1:
      out.Put(t.lengthExtra, t.lengthBits);
      codes.dist.Put(out, t.second);
      out.Put(t.secondExtra, t.secondBits);
      break;
    case 2:
      codes.repeat.Put(out, t.second);
      out.Put(t.lengthExtra, t.lengthBits);
      break;
    case 3: out.Put(t.secondExtra, t.secondBits); break;
    default: break;
  }
}

// The end of an entry that another entry of the same solid stream follows. Readers differ in
// what they do after its last symbol: some look ahead as many bits as the longest code of the
// table in use (up to 10) and refuse to read past the entry's data; others carry any whole byte
// left unread into the next entry and decode it there. So the entry must end inside the byte of
// its last symbol, with that symbol's code no shorter than its table's longest code: the last
// byte goes out as a literal under a table set of two 1-bit codes (the literal and the switch
// that the next entry may open with).
void RarEncoder::EndWithLiteral(BitWriter& out, const Code* switchCode, int switchSymbol, std::uint8_t literal) {
  if (switchCode) switchCode->Put(out, switchSymbol);
  std::uint8_t lengths[kLzLengthCount] = {};
  lengths[literal] = 1;
  lengths[kSymNewTables] = 1;
  // Distance and repeat tables of two codes each: some readers refuse a table with fewer.
  lengths[kMainSymbols] = lengths[kMainSymbols + 1] = 1;
  lengths[kMainSymbols + kDistSymbols] = lengths[kMainSymbols + kDistSymbols + 1] = 1;
  WriteTableSet(out, false, 1, lengths, kLzLengthCount);
  out.Put(0, 1);  // the literal sorts before the switch: its canonical code is 0
}

std::vector<std::uint8_t> RarEncoder::EncodeLz(std::size_t begin, std::size_t end, bool continuation, bool alignEnd) {
  BitWriter out;
  std::vector<Token> tokens;
  tokens.reserve(kLzBlockTokens);
  finder_.InsertUpTo(begin);
  Code main, dist, repeat;
  if (state_.haveTables && !state_.audio) {
    main.Set(state_.mainLengths, kMainSymbols);
    dist.Set(state_.distLengths, kDistSymbols);
    repeat.Set(state_.repeatLengths, kRepeatSymbols);
  }
  // An entry that another of its solid stream follows keeps its last byte for EndWithLiteral.
  const std::size_t stop = alignEnd ? end - 1 : end;
  std::size_t pos = begin;
  bool first = true;
  while (pos < stop || (first && !alignEnd)) {
    tokens.clear();
    ParseLzBlock(pos, stop, tokens);
    std::uint32_t mainFreq[kMainSymbols] = {}, distFreq[kDistSymbols] = {}, repeatFreq[kRepeatSymbols] = {};
    for (const auto& t : tokens) {
      ++mainFreq[t.mainSymbol];
      if (t.kind == 1) ++distFreq[t.second];
      if (t.kind == 2) ++repeatFreq[t.second];
    }
    mainFreq[kSymNewTables] = std::max<std::uint32_t>(mainFreq[kSymNewTables], 1);
    KeepTwoSymbols(mainFreq, kMainSymbols);
    KeepTwoSymbols(distFreq, kDistSymbols);
    KeepTwoSymbols(repeatFreq, kRepeatSymbols);
    std::uint8_t lengths[kLzLengthCount];
    BuildCodeLengths(mainFreq, kMainSymbols, kMaxCodeLength, lengths);
    BuildCodeLengths(distFreq, kDistSymbols, kMaxCodeLength, lengths + kMainSymbols);
    BuildCodeLengths(repeatFreq, kRepeatSymbols, kMaxCodeLength, lengths + kMainSymbols + kDistSymbols);

    const bool opening = first && !continuation;
    bool newTables = opening || !state_.haveTables || state_.audio;
    if (!newTables) {
      // Keep the tables in force unless fresh ones pay for their own description.
      std::int64_t oldBits[3] = {CodedBits(mainFreq, state_.mainLengths, kMainSymbols),
                                 CodedBits(distFreq, state_.distLengths, kDistSymbols),
                                 CodedBits(repeatFreq, state_.repeatLengths, kRepeatSymbols)};
      if (oldBits[0] < 0 || oldBits[1] < 0 || oldBits[2] < 0) {
        newTables = true;
      } else {
        std::int64_t newBits = CodedBits(mainFreq, lengths, kMainSymbols) +
                               CodedBits(distFreq, lengths + kMainSymbols, kDistSymbols) +
                               CodedBits(repeatFreq, lengths + kMainSymbols + kDistSymbols, kRepeatSymbols);
        const std::uint8_t* prev = state_.previousTotal >= kLzLengthCount ? state_.previousLengths : nullptr;
        static const std::uint8_t kZeros[kMaxLengthCount] = {};
        std::int64_t describe = PlanLengths(lengths, kLzLengthCount, kZeros).bits;
        if (prev) describe = std::min(describe, PlanLengths(lengths, kLzLengthCount, prev).bits);
        newTables = newBits + describe + state_.mainLengths[kSymNewTables] + 2 < oldBits[0] + oldBits[1] + oldBits[2];
      }
    }
    if (newTables) {
      if (!opening) {
        if (state_.audio) {
          Code current;
          current.Set(state_.audioLengths[state_.currentChannel], kAudioSymbols);
          current.Put(out, kAudioNewTables);
        } else {
          main.Put(out, kSymNewTables);
        }
      }
      WriteTableSet(out, false, 1, lengths, kLzLengthCount);
      main.Set(state_.mainLengths, kMainSymbols);
      dist.Set(state_.distLengths, kDistSymbols);
      repeat.Set(state_.repeatLengths, kRepeatSymbols);
    }
    const CodeSet codes{main, dist, repeat};
    for (const auto& t : tokens) PutToken(out, t, codes);
    first = false;
  }
  if (alignEnd) {
    finder_.InsertUpTo(end);
    const bool opening = first && !continuation;
    Code current;
    if (!opening && state_.audio) current.Set(state_.audioLengths[state_.currentChannel], kAudioSymbols);
    EndWithLiteral(out,
                   opening        ? nullptr
                   : state_.audio ? &current
                                  : &main,
                   state_.audio ? kAudioNewTables : kSymNewTables, data_[end - 1]);
  }
  out.Finish();
  if (!alignEnd) out.Bytes().resize(out.Bytes().size() + kTailPadding, 0);
  return std::move(out.Bytes());
}

std::vector<std::uint8_t> RarEncoder::EncodeAudio(std::size_t begin, std::size_t end, int channels, bool continuation,
                                                  bool alignEnd) {
  BitWriter out;
  finder_.InsertUpTo(end);  // later LZ entries of a solid stream may still refer to these bytes
  Code tables[kMaxChannels];
  if (state_.haveTables && state_.audio) {
    for (int c = 0; c < state_.channels; ++c) tables[c].Set(state_.audioLengths[c], kAudioSymbols);
  }
  std::vector<std::uint8_t> deltas;
  // An entry that another of its solid stream follows keeps its last byte for EndWithLiteral
  // (decoded in LZ mode, it leaves the channel predictors alone).
  const std::size_t stop = alignEnd ? end - 1 : end;
  std::size_t pos = begin;
  bool first = true;
  while (pos < stop || (first && !alignEnd)) {
    const std::size_t blockEnd = std::min(stop, pos + kAudioBlockBytes);
    const bool opening = first && !continuation;
    const bool forced = opening || !state_.haveTables || !state_.audio || state_.channels != channels;
    const int switchChannel = state_.currentChannel;  // the table that codes a switch symbol
    if (forced && state_.currentChannel >= channels) state_.currentChannel = 0;
    const int startChannel = state_.currentChannel;

    // Deltas do not depend on the tables, so they can be made before the tables are chosen.
    std::uint32_t freq[kMaxChannels][kAudioSymbols] = {};
    deltas.clear();
    int ch = startChannel;
    for (std::size_t i = pos; i < blockEnd; ++i) {
      int d = AudioEncode(state_.channelStates[ch], state_.channelDelta, data_[i]);
      deltas.push_back(std::uint8_t(d));
      ++freq[ch][d];
      if (++ch >= channels) ch = 0;
    }
    std::uint8_t lengths[kMaxLengthCount] = {};
    std::int64_t newBits = 0, oldBits = 0;
    bool missing = false;
    for (int c = 0; c < channels; ++c) {
      freq[c][kAudioNewTables] = std::max<std::uint32_t>(freq[c][kAudioNewTables], 1);
      KeepTwoSymbols(freq[c], kAudioSymbols);
      BuildCodeLengths(freq[c], kAudioSymbols, kMaxCodeLength, lengths + c * kAudioSymbols);
      newBits += CodedBits(freq[c], lengths + c * kAudioSymbols, kAudioSymbols);
      if (!forced) {
        std::int64_t b = CodedBits(freq[c], state_.audioLengths[c], kAudioSymbols);
        if (b < 0) missing = true;
        oldBits += b;
      }
    }
    bool newTables = forced || missing;
    if (!newTables) {
      static const std::uint8_t kZeros[kMaxLengthCount] = {};
      const int total = kAudioSymbols * channels;
      std::int64_t describe = PlanLengths(lengths, total, kZeros).bits;
      if (state_.previousTotal >= total)
        describe = std::min(describe, PlanLengths(lengths, total, state_.previousLengths).bits);
      newTables = newBits + describe + 16 < oldBits;
    }
    if (newTables) {
      if (!opening) {
        if (state_.audio) {
          tables[switchChannel].Put(out, kAudioNewTables);
        } else {
          Code main;
          main.Set(state_.mainLengths, kMainSymbols);
          main.Put(out, kSymNewTables);
        }
      }
      WriteTableSet(out, true, channels, lengths, kAudioSymbols * channels);
      for (int c = 0; c < channels; ++c) tables[c].Set(state_.audioLengths[c], kAudioSymbols);
    }
    ch = startChannel;
    for (std::uint8_t d : deltas) {
      tables[ch].Put(out, d);
      if (++ch >= channels) ch = 0;
    }
    state_.currentChannel = ch;
    pos = blockEnd;
    first = false;
  }
  if (alignEnd) {
    const bool opening = first && !continuation;
    Code current;
    if (!opening) {
      if (state_.audio)
        current.Set(state_.audioLengths[state_.currentChannel], kAudioSymbols);
      else
        current.Set(state_.mainLengths, kMainSymbols);
    }
    EndWithLiteral(out, opening ? nullptr : &current, state_.audio ? kAudioNewTables : kSymNewTables, data_[end - 1]);
  }
  out.Finish();
  if (!alignEnd) out.Bytes().resize(out.Bytes().size() + kTailPadding, 0);
  return std::move(out.Bytes());
}

int RarEncoder::ChooseChannels(std::size_t begin, std::size_t end) const {
  const std::size_t sample = std::min<std::size_t>(end - begin, effort_.channelSample);
  int best = 1;
  double bestBits = 0;
  for (int channels = 1; channels <= kMaxChannels; ++channels) {
    AudioChannel states[kMaxChannels];
    int channelDelta = 0;
    std::vector<std::uint32_t> freq(std::size_t(kMaxChannels) * 256, 0);
    for (std::size_t i = 0; i < sample; ++i) {
      int c = int(i % std::size_t(channels));
      ++freq[std::size_t(c) * 256 + std::size_t(AudioEncode(states[c], channelDelta, data_[begin + i]))];
    }
    double bits = 0;
    for (int c = 0; c < channels; ++c) {
      double total = 0;
      for (int s = 0; s < 256; ++s) total += freq[std::size_t(c) * 256 + std::size_t(s)];
      for (int s = 0; s < 256; ++s) {
        double f = freq[std::size_t(c) * 256 + std::size_t(s)];
        if (f > 0) bits -= f * std::log2(f / total);
      }
    }
    if (channels == 1 || bits < bestBits) {
      best = channels;
      bestBits = bits;
    }
  }
  return best;
}

}  // namespace skv
