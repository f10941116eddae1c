// The multimedia mode's per-channel adaptive predictor. Decoder and packer run the very same
// code, so a packed delta always reproduces the byte it was made from.
#pragma once
#include <cstdint>
#include <cstdlib>

namespace skv {

namespace rar20 {

struct AudioChannel {
  int k1 = 0, k2 = 0, k3 = 0, k4 = 0, k5 = 0;  // predictor weights
  int d1 = 0, d2 = 0, d3 = 0, d4 = 0;          // recent deltas
  int lastDelta = 0;
  // Error sums that steer the weights: 11 used, padded to 12 so that they update as three
  // groups of four.
  alignas(16) std::uint32_t dif[12] = {};
  std::uint32_t byteCount = 0;
  int lastChar = 0;  // kept unreduced, as the format does
};

// The byte this channel predicts next, given the delta last produced by any channel.
inline int AudioPrediction(const AudioChannel& v, int channelDelta) {
  int p = 8 * v.lastChar + v.k1 * v.d1 + v.k2 * v.d2 + v.k3 * v.d3 + v.k4 * v.d4 + v.k5 * channelDelta;
  return (p >> 3) & 0xFF;
}

// Shifts the delta history before a prediction (the first half of one step).
inline void AudioShiftHistory(AudioChannel& v) {
  ++v.byteCount;
  v.d4 = v.d3;
  v.d3 = v.d2;
  v.d2 = v.lastDelta - v.d1;
  v.d1 = v.lastDelta;
}

// Learns from the coded delta (0..255) and the produced value ch = prediction - delta.
inline void AudioLearn(AudioChannel& v, int& channelDelta, int delta, int ch) {
  const int i = int(std::int8_t(std::uint8_t(delta))) * 8;
#if defined(__GNUC__)
  // |i - x| for x = 0, ±D1, ±D2, ±D3, ±D4, ±channel delta, four at a time.
  typedef int Int4 __attribute__((vector_size(16)));
  typedef unsigned UInt4 __attribute__((vector_size(16)));
  const Int4 x0 = {0, v.d1, -v.d1, v.d2};
  const Int4 x1 = {-v.d2, v.d3, -v.d3, v.d4};
  const Int4 x2 = {-v.d4, channelDelta, -channelDelta, i};  // the padding lane adds 0
  const Int4 iv = {i, i, i, i};
  Int4 e0 = iv - x0, e1 = iv - x1, e2 = iv - x2;
  e0 = e0 < 0 ? -e0 : e0;
  e1 = e1 < 0 ? -e1 : e1;
  e2 = e2 < 0 ? -e2 : e2;
  UInt4 sums[3];
  __builtin_memcpy(sums, v.dif, sizeof sums);
  sums[0] += UInt4(e0);
  sums[1] += UInt4(e1);
  sums[2] += UInt4(e2);
  __builtin_memcpy(v.dif, sums, sizeof sums);
#else
  const int x[11] = {0, v.d1, -v.d1, v.d2, -v.d2, v.d3, -v.d3, v.d4, -v.d4, channelDelta, -channelDelta};
  for (int j = 0; j < 11; ++j) v.dif[j] += std::uint32_t(std::abs(i - x[j]));
#endif
  v.lastDelta = channelDelta = int(std::int8_t(std::uint8_t((ch - v.lastChar) & 0xFF)));
  v.lastChar = ch;
  if ((v.byteCount & 0x1F) != 0) return;
  int best = 0;
  std::uint32_t bestDif = v.dif[0];
  for (int j = 1; j < 11; ++j) {
    if (v.dif[j] < bestDif) {
      bestDif = v.dif[j];
      best = j;
    }
  }
  for (auto& d : v.dif) d = 0;
  int* weights[5] = {&v.k1, &v.k2, &v.k3, &v.k4, &v.k5};
  if (best == 0) return;
  int& k = *weights[(best - 1) / 2];
  if (best & 1) {
    if (k >= -16) --k;
  } else {
    if (k < 16) ++k;
  }
}

// One decoder step: the byte (0..255) that a coded delta stands for.
inline std::uint8_t AudioDecode(AudioChannel& v, int& channelDelta, int delta) {
  AudioShiftHistory(v);
  int ch = AudioPrediction(v, channelDelta) - delta;
  AudioLearn(v, channelDelta, delta, ch);
  return std::uint8_t(ch & 0xFF);
}

// One packer step: the delta (0..255) that makes the decoder produce `byte`.
inline int AudioEncode(AudioChannel& v, int& channelDelta, std::uint8_t byte) {
  AudioShiftHistory(v);
  int p = AudioPrediction(v, channelDelta);
  int delta = (p - byte) & 0xFF;
  AudioLearn(v, channelDelta, delta, p - delta);
  return delta;
}

}  // namespace rar20

}  // namespace skv
