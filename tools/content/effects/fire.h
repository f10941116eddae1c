// The fire loop: 32 frames of flames rising from a bed of embers that repeat seamlessly.
// Each frame's four corners hold the steady glow colour that the light shafts in the gate
// passage sample; the fire planes map only the inner part of the picture.
#pragma once

#include "tools/content/core/image.h"
#include "tools/content/core/vec.h"

namespace skv::content::effects {

constexpr int kFireFrames = 32;
constexpr Vec3 kShaftGlow{0.3f, 0.11f, 0.035f};
// The particle puff's colour at full strength (the saver tints it grey and adds it).
constexpr Vec3 kPuffTint{0.5f, 0.17f, 0.045f};
Image FireFrame(int frame, int size);
// Soft round puff for the particles over the lava (drawn additively, tinted grey).
Image ParticlePuff(int size);

}  // namespace skv::content::effects
