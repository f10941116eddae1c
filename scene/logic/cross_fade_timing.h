// The cross-fade's opacity: a captured picture of the previous view laid over the new one,
// starting opaque and falling by `rate` per scene unit.
#pragma once
#include <cstdint>

namespace skv {

struct CrossFadeTiming {
  float alpha = 0.0f;          // 0-255
  float rate = 20.0f;          // alpha per scene unit; the scene sets 30
  std::int32_t direction = 1;  // 0 = fading out, otherwise fading in
};

inline void StartCrossFade(CrossFadeTiming& fade) { fade.alpha = fade.direction != 0 ? 0.0f : 255.0f; }

inline void StepCrossFade(CrossFadeTiming& fade, float dt) {
  if (fade.direction != 0) {
    fade.alpha += dt * fade.rate;
    if (fade.alpha > 255.0f) fade.alpha = 255.0f;
  } else {
    fade.alpha -= dt * fade.rate;
    if (fade.alpha < 0.0f) fade.alpha = 0.0f;
  }
}

}  // namespace skv
