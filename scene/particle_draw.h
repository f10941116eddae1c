// Drawing the particle cloud: every frame the live particles are rebuilt on the CPU into one
// write-only buffer as camera-facing quads and drawn with a single call.
#pragma once
#include "gfx/texture_ref.h"
#include "geometry/geometry.h"
#include "scene/logic/particles.h"

namespace skv {

class SceneTextureSource;

struct ParticleSystem {
  ParticleCloud cloud{};
  TextureRef texture;
  int drawnCount = 0;                        // sprites drawn by the last DrawParticles
  IDirect3DVertexBuffer8* buffer = nullptr;  // kParticleSlots * 6 scene vertices
  SceneVertex quad[6]{};                     // the template sprite
};

// Writes the template, creates the buffer and stores the gravity flag.
void InitParticles(ParticleSystem& system, IDirect3DDevice8* device, bool gravity);
void ReleaseParticles(ParticleSystem& system);

// Writes six vertices per live particle, in slot order, turned to face the camera by the upper
// 3 x 3 part of inverseView. Returns the number of sprites written (at most kParticleSlots).
int BuildParticleSprites(const ParticleSystem& system, const D3DXMATRIX& inverseView, SceneVertex* out);

// Draws all live particles additively with the particle texture; blending and depth writes are
// set by the caller. Nothing is bound or drawn when no particle lives.
void DrawParticles(ParticleSystem& system, IDirect3DDevice8* device, SceneTextureSource& textures);

}  // namespace skv
