// The fire's animated texture: 32 frames, one every 0.4 scene units (40 ms).
#pragma once
#include <cstdint>

namespace skv {

inline constexpr int kFireFrameCount = 32;
inline constexpr float kFireFrameTime = 0.4f;

struct FireAnimation {
  float clock = 0.0f;
  std::int32_t frame = 0;
};

inline void StepFire(FireAnimation& fire, float dt) {
  fire.clock += dt;
  while (fire.clock > kFireFrameTime) {
    fire.clock -= kFireFrameTime;
    fire.frame = (fire.frame + 1) % kFireFrameCount;
  }
}

}  // namespace skv
