/*
 * Checks the particle cloud's life cycle without a device. Spawning fills a free slot, updating
 * moves and ages the live particles and frees the expired ones, and alpha and size are computed
 * from a particle's age. The burst tests use fixed seeds, so their random values repeat from run
 * to run.
 */
#include "scene/logic/particles.h"

#include <gtest/gtest.h>

namespace skv {

namespace {

// Direction and speed stay zero, so such a particle stands still unless the test sets them.
ParticleSpawn Puff(float lifetime, float maxAlpha, float fadeStart) {
  ParticleSpawn s{};
  s.position = {1, 2, 3};
  s.startSize = 10;
  s.endSize = 30;
  s.lifetime = lifetime;
  s.maxAlpha = maxAlpha;
  s.fadeStart = fadeStart;
  return s;
}

TEST(Particles, FadeCurves) {
  struct Case {
    float fadeStart, age, alpha;
  };
  // With a lifetime of 8 the symmetric fade peaks at age 4, so age 2 gives 200 * 2 / 4 = 100. A
  // fade start of 6 holds full alpha until then and falls over the remaining 2 units: age 7 gives
  // 200 * (8 - 7) / 2 = 100.
  const Case cases[] = {
      {kSymmetricFade, 0.0f, 0.0f},   {kSymmetricFade, 2.0f, 100.0f}, {kSymmetricFade, 4.0f, 200.0f},
      {kSymmetricFade, 6.0f, 100.0f}, {kSymmetricFade, 8.0f, 0.0f},   {6.0f, 0.0f, 200.0f},
      {6.0f, 6.0f, 200.0f},           {6.0f, 7.0f, 100.0f},           {6.0f, 8.0f, 0.0f},
  };
  for (const Case& c : cases) {
    Particle p{};
    p.lifetime = 8.0f;
    p.maxAlpha = 200.0f;
    p.fadeStart = c.fadeStart;
    p.age = c.age;
    EXPECT_FLOAT_EQ(ParticleAlpha(p), c.alpha) << "fade " << c.fadeStart << " age " << c.age;
  }
}

TEST(Particles, SizeGrowsLinearlyOverLife) {
  ParticleCloud cloud{};
  SpawnParticle(cloud, Puff(8.0f, 200.0f, kSymmetricFade));
  Particle& p = cloud.slots[0];
  EXPECT_FLOAT_EQ(ParticleSize(p), 10.0f);
  p.age = 4.0f;
  // 10 + (30 - 10) * 4 / 8 = 20.
  EXPECT_FLOAT_EQ(ParticleSize(p), 20.0f);
}

TEST(Particles, SpawnTakesTheFirstFreeSlotAndDropsWhenFull) {
  ParticleCloud cloud{};
  for (int i = 0; i < kParticleSlots; ++i) SpawnParticle(cloud, Puff(5.0f, 100.0f, kSymmetricFade));
  EXPECT_EQ(ActiveParticleCount(cloud), kParticleSlots);
  // The lifetime of 99 marks the extra particle: if it had displaced one, a slot would no longer
  // read 5.
  SpawnParticle(cloud, Puff(99.0f, 1.0f, kSymmetricFade));
  EXPECT_EQ(ActiveParticleCount(cloud), kParticleSlots);
  for (const Particle& p : cloud.slots) EXPECT_EQ(p.lifetime, 5.0f);

  // Slot 7 is now the sole free one, so the next spawn must land there.
  cloud.slots[7].active = false;
  SpawnParticle(cloud, Puff(99.0f, 1.0f, kSymmetricFade));
  EXPECT_EQ(cloud.slots[7].lifetime, 99.0f);
  EXPECT_EQ(cloud.slots[7].age, 0.0f);
}

TEST(Particles, UpdateMovesAgesAndRetires) {
  ParticleCloud cloud{};
  ParticleSpawn s = Puff(2.0f, 100.0f, kSymmetricFade);
  s.direction = {1, 0, 0};
  s.speed = 3.0f;
  SpawnParticle(cloud, s);
  UpdateParticles(cloud, 1.0f);
  // 1 + direction 1 * speed 3 * 1 unit = 4.
  EXPECT_EQ(cloud.slots[0].position.x, 4.0f);
  EXPECT_EQ(cloud.slots[0].direction.y, 0.0f) << "no gravity";
  EXPECT_TRUE(cloud.slots[0].active);
  UpdateParticles(cloud, 1.0f);
  EXPECT_TRUE(cloud.slots[0].active) << "age equal to the lifetime still lives";
  UpdateParticles(cloud, 0.01f);
  EXPECT_FALSE(cloud.slots[0].active);

  cloud = ParticleCloud{};
  cloud.gravity = true;
  SpawnParticle(cloud, s);
  UpdateParticles(cloud, 1.0f);
  // Gravity changes the direction vector, not the position directly: y falls from 0 to -0.65 in
  // one unit.
  EXPECT_FLOAT_EQ(cloud.slots[0].direction.y, -0.65f);
}

TEST(Particles, BurstStaysInsideTheLavaBox) {
  ParticleCloud cloud{};
  RandomGenerator rng{77};
  for (int i = 0; i < 3; ++i) SpawnParticleBurst(cloud, rng);
  // No update runs between the bursts, so an exact total shows that no particle was dropped for
  // lack of a slot.
  EXPECT_EQ(ActiveParticleCount(cloud), 3 * kParticlesPerBurst);
  for (const Particle& p : cloud.slots) {
    if (!p.active) continue;
    EXPECT_GE(p.position.x, -250.4f);
    EXPECT_LE(p.position.x, -10.4f);
    EXPECT_GE(p.position.y, -332.4f);
    EXPECT_LE(p.position.y, -106.4f);
    EXPECT_GE(p.position.z, -926.4f);
    EXPECT_LE(p.position.z, 748.4f);
    EXPECT_GE(p.lifetime, 6.0f);
    EXPECT_LE(p.lifetime, 10.0f);
    // The cast drops any fraction, so equality means that lifetimes are whole numbers.
    EXPECT_EQ(p.lifetime, static_cast<int>(p.lifetime));
    EXPECT_EQ(p.startSize, p.endSize);
    EXPECT_GE(p.startSize, 65.0f);
    EXPECT_LE(p.startSize, 135.0f);
    EXPECT_GE(p.maxAlpha, 155.0f);
    EXPECT_LE(p.maxAlpha, 255.0f);
    EXPECT_EQ(p.fadeStart, kSymmetricFade);
    EXPECT_EQ(p.red, 70);
    EXPECT_EQ(p.speed, 0.0f);
  }
}

TEST(Particles, WarmUpReachesASteadyCloudBelowTheSlotCount) {
  ParticleCloud cloud{};
  RandomGenerator rng{2024};
  // 100 steps of 1.5 make 150 units, fifteen times the longest burst lifetime of 10, so births and
  // deaths have long balanced out.
  for (int i = 0; i < 100; ++i) {
    SpawnParticleBurst(cloud, rng);
    UpdateParticles(cloud, 1.5f);
  }
  const int n = ActiveParticleCount(cloud);
  EXPECT_GT(n, 140);
  // Strictly below the slot count, because a full cloud would drop new spawns.
  EXPECT_LT(n, kParticleSlots);
}

}  // namespace

}  // namespace skv
