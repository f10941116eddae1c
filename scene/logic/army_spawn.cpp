/*
 * Turns a shuffled order of group types into troops placed near the start of the road.
 * SpawnNextGroup takes the type at the sequence position, checks that enough slots are free before
 * it claims any, fills them and then advances, reshuffling after the last entry. A sequence of
 * length 0 spawns nothing, so ShuffleSpawnSequence has to run once before the first spawn. The
 * clearance rule is not checked while spawning; SpawnAllowed is a separate test for the caller.
 */
#include "scene/logic/army.h"

#include <algorithm>
#include <iterator>

namespace skv {

namespace {

// The repeats set how often a type comes up in each round of twelve: single orcs and bands three
// times, banner squads twice, the others once.
constexpr std::int32_t kSequenceOrder[kSpawnSequenceLength] = {0, 0, 0, 1, 1, 1, 2, 2, 3, 4, 5, 6};

struct Offset {
  float distance;
  float lateral;
};

constexpr Offset kBannerEscort[8] = {{60, -15}, {60, 15}, {40, -15}, {40, 15}, {20, -15}, {20, 15}, {0, -15}, {0, 15}};

struct WheelSpot {
  float along;
  float across;
};

constexpr WheelSpot kSiegeTowerWheels[6] = {{-10, 28}, {-10, -28}, {-40, 28}, {-40, -28}, {18, 28}, {18, -28}};
constexpr WheelSpot kWagonWheels[6] = {{-5, 28}, {-5, -28}, {-43, 28}, {-43, -28}, {-80, 28}, {-80, -28}};
constexpr WheelSpot kBallistaWheels[4] = {{-13, 28}, {-13, -28}, {-83, 28}, {-83, -28}};

int FreeSlotCount(const Army& army) {
  int free = 0;
  for (const Troop& t : army.slots) free += t.active ? 0 : 1;
  return free;
}

// Claims the next free slot (the caller has checked that enough are free) with the defaults every
// member starts from.
Troop& Claim(Army& army, std::int32_t kind, float distance) {
  Troop* slot = std::find_if(std::begin(army.slots), std::end(army.slots), [](const Troop& t) { return !t.active; });
  *slot = Troop{};
  slot->active = true;
  slot->kind = kind;
  slot->distance = distance;
  slot->shield = -1;
  slot->weapon = -1;
  return *slot;
}

Troop& ClaimArmedOrc(Army& army, RandomGenerator& rng, float distance) {
  // Kind, shield and weapon are drawn in this order; changing it changes the army that a given
  // seed produces.
  std::int32_t kind = RandomIndex(rng, kOrcKindCount);
  Troop& t = Claim(army, kind, distance);
  t.shield = RandomIndex(rng, kShieldKinds);
  t.weapon = RandomIndex(rng, kWeaponKinds);
  return t;
}

template <int N>
void FitWheels(Troop& t, RandomGenerator& rng, const WheelSpot (&spots)[N]) {
  t.wheelCount = N;
  for (int i = 0; i < N; ++i) t.wheels[i] = Wheel{spots[i].along, spots[i].across, 360.0f * Rand01(rng)};
}

// The default of 2 is right for the tower, wagon, ballista and drummers. A band would get it too,
// but its size is random, so SpawnNextGroup checks that case against the drawn size instead.
int SlotsNeeded(std::int32_t type) {
  switch (type) {
    case kGroupSingleOrc: return 1;
    case kGroupBannerSquad: return 9;
    default: return 2;
  }
}

}  // namespace

void ShuffleSpawnSequence(SpawnSequence& sequence, RandomGenerator& rng) {
  std::copy(std::begin(kSequenceOrder), std::end(kSequenceOrder), sequence.types);
  sequence.length = kSpawnSequenceLength;
  for (int i = 0; i < 3 * sequence.length; ++i) {
    int a = RandomIndex(rng, sequence.length);
    int b = RandomIndex(rng, sequence.length);
    std::swap(sequence.types[a], sequence.types[b]);
  }
  sequence.position = 0;
}

bool SpawnAllowed(const Army& army) {
  for (const Troop& t : army.slots) {
    if (t.active && t.segment == 0 && t.distance < kSpawnClearance) return false;
  }
  return true;
}

int ActiveTroopCount(const Army& army) { return kTroopSlots - FreeSlotCount(army); }

bool SpawnNextGroup(Army& army, RandomGenerator& rng) {
  SpawnSequence& seq = army.sequence;
  if (seq.length <= 0 || seq.position < 0 || seq.position >= seq.length) return false;
  const std::int32_t type = seq.types[seq.position];
  const int free = FreeSlotCount(army);

  switch (type) {
    case kGroupSingleOrc: {
      if (free < 1) return false;
      Troop& t = ClaimArmedOrc(army, rng, 90.0f);
      t.lateral = 65.0f * Rand01(rng) - 32.5f;
      break;
    }
    case kGroupBand: {
      // Rand01 can return exactly 1, so the size runs from 1 to 7, with 7 on that one value alone;
      // a draw of 0.5 gives 1 + 3 = 4.
      const int n = 1 + static_cast<int>(6.0f * Rand01(rng));  // drawn anew at every attempt
      if (free < n) return false;
      for (int k = 0; k < n; ++k) {
        // Members stand at 115, 95, 75, 55, 35 and 15; the clamp puts a seventh at 0 instead of
        // -5.
        Troop& t = ClaimArmedOrc(army, rng, std::max(0.0f, 115.0f - 20.0f * static_cast<float>(k)));
        t.lateral = 50.0f * Rand01(rng) - 25.0f;
      }
      break;
    }
    case kGroupBannerSquad: {
      if (free < SlotsNeeded(type)) return false;
      Claim(army, kKindBannerCarrier, 95.0f);
      for (const Offset& o : kBannerEscort) ClaimArmedOrc(army, rng, o.distance).lateral = o.lateral;
      break;
    }
    case kGroupSiegeTower: {
      if (free < SlotsNeeded(type)) return false;
      Troop& tower = Claim(army, kKindSiegeTower, 83.0f);
      tower.height = 5.0f;
      FitWheels(tower, rng, kSiegeTowerWheels);
      Claim(army, kKindCaveTroll, 0.0f);
      break;
    }
    case kGroupWagon: {
      if (free < SlotsNeeded(type)) return false;
      Claim(army, kKindBeast, 105.0f);
      Troop& wagon = Claim(army, kKindWagon, 0.0f);
      wagon.height = 7.0f;
      FitWheels(wagon, rng, kWagonWheels);
      break;
    }
    case kGroupBallista: {
      if (free < SlotsNeeded(type)) return false;
      Claim(army, kKindBeast, 90.0f);
      Troop& ballista = Claim(army, kKindBallista, 0.0f);
      ballista.height = 5.0f;
      FitWheels(ballista, rng, kBallistaWheels);
      break;
    }
    case kGroupDrummers: {
      if (free < SlotsNeeded(type)) return false;
      Claim(army, kKindBeast, 0.0f);
      Claim(army, kKindDrummers, 2.0f).height = 57.0f;
      break;
    }
    default: return false;
  }

  // Reached only after a successful spawn, so a group that did not fit stays next in line.
  if (++seq.position >= seq.length) ShuffleSpawnSequence(seq, rng);
  return true;
}

}  // namespace skv
