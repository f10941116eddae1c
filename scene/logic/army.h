// The army on the road: 25 troop slots, the shuffled sequence of group types, and the spawning
// rules. Troops march along track 0 of the shared track set (army_march.h).
#pragma once
#include <cstdint>

#include "platform/d3dx8math.h"
#include "scene/logic/army_kinds.h"
#include "scene/logic/random.h"

namespace skv {

inline constexpr int kTroopSlots = 25;
inline constexpr int kSpawnSequenceLength = 12;
// Spawning waits while a troop is still this close to the start of the road.
inline constexpr float kSpawnClearance = 350.0f;

struct Wheel {
  float along;   // offset from the troop's point along its heading (world x at heading 0)
  float across;  // offset across it, towards heading + 90 (world z at heading 0)
  float spin;    // degrees
};

struct Troop {
  bool active;
  std::int32_t segment;  // position on the road track
  float distance;
  float heading;  // yaw in degrees, as the track follower reports it
  float lateral;  // sideways offset from the road line
  D3DXVECTOR3 position;
  float height;  // extra height above the road point
  std::int32_t kind;
  std::int32_t shield;  // -1 for none
  std::int32_t weapon;  // -1 for none
  std::int32_t wheelCount;
  Wheel wheels[kMaxWheels];
};

enum GroupType : std::int32_t {
  kGroupSingleOrc = 0,
  kGroupBand = 1,
  kGroupBannerSquad = 2,
  kGroupSiegeTower = 3,
  kGroupWagon = 4,
  kGroupBallista = 5,
  kGroupDrummers = 6,
};

struct SpawnSequence {
  std::int32_t types[kSpawnSequenceLength];
  std::int32_t length;
  std::int32_t position;  // next group to spawn
};

struct Army {
  Troop slots[kTroopSlots];
  SpawnSequence sequence;
};

// Rebuilds the twelve group types, shuffles them with 36 random swaps and restarts at 0.
void ShuffleSpawnSequence(SpawnSequence& sequence, RandomGenerator& rng);

// True unless some active troop is on segment 0 below kSpawnClearance.
bool SpawnAllowed(const Army& army);

// Spawns the group at the sequence position into free slots (in slot order). Returns false and
// leaves the sequence where it is when the group needs more free slots than there are.
bool SpawnNextGroup(Army& army, RandomGenerator& rng);

int ActiveTroopCount(const Army& army);

}  // namespace skv
