// The order in which the camera flies its shots once the gates are open: every camera track but
// the army's road, and every hidden map placement, shuffled.
#pragma once
#include <cstdint>

#include "scene/logic/random.h"

namespace skv {

inline constexpr int kMaxShots = 100;

struct Shot {
  std::int32_t index;  // track index, or map placement index
  bool isPlacement;
};

struct ShotSequence {
  Shot entries[kMaxShots];
  std::int32_t count;
  std::int32_t position;
};

// Rebuilds the order from the eligible shots (track shots first, then placement shots; at most
// kMaxShots are kept), swaps random pairs trunc(100 * Rand01 + 25) times and restarts at 0. The
// shot that ended the previous order never starts the new one.
void ShuffleShotSequence(ShotSequence& sequence, RandomGenerator& rng, const Shot* eligible, int eligibleCount);

inline bool SameShot(const Shot& a, const Shot& b) { return a.index == b.index && a.isPlacement == b.isPlacement; }

}  // namespace skv
