// Drawing the particle cloud: every frame the live particles are rebuilt on the CPU into one
// write-only buffer as camera-facing sprites and drawn with a single call.
//
// A sprite is not the whole square of its texture: the puff is black, or too dark to raise the
// frame by a step, beyond about nine tenths of the half-size, and that adds nothing to the frame,
// so each sprite is an octagon around the puff (six triangles), 30 % less area than the square.
// Sprites that add nothing (too faint to raise a colour by one step, or outside the view) are
// left out.
#pragma once
#include "gfx/texture_ref.h"
#include "geometry/geometry.h"
#include "scene/logic/particles.h"

namespace skv {

class SceneTextureSource;

// The octagon's inner radius in units of the sprite's half-size: every texel of the shipped puff
// that can add a step to the frame in the bursts' grey lies inside 0.89 (a test over the shipped
// texture checks it); the margin covers the bilinear filter's reach of one texel.
inline constexpr float kParticleSpriteInnerRadius = 0.92f;
inline constexpr int kParticleSpriteTriangles = 6;
inline constexpr int kParticleSpriteVertices = 3 * kParticleSpriteTriangles;

struct ParticleSystem {
  ParticleCloud cloud{};
  TextureRef texture;
  int drawnCount = 0;                             // sprites drawn by the last DrawParticles
  IDirect3DVertexBuffer8* buffer = nullptr;       // kParticleSlots * kParticleSpriteVertices scene vertices
  SceneVertex sprite[kParticleSpriteVertices]{};  // the template: an octagon in the unit square
};

// Writes the template, creates the buffer and stores the gravity flag.
void InitParticles(ParticleSystem& system, IDirect3DDevice8* device, bool gravity);
void ReleaseParticles(ParticleSystem& system);

// True when the sprite adds nothing to an 8-bit frame: its colour times its alpha stays below half
// a step even where the texture is white.
bool ParticleSpriteAddsNothing(const Particle& p);

// Writes kParticleSpriteVertices vertices per live particle that adds something, in slot order,
// turned to face the camera by the upper 3 x 3 part of inverseView; with view planes, sprites
// wholly outside them are left out. Returns the number of sprites written (at most kParticleSlots).
int BuildParticleSprites(const ParticleSystem& system, const D3DXMATRIX& inverseView, const D3DXPLANE* viewPlanes,
                         SceneVertex* out);

// Draws all live particles additively with the particle texture; blending and depth writes are
// set by the caller. Nothing is bound or drawn when no sprite is to be drawn.
void DrawParticles(ParticleSystem& system, IDirect3DDevice8* device, SceneTextureSource& textures);

}  // namespace skv
