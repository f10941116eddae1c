// The scene's random numbers: one 32-bit linear congruential generator that the host seeds once
// (from --seed or the start time), so that a recorded run can be repeated exactly.
#pragma once
#include <cstdint>

namespace skv {

struct RandomGenerator {
  std::uint32_t state = 0;
};

void SeedRandom(RandomGenerator& rng, std::uint32_t seed);

// Next 15-bit value, 0..32767.
int NextRandom15(RandomGenerator& rng);

// Next value divided by 32767: a float in [0, 1], 1 included.
float Rand01(RandomGenerator& rng);

// trunc(Rand01 * n), limited to n - 1; n must be at least 1.
int RandomIndex(RandomGenerator& rng, int n);

}  // namespace skv
