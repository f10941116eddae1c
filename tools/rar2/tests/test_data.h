// Deterministic inputs for packer tests: text, noise, runs and synthetic audio.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace skv {

// The unsigned arithmetic wraps modulo 2^32, so a seed gives the same bytes on every platform. The
// top byte is used because the low bits of such a generator repeat quickly. Seed 0 steps to
// 0x3C6EF35F and yields 0x3C first.
inline std::vector<std::uint8_t> NoiseBytes(std::size_t n, std::uint32_t seed) {
  std::vector<std::uint8_t> v(n);
  for (auto& b : v) {
    seed = seed * 1664525u + 1013904223u;
    b = std::uint8_t(seed >> 24);
  }
  return v;
}

inline std::vector<std::uint8_t> TextBytes(std::size_t n, std::uint32_t seed) {
  static const char* kWords[] = {"orc", "gate", "lava", "bridge", "troll", "banner", "drum", "march",
                                 "the", "of",   "and",  "siege",  "tower", "fire",   "\n"};
  std::string s;
  while (s.size() < n) {
    seed = seed * 1664525u + 1013904223u;
    // The modulus must equal the number of words in the table.
    s += kWords[(seed >> 16) % 15];
    s += ' ';
  }
  s.resize(n);
  return {s.begin(), s.end()};
}

inline std::vector<std::uint8_t> RunBytes(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  // Bytes 0 to 999 are 'a', 1000 to 2999 are 0, 3000 to 3999 are 'a' again, and 5000 to 5999 are
  // 1.
  for (std::size_t i = 0; i < n; ++i) v[i] = std::uint8_t((i / 1000) % 3 == 0 ? 'a' : i / 5000);
  return v;
}

// Interleaved 16-bit little-endian samples: `channels` tones with a little noise.
inline std::vector<std::uint8_t> AudioBytes(std::size_t frames, int channels, std::uint32_t seed) {
  std::vector<std::uint8_t> v;
  v.reserve(frames * std::size_t(channels) * 2);
  for (std::size_t f = 0; f < frames; ++f) {
    for (int c = 0; c < channels; ++c) {
      seed = seed * 1664525u + 1013904223u;
      double t = double(f) / 44100.0;
      // The peak is about 12000 plus noise from -8 to 7, well inside the 16-bit range.
      int s = int(9000 * std::sin(2 * 3.14159265 * (220.0 + 110 * c) * t) + 3000 * std::sin(2 * 3.14159265 * 3.3 * t) +
                  int(seed >> 28) - 8);
      v.push_back(std::uint8_t(s & 0xFF));
      v.push_back(std::uint8_t((s >> 8) & 0xFF));
    }
  }
  return v;
}

}  // namespace skv
