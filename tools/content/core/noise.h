// Deterministic procedural noise. Every function is a pure function of its arguments and a
// seed, so the same call gives the same value on every run and every machine.
// The 2-D variants take a period (in lattice cells) so that textures tile seamlessly.
#pragma once

#include <cstdint>

#include "tools/content/core/vec.h"

namespace skv::content {

uint32_t Hash(uint32_t a, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0);
// Uniform value in [0, 1) from the hash of the arguments.
float Hash01(uint32_t a, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0);

// Gradient noise in about [-1, 1]; `period` repeats the lattice every `period` cells (0 = never).
float Noise2(float x, float y, uint32_t seed, int period = 0);
float Noise3(Vec3 p, uint32_t seed);

// Sum of `octaves` noise layers, each twice the frequency and `gain` times the amplitude.
// Normalised to about [-1, 1].
float Fbm2(float x, float y, uint32_t seed, int octaves, int period = 0, float gain = 0.5f);
float Fbm3(Vec3 p, uint32_t seed, int octaves, float gain = 0.5f);
// Ridged variant in [0, 1]: sharp crests where the noise crosses zero.
float Ridged2(float x, float y, uint32_t seed, int octaves, int period = 0);

// Cellular noise: distances to the nearest and second-nearest feature point, in cells.
struct Cells {
  float f1 = 0, f2 = 0;
  uint32_t id = 0;  // hash of the nearest cell, for per-cell colour variation
};
Cells Worley2(float x, float y, uint32_t seed, int period = 0);

// Small deterministic generator for choices made while building content.
class Rng {
 public:
  explicit Rng(uint32_t seed) : state_(seed * 2654435761u + 1) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  float Uniform() { return static_cast<float>(Next() >> 8) / 16777216.0f; }
  float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }

 private:
  uint32_t state_;
};

}  // namespace skv::content
