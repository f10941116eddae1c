#include "scene/logic/close_up.h"

namespace skv {

int FindCloseUpTroop(const Army& army) {
  for (int i = 0; i < kTroopSlots; ++i) {
    const Troop& t = army.slots[i];
    if (!t.active || t.segment != 0) continue;
    if (!(t.distance > 380.0f && t.distance < 430.0f)) continue;
    if (t.kind == kKindWagon || t.kind == kKindBallista) continue;
    return i;
  }
  return -1;
}

bool StepCloseUpStart(CloseUp& c, const Army& army, RandomGenerator& rng, float dt) {
  c.countdown -= dt;
  if (!(c.countdown < 0.0f && c.timer == 0.0f)) return false;
  c.countdown = kCloseUpRetry;
  if (!(Rand01(rng) > 0.3f)) return false;
  const int slot = FindCloseUpTroop(army);
  if (slot < 0) return false;

  c.troop = slot;
  c.elevation = 50.0f * Rand01(rng);
  c.azimuth = 180.0f * Rand01(rng) + 90.0f;
  switch (army.slots[slot].kind) {
    case kKindCaveTroll:
      // The troll is seen from the side: the azimuth is drawn again within 45 degrees of it.
      c.distance = 35.0f * Rand01(rng) + 90.0f;
      c.azimuth = Rand01(rng) > 0.5f ? 45.0f * Rand01(rng) + 90.0f : 270.0f - 45.0f * Rand01(rng);
      break;
    case kKindSiegeTower:
    case kKindBeast:
    case kKindWagon:
    case kKindBallista: c.distance = 150.0f * Rand01(rng) + 250.0f; break;
    default: c.distance = 35.0f * Rand01(rng) + 70.0f; break;
  }
  c.timer = kCloseUpLength;
  c.countdown = kCloseUpPause;
  return true;
}

bool StepCloseUpEnd(CloseUp& c, float dt) {
  const bool running = c.timer > 0.0f;
  c.timer -= dt;
  // A step that lands exactly on 0 ends the close-up too; otherwise its timer would sit at 0 and
  // the camera would cut back without the cross-fade.
  if (c.timer <= 0.0f) {
    c.timer = 0.0f;
    return running;
  }
  return false;
}

}  // namespace skv
