// The army on the move: every active troop is carried along track 0 (the road) by the shared track
// player, and the models of the kinds on the road are animated.
#pragma once
#include "model/logic/camera_tracks.h"
#include "model/emd_mesh.h"
#include "scene/logic/army.h"

namespace skv {

inline constexpr int kRoadTrack = 0;

// Moves every active troop by dt scene units; a troop that passes the end of the road leaves its
// slot in the same step. Leaves the player's own position fields as the last troop left them: the
// caller saves and restores what it needs (the track index, the camera's own position).
void MarchTroops(Army& army, CameraTrackSet& player, float dt);

// Advances the shared model of every kind that has a troop on the road by dtMs milliseconds.
void AdvanceKindAnimations(const Army& army, EmdMesh* kindModels, float dtMs);

}  // namespace skv
