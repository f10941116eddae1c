/*
 * Runs a fixed pool of particles: a spawn fills the first inactive slot, each update moves and
 * ages the active ones, and a slot becomes free again once its age passes its lifetime. Size and
 * opacity are worked out from the age on request, so an update does not write them.
 */
#include "scene/logic/particles.h"

namespace skv {

void SpawnParticle(ParticleCloud& cloud, const ParticleSpawn& s) {
  for (Particle& p : cloud.slots) {
    if (p.active) continue;
    p.position = s.position;
    p.direction = s.direction;
    p.speed = s.speed;
    p.startSize = s.startSize;
    p.endSize = s.endSize;
    p.lifetime = s.lifetime;
    p.maxAlpha = s.maxAlpha;
    p.fadeStart = s.fadeStart;
    p.red = s.red;
    p.green = s.green;
    p.blue = s.blue;
    p.age = 0.0f;
    p.active = true;
    return;
  }
}

void UpdateParticles(ParticleCloud& cloud, float dt) {
  for (Particle& p : cloud.slots) {
    if (!p.active) continue;
    p.position.x += dt * p.direction.x * p.speed;
    p.position.y += dt * p.direction.y * p.speed;
    p.position.z += dt * p.direction.z * p.speed;
    // The position has already moved, so the pull shows from the next step on.
    if (cloud.gravity) p.direction.y -= 0.65f * dt;
    p.age += dt;
    if (p.age > p.lifetime) p.active = false;
  }
}

void SpawnParticleBurst(ParticleCloud& cloud, RandomGenerator& rng) {
  for (int i = 0; i < kParticlesPerBurst; ++i) {
    // The speed stays zero, which keeps the puffs where they appear.
    ParticleSpawn s{};
    s.position.x = -250.4f + 240.0f * Rand01(rng);
    s.position.y = -332.4f + 226.0f * Rand01(rng);
    s.position.z = -926.4f + 1674.8f * Rand01(rng);
    // Truncation leaves whole seconds from 6 to 10, since the sum is at most 10.2.
    s.lifetime = static_cast<float>(static_cast<int>(6.6f + 3.6f * Rand01(rng)));
    const float size = static_cast<float>(static_cast<int>(65.0f + 70.0f * Rand01(rng)));
    s.maxAlpha = 155.0f + 100.0f * Rand01(rng);
    s.startSize = size;
    s.endSize = size;
    s.fadeStart = kSymmetricFade;
    s.red = s.green = s.blue = kParticleBurstGrey;
    SpawnParticle(cloud, s);
  }
}

float ParticleSize(const Particle& p) { return p.startSize + (p.endSize - p.startSize) * p.age / p.lifetime; }

float ParticleAlpha(const Particle& p) {
  if (p.fadeStart != kSymmetricFade) {
    if (p.age <= p.fadeStart) return p.maxAlpha;
    return (p.lifetime - p.age) * p.maxAlpha / (p.lifetime - p.fadeStart);
  }
  // With a lifetime of 8 and a peak of 200, the opacity is 100 at age 2, 200 at age 4 and 100
  // again at age 6.
  const float half = p.lifetime / 2.0f;
  if (p.age < half) return p.age * p.maxAlpha / half;
  return (p.lifetime - p.age) * p.maxAlpha / half;
}

int ActiveParticleCount(const ParticleCloud& cloud) {
  int n = 0;
  for (const Particle& p : cloud.slots) n += p.active ? 1 : 0;
  return n;
}

}  // namespace skv
