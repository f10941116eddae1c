/*
 * Checks the spawning rules with fixed seeds: when a group fits, where its members stand and how
 * the sequence moves on. ArmyWith builds an army whose sequence repeats one group type and whose
 * leading slots are busy. Spawned then collects the active troops from the first free slot on, so
 * a test sees just the new group's members in the order they were claimed. The reshuffle and
 * clearance tests set up their armies directly instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "scene/logic/army.h"

namespace skv {

namespace {

// An army whose sequence starts with `type` and which has `freeSlots` free slots at the end.
Army ArmyWith(std::int32_t type, int freeSlots) {
  Army army{};
  army.sequence.length = kSpawnSequenceLength;
  // With the same type in every entry, the next group is known without a shuffle; the position is
  // already 0 from the initialisation above.
  std::fill(std::begin(army.sequence.types), std::end(army.sequence.types), type);
  for (int i = 0; i < kTroopSlots - freeSlots; ++i) {
    army.slots[i].active = true;
    army.slots[i].segment = 2;  // far down the road
  }
  return army;
}

std::vector<const Troop*> Spawned(const Army& army, int firstFree) {
  std::vector<const Troop*> out;
  for (int i = firstFree; i < kTroopSlots; ++i)
    if (army.slots[i].active) out.push_back(&army.slots[i]);
  return out;
}

TEST(ArmySpawn, GroupNeedsItsFreeSlotsOrNothingSpawns) {
  struct Case {
    std::int32_t type;
    int freeSlots;
    bool spawns;
  };
  // The fixed-size types are tried one slot short and with exactly enough. A band's size is
  // random, so only its two certain cases appear: no slots can never hold one, and seven hold the
  // largest.
  const Case cases[] = {
      {kGroupSingleOrc, 0, false},  {kGroupSingleOrc, 1, true},   {kGroupBannerSquad, 8, false},
      {kGroupBannerSquad, 9, true}, {kGroupSiegeTower, 1, false}, {kGroupSiegeTower, 2, true},
      {kGroupWagon, 1, false},      {kGroupWagon, 2, true},       {kGroupBallista, 1, false},
      {kGroupBallista, 2, true},    {kGroupDrummers, 1, false},   {kGroupDrummers, 2, true},
      {kGroupBand, 0, false},       {kGroupBand, 7, true},
  };
  for (const Case& c : cases) {
    Army army = ArmyWith(c.type, c.freeSlots);
    RandomGenerator rng{7};
    EXPECT_EQ(SpawnNextGroup(army, rng), c.spawns) << "type " << c.type << " free " << c.freeSlots;
    EXPECT_EQ(army.sequence.position, c.spawns ? 1 : 0);
  }
}

TEST(ArmySpawn, FullRoadBlocksEveryGroupType) {
  for (std::int32_t type = kGroupSingleOrc; type <= kGroupDrummers; ++type) {
    Army army = ArmyWith(type, 0);
    RandomGenerator rng{3};
    EXPECT_FALSE(SpawnNextGroup(army, rng)) << type;
    EXPECT_EQ(army.sequence.position, 0);
    EXPECT_EQ(ActiveTroopCount(army), kTroopSlots);
  }
}

TEST(ArmySpawn, BandLargerThanFreeSlotsSpawnsNothingAndRedrawsItsSize) {
  // Find a seed whose first band is larger than two, then offer two free slots.
  for (std::uint32_t i = 1; i < 50; ++i) {
    // Plain seeds 1 to 49 would give first draws below 200 out of 32767, so each band would have
    // one member. The multiplication, which wraps at 32 bits, spreads the seeds over the whole
    // range.
    const std::uint32_t seed = i * 2654435761u;
    RandomGenerator probe{seed};
    // Repeats the size formula of SpawnNextGroup on a second generator with the same seed; the two
    // have to be changed together.
    const int n = 1 + static_cast<int>(6.0f * Rand01(probe));
    if (n <= 2) continue;
    Army army = ArmyWith(kGroupBand, 2);
    RandomGenerator rng{seed};
    EXPECT_FALSE(SpawnNextGroup(army, rng));
    EXPECT_EQ(ActiveTroopCount(army), kTroopSlots - 2);
    EXPECT_EQ(rng.state, probe.state) << "a failed attempt draws only the size";
    // Later attempts draw again: some attempt eventually fits into two slots.
    int attempts = 1;
    while (!SpawnNextGroup(army, rng) && attempts < 100) ++attempts;
    // Sizes 1 and 2 fit, about one draw in three, so the cap of 100 is there to stop a loop that
    // would otherwise never end.
    EXPECT_LT(attempts, 100);
    EXPECT_EQ(army.sequence.position, 1);
    return;
  }
  FAIL() << "no seed drew a band larger than two";
}

TEST(ArmySpawn, BandMembersStepBackTwentyUnitsEach) {
  for (std::uint32_t seed = 1; seed < 200; ++seed) {
    Army army = ArmyWith(kGroupBand, kTroopSlots);
    RandomGenerator rng{seed};
    ASSERT_TRUE(SpawnNextGroup(army, rng));
    auto members = Spawned(army, 0);
    ASSERT_GE(members.size(), 1u);
    // Seven is possible because Rand01 includes 1: 1 + 6 = 7.
    ASSERT_LE(members.size(), 7u);
    for (size_t k = 0; k < members.size(); ++k) {
      EXPECT_FLOAT_EQ(members[k]->distance, std::max(0.0f, 115.0f - 20.0f * k));
      // Both limits are inclusive, since 50 * Rand01 - 25 reaches -25 at a draw of 0 and 25 at a
      // draw of 1.
      EXPECT_GE(members[k]->lateral, -25.0f);
      EXPECT_LE(members[k]->lateral, 25.0f);
      EXPECT_LT(members[k]->kind, kOrcKindCount);
      EXPECT_GE(members[k]->shield, 0);
      EXPECT_LT(members[k]->shield, kShieldKinds);
      EXPECT_GE(members[k]->weapon, 0);
      EXPECT_LT(members[k]->weapon, kWeaponKinds);
    }
  }
}

TEST(ArmySpawn, BannerSquadFormation) {
  // Ten free slots are one more than the squad needs, so a surplus member would show up in the
  // count.
  Army army = ArmyWith(kGroupBannerSquad, 10);
  RandomGenerator rng{11};
  ASSERT_TRUE(SpawnNextGroup(army, rng));
  auto m = Spawned(army, kTroopSlots - 10);
  ASSERT_EQ(m.size(), 9u);
  EXPECT_EQ(m[0]->kind, kKindBannerCarrier);
  EXPECT_EQ(m[0]->shield, -1);
  EXPECT_EQ(m[0]->weapon, -1);
  EXPECT_EQ(m[0]->distance, 95.0f);
  EXPECT_EQ(m[0]->lateral, 0.0f);
  const float expected[8][2] = {{60, -15}, {60, 15}, {40, -15}, {40, 15}, {20, -15}, {20, 15}, {0, -15}, {0, 15}};
  for (int i = 0; i < 8; ++i) {
    // The carrier is claimed first and takes index 0, which shifts the escort by one.
    EXPECT_EQ(m[i + 1]->distance, expected[i][0]);
    EXPECT_EQ(m[i + 1]->lateral, expected[i][1]);
    EXPECT_LT(m[i + 1]->kind, kOrcKindCount);
    EXPECT_GE(m[i + 1]->shield, 0);
  }
}

TEST(ArmySpawn, VehicleGroups) {
  // Pairs are listed in the order the members are claimed, which is also slot order. firstWheel
  // belongs to whichever of the two has wheels.
  struct Case {
    std::int32_t type;
    int kinds[2];
    float distances[2];
    float heights[2];
    int wheelCounts[2];
    float firstWheel[2];
  };
  const Case cases[] = {
      {kGroupSiegeTower, {kKindSiegeTower, kKindCaveTroll}, {83, 0}, {5, 0}, {6, 0}, {-10, 28}},
      {kGroupWagon, {kKindBeast, kKindWagon}, {105, 0}, {0, 7}, {0, 6}, {-5, 28}},
      {kGroupBallista, {kKindBeast, kKindBallista}, {90, 0}, {0, 5}, {0, 4}, {-13, 28}},
      {kGroupDrummers, {kKindBeast, kKindDrummers}, {0, 2}, {0, 57}, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    Army army = ArmyWith(c.type, 5);
    RandomGenerator rng{5};
    ASSERT_TRUE(SpawnNextGroup(army, rng));
    auto m = Spawned(army, kTroopSlots - 5);
    ASSERT_EQ(m.size(), 2u) << c.type;
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(m[i]->kind, c.kinds[i]);
      EXPECT_EQ(m[i]->distance, c.distances[i]);
      EXPECT_EQ(m[i]->height, c.heights[i]);
      EXPECT_EQ(m[i]->wheelCount, c.wheelCounts[i]);
      EXPECT_EQ(m[i]->shield, -1);
      EXPECT_EQ(m[i]->weapon, -1);
      // Nothing in the spawn sets the segment; the 0 comes from the reset when a slot is claimed.
      EXPECT_EQ(m[i]->segment, 0);
      for (int w = 0; w < m[i]->wheelCount; ++w) {
        EXPECT_GE(m[i]->wheels[w].spin, 0.0f);
        EXPECT_LE(m[i]->wheels[w].spin, 360.0f);
      }
      if (c.wheelCounts[i] > 0) {
        EXPECT_EQ(m[i]->wheels[0].along, c.firstWheel[0]);
        EXPECT_EQ(m[i]->wheels[0].across, c.firstWheel[1]);
      }
    }
  }
}

TEST(ArmySpawn, SequenceIsReshuffledAfterTheTwelfthSpawn) {
  Army army{};
  RandomGenerator rng{42};
  // A value-initialised sequence has length 0 and would refuse to spawn, so it is shuffled first.
  ShuffleSpawnSequence(army.sequence, rng);
  std::vector<std::int32_t> sorted(army.sequence.types, army.sequence.types + kSpawnSequenceLength);
  // Sorting removes the random order, so the comparison checks just how often each type occurs.
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::int32_t>{0, 0, 0, 1, 1, 1, 2, 2, 3, 4, 5, 6}));

  for (int spawn = 1; spawn <= 12; ++spawn) {
    // A round needs at least 3 + 3 + 18 + 8 = 32 slots, more than the 25 there are, so without
    // clearing some spawn would fail.
    for (Troop& t : army.slots) t = Troop{};  // the road is cleared between spawns
    ASSERT_TRUE(SpawnNextGroup(army, rng)) << spawn;
    // At the twelfth spawn 12 % 12 is 0, matching the restart that the reshuffle makes.
    EXPECT_EQ(army.sequence.position, spawn % 12);
  }
  EXPECT_EQ(army.sequence.length, kSpawnSequenceLength);
}

TEST(ArmySpawn, SpawnWaitsForTheRoadStartToClear) {
  struct Case {
    bool active;
    std::int32_t segment;
    float distance;
    bool allowed;
  };
  // 349.9 and 350 show that the limit itself no longer blocks. A troop on another segment or an
  // inactive slot does not block either, however small its distance.
  const Case cases[] = {
      {true, 0, 349.9f, false}, {true, 0, 350.0f, true}, {true, 1, 10.0f, true}, {false, 0, 10.0f, true}};
  for (const Case& c : cases) {
    Army army{};
    army.slots[3].active = c.active;
    army.slots[3].segment = c.segment;
    army.slots[3].distance = c.distance;
    EXPECT_EQ(SpawnAllowed(army), c.allowed) << c.distance;
  }
}

}  // namespace

}  // namespace skv
