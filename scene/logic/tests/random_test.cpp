#include "scene/logic/random.h"

#include <gtest/gtest.h>

namespace skv {

namespace {

// The state that makes the next draw return `value`: undo one generator step from value << 16.
std::uint32_t StateBefore(std::uint32_t next) {
  std::uint32_t inverse = 214013u;  // Newton iteration for the inverse of an odd number mod 2^32
  for (int i = 0; i < 5; ++i) inverse *= 2u - 214013u * inverse;
  return (next - 2531011u) * inverse;
}

TEST(Random, FollowsTheLinearCongruentialSequence) {
  RandomGenerator rng;
  SeedRandom(rng, 1);
  const int expected[] = {41, 18467, 6334, 26500, 19169};
  for (int e : expected) EXPECT_EQ(NextRandom15(rng), e);
}

TEST(Random, Rand01CoversZeroToOneInclusive) {
  RandomGenerator rng;
  rng.state = StateBefore(0x7FFFu << 16);
  EXPECT_EQ(Rand01(rng), 1.0f);
  rng.state = StateBefore(0);
  EXPECT_EQ(Rand01(rng), 0.0f);
}

TEST(Random, RandomIndexIsLimitedBelowN) {
  struct Case {
    std::uint32_t value;
    int n;
    int expected;
  };
  const Case cases[] = {{0x7FFF, 12, 11}, {0x7FFF, 1, 0}, {0, 12, 0}, {16384, 8, 4}, {32766, 14, 13}};
  for (const Case& c : cases) {
    RandomGenerator rng;
    rng.state = StateBefore(c.value << 16);
    EXPECT_EQ(RandomIndex(rng, c.n), c.expected) << c.value << " of " << c.n;
  }
}

}  // namespace

}  // namespace skv
