// The glowing cloud over the lava: up to 250 camera-facing puffs, each fading in and out where it
// appeared. Clocks here are in seconds. Drawing lives in particle_draw.h.
#pragma once
#include <cstdint>

#include "platform/d3dx8math.h"
#include "scene/logic/random.h"

namespace skv {

inline constexpr int kParticleSlots = 250;
inline constexpr int kParticlesPerBurst = 35;
inline constexpr std::uint8_t kParticleBurstGrey = 70;  // the colour of every puff of a burst
inline constexpr float kBurstInterval = 1.5f;           // seconds
inline constexpr float kSymmetricFade = -1.0f;

struct Particle {
  D3DXVECTOR3 position;
  float speed;
  D3DXVECTOR3 direction;
  bool active;
  float age;
  float lifetime;
  float maxAlpha;   // 0-255
  float fadeStart;  // age where a linear fade-out begins; kSymmetricFade = in and out
  float size;       // current half-size
  float startSize, endSize;
  std::uint8_t red, green, blue;
};

struct ParticleCloud {
  Particle slots[kParticleSlots];
  bool gravity;
};

struct ParticleSpawn {
  D3DXVECTOR3 position;
  D3DXVECTOR3 direction;
  float speed;
  float startSize, endSize;
  float lifetime;
  float maxAlpha;
  float fadeStart;
  std::uint8_t red, green, blue;
};

// Takes the first free slot; with all slots busy the spawn is dropped.
void SpawnParticle(ParticleCloud& cloud, const ParticleSpawn& spawn);

// Moves, ages and retires particles; dt in seconds.
void UpdateParticles(ParticleCloud& cloud, float dt);

// The scene's burst: 35 grey puffs at random places in the box over the lava.
void SpawnParticleBurst(ParticleCloud& cloud, RandomGenerator& rng);

// Size and opacity of a particle at its current age.
float ParticleSize(const Particle& p);
float ParticleAlpha(const Particle& p);

int ActiveParticleCount(const ParticleCloud& cloud);

}  // namespace skv
