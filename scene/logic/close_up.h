// Close-ups: now and then the camera leaves its shot for 12.5 s to circle a single troop near the
// start of the road. All times are in scene units of 100 ms.
#pragma once
#include <cstdint>

#include "scene/logic/army.h"
#include "scene/logic/random.h"

namespace skv {

struct CloseUp {
  float countdown = 50.0f;  // until the next attempt
  float timer = 0.0f;       // remaining time of the running close-up; 0 = none
  std::int32_t troop = -1;
  float elevation = 0.0f;  // degrees
  float azimuth = 0.0f;    // degrees
  float distance = 0.0f;   // world units
};

inline constexpr float kCloseUpLength = 125.0f;
inline constexpr float kCloseUpRetry = 4.0f;
inline constexpr float kCloseUpPause = 330.0f;

// The first troop that may be shown: active, on segment 0, strictly between 380 and 430 along it,
// and neither the wagon nor the ballista. -1 when there is none.
int FindCloseUpTroop(const Army& army);

// Counts down and, when the countdown expires outside a close-up, tries to start one. Returns true
// when a close-up started: the caller captures the frame and starts a cross-fade.
bool StepCloseUpStart(CloseUp& closeUp, const Army& army, RandomGenerator& rng, float dt);

// Runs the close-up's timer down. Returns true in the frame that ends a running close-up: the
// caller captures the frame and starts a cross-fade.
bool StepCloseUpEnd(CloseUp& closeUp, float dt);

inline bool CloseUpRunning(const CloseUp& closeUp) { return closeUp.timer > 0.0f && closeUp.troop != -1; }

}  // namespace skv
