/*
 * Each active troop takes a turn on the one shared track player: its state is loaded, advanced and
 * copied back, so the troops' positions stay separate. The kinds' models are advanced in a
 * separate pass, once per kind however many troops share it.
 */
#include "scene/army_march.h"

namespace skv {

void MarchTroops(Army& army, CameraTrackSet& player, float dt) {
  for (Troop& t : army.slots) {
    if (!t.active) continue;
    player.distance = t.distance;
    player.segment = t.segment;
    player.currentTrack = kRoadTrack;
    player.yaw = t.heading;
    player.finished = 0;
    player.useTargets = false;
    player.AdvanceCamera(dt);
    // Left true after each step, whatever it was before the call.
    player.useTargets = true;

    t.active = player.finished == 0;
    t.heading = player.yaw;
    t.position = player.eye;
    t.distance = player.distance;
    t.segment = player.segment;
    for (int i = 0; i < t.wheelCount && i < kMaxWheels; ++i) t.wheels[i].spin += 10.0f * dt;
  }
}

void AdvanceKindAnimations(const Army& army, EmdMesh* kindModels, float dtMs) {
  bool onRoad[kTroopKindCount] = {};
  for (const Troop& t : army.slots) {
    if (t.active && t.kind >= 0 && t.kind < kTroopKindCount) onRoad[t.kind] = true;
  }
  for (int k = 0; k < kTroopKindCount; ++k) {
    if (onRoad[k]) kindModels[k].AdvanceAnim(dtMs);
  }
}

}  // namespace skv
