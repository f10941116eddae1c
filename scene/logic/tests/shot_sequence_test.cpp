/*
 * Checks the shuffled playing order of camera shots. ShuffleShotSequence copies the eligible shots
 * into a fixed-size ShotSequence in random order and sets the position back to the start. The
 * sequence passed in also matters as input, since its previous last shot must not come first in
 * the new order.
 */
#include "scene/logic/shot_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace skv {

namespace {

// Both ends are inclusive, so 1 to 19 gives 19 shots.
std::vector<Shot> TrackShots(int first, int last) {
  std::vector<Shot> shots;
  for (int t = first; t <= last; ++t) shots.push_back({t, false});
  return shots;
}

TEST(ShotSequence, ReshuffledOrderNeverStartsWithTheLastShot) {
  const auto eligible = TrackShots(1, 19);
  for (std::uint32_t seed = 0; seed < 500; ++seed) {
    ShotSequence seq{};
    RandomGenerator rng{seed};
    ShuffleShotSequence(seq, rng, eligible.data(), static_cast<int>(eligible.size()));
    const Shot last = seq.entries[seq.count - 1];
    // Reuses the same sequence so that the shuffle can see its old last entry. Without that rule
    // about one seed in 19 would repeat it, some 26 of the 500.
    ShuffleShotSequence(seq, rng, eligible.data(), static_cast<int>(eligible.size()));
    EXPECT_FALSE(SameShot(seq.entries[0], last)) << seed;
    EXPECT_EQ(seq.position, 0);
  }
}

TEST(ShotSequence, HoldsEveryEligibleShotOnce) {
  auto eligible = TrackShots(1, 19);
  // Shares index 3 with a track shot, so the two differ by the placement flag alone.
  eligible.push_back({3, true});
  ShotSequence seq{};
  RandomGenerator rng{9};
  ShuffleShotSequence(seq, rng, eligible.data(), static_cast<int>(eligible.size()));
  ASSERT_EQ(seq.count, 20);
  std::vector<std::pair<int, bool>> got, want;
  for (int i = 0; i < seq.count; ++i) got.push_back({seq.entries[i].index, seq.entries[i].isPlacement});
  for (const Shot& s : eligible) want.push_back({s.index, s.isPlacement});
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
}

TEST(ShotSequence, NeverHoldsMoreThanItsHundredEntries) {
  // 49 track shots and 200 placements make 249 candidates, far more than fit.
  auto eligible = TrackShots(1, 49);
  for (int m = 0; m < 200; ++m) eligible.push_back({m, true});
  ShotSequence seq{};
  RandomGenerator rng{5};
  ShuffleShotSequence(seq, rng, eligible.data(), static_cast<int>(eligible.size()));
  EXPECT_EQ(seq.count, kMaxShots);
}

TEST(ShotSequence, EmptyListStaysEmpty) {
  ShotSequence seq{};
  RandomGenerator rng{5};
  ShuffleShotSequence(seq, rng, nullptr, 0);
  EXPECT_EQ(seq.count, 0);
  EXPECT_EQ(seq.position, 0);
}

}  // namespace

}  // namespace skv
