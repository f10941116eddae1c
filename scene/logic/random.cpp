/*
 * Derives each draw from one 32-bit state, so the same seed and the same order of calls repeat the
 * same values.
 */
#include "scene/logic/random.h"

namespace skv {

void SeedRandom(RandomGenerator& rng, std::uint32_t seed) { rng.state = seed; }

int NextRandom15(RandomGenerator& rng) {
  rng.state = rng.state * 214013u + 2531011u;
  return static_cast<int>((rng.state >> 16) & 0x7FFFu);
}

float Rand01(RandomGenerator& rng) { return static_cast<float>(NextRandom15(rng) / 32767.0); }

int RandomIndex(RandomGenerator& rng, int n) {
  int index = static_cast<int>(Rand01(rng) * static_cast<float>(n));
  // Rand01 can be exactly 1, which would otherwise give n.
  return index < n - 1 ? index : n - 1;
}

}  // namespace skv
