// The fire loop: 32 frames of flames rising from a bed of embers that repeat seamlessly.
// Each frame's four corners hold the flickering glow colour that the light shafts in the gate
// passage sample; the fire planes map only the inner part of the picture.
#pragma once

#include "tools/content/core/image.h"

namespace skv::content::effects {

constexpr int kFireFrames = 32;
Image FireFrame(int frame, int size);
// Soft round puff for the particles over the lava (drawn additively, tinted grey).
Image ParticlePuff(int size);

}  // namespace skv::content::effects
