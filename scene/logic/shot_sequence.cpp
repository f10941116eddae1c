/*
 * Builds the next shuffled order in place, reading the old order's final shot before overwriting
 * it so that the new first shot can be compared with it.
 */
#include "scene/logic/shot_sequence.h"

#include <algorithm>

namespace skv {

void ShuffleShotSequence(ShotSequence& seq, RandomGenerator& rng, const Shot* eligible, int eligibleCount) {
  // A count outside 1 to 100 means there is no earlier order to compare with.
  const bool hadLast = seq.count > 0 && seq.count <= kMaxShots;
  const Shot last = hadLast ? seq.entries[seq.count - 1] : Shot{-1, false};

  seq.count = std::clamp(eligibleCount, 0, kMaxShots);
  std::copy(eligible, eligible + seq.count, seq.entries);

  const int swaps = static_cast<int>(100.0f * Rand01(rng) + 25.0f);
  if (seq.count > 0) {
    for (int i = 0; i < swaps; ++i) {
      int a = RandomIndex(rng, seq.count);
      int b = RandomIndex(rng, seq.count);
      std::swap(seq.entries[a], seq.entries[b]);
    }
    if (hadLast && SameShot(seq.entries[0], last)) std::swap(seq.entries[0], seq.entries[seq.count - 1]);
  }
  seq.position = 0;
}

}  // namespace skv
