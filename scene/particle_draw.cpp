/*
 * Turns the live particles into camera-facing octagons and draws them in one call. InitParticles
 * prepares a flat template and a vertex buffer for the largest possible cloud. On each draw the
 * device's current view matrix turns the template, and the visible sprites are packed at the front
 * of the buffer. The view and projection must therefore be set on the device before DrawParticles
 * runs.
 */
#include "scene/particle_draw.h"

#include <algorithm>
#include <cmath>

#include "scene/scene_textures.h"

namespace skv {

namespace {

constexpr int kOctagonCorners = 8;

// Corner k of the octagon whose edges lie at kParticleSpriteInnerRadius from the centre.
D3DXVECTOR3 OctagonCorner(int k) {
  const float pi = 3.14159265358979f;
  // The corners lie further out than the edges: 0.92 / cos(22.5°) is about 0.996, still inside the
  // texture's square. Starting half a corner step round sets four edges parallel to the square's
  // sides.
  const float outer = kParticleSpriteInnerRadius / std::cos(pi / kOctagonCorners);
  const float angle = pi / kOctagonCorners + 2.0f * pi * static_cast<float>(k) / kOctagonCorners;
  return D3DXVECTOR3(outer * std::cos(angle), outer * std::sin(angle), 0.0f);
}

// The texture's square spans -1..1 in the sprite: u grows with x, v against y.
SceneVertex SpriteVertex(const D3DXVECTOR3& p) {
  return MakeSceneVertex(p, D3DXVECTOR3(0, 0, 1), (p.x + 1.0f) / 2.0f, (1.0f - p.y) / 2.0f, 0xFFFFFFFF);
}

}  // namespace

void InitParticles(ParticleSystem& system, IDirect3DDevice8* device, bool gravity) {
  // A fan from corner 0 as a triangle list, clockwise as seen by the camera (the device culls
  // counter-clockwise triangles).
  for (int t = 0; t < kParticleSpriteTriangles; ++t) {
    // t = 0 takes corners 0, 2, 1 and t = 5 takes 0, 7, 6. Swapping the last two would reverse the
    // winding and the sprites would be culled.
    system.sprite[3 * t] = SpriteVertex(OctagonCorner(0));
    system.sprite[3 * t + 1] = SpriteVertex(OctagonCorner(t + 2));
    system.sprite[3 * t + 2] = SpriteVertex(OctagonCorner(t + 1));
  }
  // A repeated call keeps the existing buffer instead of leaking it. Managed buffers survive a
  // device reset, so they need not be recreated then.
  if (system.buffer == nullptr) {
    device->CreateVertexBuffer(kParticleSlots * kParticleSpriteVertices * sizeof(SceneVertex), D3DUSAGE_WRITEONLY,
                               kSceneVertexFvf, D3DPOOL_MANAGED, &system.buffer);
  }
  system.cloud.gravity = gravity;
}

void ReleaseParticles(ParticleSystem& system) {
  if (system.buffer != nullptr) system.buffer->Release();
  // Clearing the pointer makes a second release harmless and lets InitParticles create the buffer
  // again.
  system.buffer = nullptr;
}

bool ParticleSpriteAddsNothing(const Particle& p) {
  const auto alpha = static_cast<DWORD>(ParticleAlpha(p));
  const DWORD brightest =
      std::max({static_cast<DWORD>(p.red), static_cast<DWORD>(p.green), static_cast<DWORD>(p.blue)});
  // Added: texture * colour / 255 * alpha / 255, in steps of the frame's 255.
  return 2 * brightest * alpha < 255;
}

// The output needs room for kParticleSlots sprites, as nothing here checks its size.
int BuildParticleSprites(const ParticleSystem& system, const D3DXMATRIX& iv, const D3DXPLANE* viewPlanes,
                         SceneVertex* out) {
  int count = 0;
  for (const Particle& p : system.cloud.slots) {
    if (!p.active || ParticleSpriteAddsNothing(p)) continue;
    const float size = ParticleSize(p);
    if (viewPlanes != nullptr) {
      // Bits 0, 1 and 2 of c pick the side in x, y and z; c = 5 is +x, -y, +z. The octagon reaches
      // less than size from its centre, so this cube holds it however the camera turns it.
      D3DXVECTOR3 corners[8];
      for (int c = 0; c < 8; ++c) {
        corners[c] = D3DXVECTOR3((c & 1) ? p.position.x + size : p.position.x - size,
                                 (c & 2) ? p.position.y + size : p.position.y - size,
                                 (c & 4) ? p.position.z + size : p.position.z - size);
      }
      if (!BoxInFrustum(corners, viewPlanes)) continue;
    }
    const auto alpha = static_cast<DWORD>(ParticleAlpha(p));
    const DWORD diffuse = (alpha << 24) | (static_cast<DWORD>(p.red) << 16) | (static_cast<DWORD>(p.green) << 8) |
                          static_cast<DWORD>(p.blue);
    // Placed by count, not by slot, so skipped particles leave no gaps and one draw call can cover
    // the sprites.
    SceneVertex* sprite = out + kParticleSpriteVertices * count;
    for (int j = 0; j < kParticleSpriteVertices; ++j) {
      const SceneVertex& t = system.sprite[j];
      sprite[j] = t;
      // The rows of the inverse view matrix are the camera's axes in world space, so the
      // template's x and y run along the camera's right and up. Its z is 0, which keeps the sprite
      // flat.
      sprite[j].x = (t.x * iv._11 + t.y * iv._21 + t.z * iv._31) * size + p.position.x;
      sprite[j].y = (t.x * iv._12 + t.y * iv._22 + t.z * iv._32) * size + p.position.y;
      sprite[j].z = (t.x * iv._13 + t.y * iv._23 + t.z * iv._33) * size + p.position.z;
      sprite[j].diffuse = diffuse;
    }
    ++count;
  }
  return count;
}

void DrawParticles(ParticleSystem& system, IDirect3DDevice8* device, SceneTextureSource& textures) {
  if (system.buffer == nullptr) return;
  BYTE* bytes = nullptr;
  if (FAILED(system.buffer->Lock(0, 0, &bytes, 0))) return;
  D3DXMATRIX view, inverseView;
  device->GetTransform(D3DTS_VIEW, &view);
  D3DXMatrixInverse(&inverseView, nullptr, &view);
  D3DXPLANE viewPlanes[6];
  ExtractFrustumPlanes(device, viewPlanes);
  // The buffer is write-only, so the builder must never read back what it has stored there.
  const int count = BuildParticleSprites(system, inverseView, viewPlanes, reinterpret_cast<SceneVertex*>(bytes));
  system.buffer->Unlock();
  system.drawnCount = count;
  // Tested after Unlock, so an empty frame neither leaves the buffer locked nor keeps an old
  // count.
  if (count == 0) return;
  device->SetVertexShader(kSceneVertexFvf);
  device->SetStreamSource(0, system.buffer, sizeof(SceneVertex));
  textures.SetTexture(0, system.texture);
  device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, kParticleSpriteTriangles * count);
}

}  // namespace skv
