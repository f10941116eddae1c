/*
 * Fills one channel's ramp with a straight line whose slope k follows the gamma setting; 100 gives
 * 256 per level, the same as the identity ramp.
 */
#include "host/gamma_ramp.h"

namespace skv {

void BuildGammaRamp(int gamma, std::uint16_t (&channel)[kGammaRampSize]) {
  if (gamma <= 100) {
    // At gamma 50, k is 156 and level 255 becomes 39780.
    const int k = 256 - 2 * (100 - gamma);
    for (int i = 0; i < kGammaRampSize; ++i) channel[i] = static_cast<std::uint16_t>(k * i);
  } else {
    // Above 100 the slope flattens, to 106 at gamma 200, and the line hangs from its top end,
    // which lifts the dark levels most.
    const int k = static_cast<int>(256.0 - 1.5 * (gamma - 100));
    for (int i = 0; i < kGammaRampSize; ++i) channel[i] = static_cast<std::uint16_t>(65355 - k * (255 - i));
  }
}

void BuildIdentityRamp(std::uint16_t (&channel)[kGammaRampSize]) {
  for (int i = 0; i < kGammaRampSize; ++i) channel[i] = static_cast<std::uint16_t>(i * 256);
}

}  // namespace skv
