// The display gamma ramp the saver applies from the user's gamma percentage, and the identity ramp
// it restores on the way out. One 256-entry channel; the device ramp repeats it for red, green and
// blue.
#pragma once
#include <cstdint>

namespace skv {

inline constexpr int kGammaRampSize = 256;

// gamma <= 100 darkens linearly (100 is the identity, entry i = 256 * i); above 100 the ramp is
// anchored at a top entry of 65355 and its slope flattens, which lifts the dark end.
void BuildGammaRamp(int gamma, std::uint16_t (&channel)[kGammaRampSize]);

// Entry i = 256 * i.
void BuildIdentityRamp(std::uint16_t (&channel)[kGammaRampSize]);

}  // namespace skv
