// Mouse moves tolerated before a move ends the saver (when the user's setting asks for that).
#pragma once
#include <cstdint>

namespace skv {

inline constexpr std::int32_t kMouseMoveBudget = 30;

// The budget drops by one per move; the move that takes it below zero is the one that asks to
// exit. It is never refilled, and after a rejected password it is 0, so the next move asks again.
inline bool SpendMouseMove(std::int32_t& budget) {
  budget -= 1;
  return budget < 0;
}

}  // namespace skv
