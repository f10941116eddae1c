// Wrapping of animation clocks into a clip.
#pragma once
#include <cmath>

namespace skv {

// Subtracts clip from t while t exceeds it (a time equal to clip stays). Done with fmod so that
// a huge step cannot stall on float precision; clip must be positive.
inline float WrapClipTime(float t, float clip) {
  if (!(t > clip)) return t;
  const float r = std::fmod(t, clip);
  return r == 0.0f ? clip : r;
}

}  // namespace skv
