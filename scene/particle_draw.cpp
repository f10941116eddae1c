#include "scene/particle_draw.h"

#include "scene/scene_textures.h"

namespace skv {

void InitParticles(ParticleSystem& system, IDirect3DDevice8* device, bool gravity) {
  const D3DXVECTOR3 normal(0, 0, 1);
  system.quad[0] = MakeSceneVertex(D3DXVECTOR3(-1, -1, 0), normal, 0, 1, 0xFFFFFFFF);
  system.quad[1] = MakeSceneVertex(D3DXVECTOR3(-1, 1, 0), normal, 0, 0, 0xFFFFFFFF);
  system.quad[2] = MakeSceneVertex(D3DXVECTOR3(1, -1, 0), normal, 1, 1, 0xFFFFFFFF);
  system.quad[3] = MakeSceneVertex(D3DXVECTOR3(1, 1, 0), normal, 1, 0, 0xFFFFFFFF);
  system.quad[4] = MakeSceneVertex(D3DXVECTOR3(1, -1, 0), normal, 1, 1, 0xFFFFFFFF);
  system.quad[5] = MakeSceneVertex(D3DXVECTOR3(-1, 1, 0), normal, 0, 0, 0xFFFFFFFF);
  if (system.buffer == nullptr) {
    device->CreateVertexBuffer(kParticleSlots * 6 * sizeof(SceneVertex), D3DUSAGE_WRITEONLY, kSceneVertexFvf,
                               D3DPOOL_MANAGED, &system.buffer);
  }
  system.cloud.gravity = gravity;
}

void ReleaseParticles(ParticleSystem& system) {
  if (system.buffer != nullptr) system.buffer->Release();
  system.buffer = nullptr;
}

int BuildParticleSprites(const ParticleSystem& system, const D3DXMATRIX& iv, SceneVertex* out) {
  int count = 0;
  for (const Particle& p : system.cloud.slots) {
    if (!p.active) continue;
    const float size = ParticleSize(p);
    const auto alpha = static_cast<DWORD>(ParticleAlpha(p));
    const DWORD diffuse = (alpha << 24) | (static_cast<DWORD>(p.red) << 16) | (static_cast<DWORD>(p.green) << 8) |
                          static_cast<DWORD>(p.blue);
    SceneVertex* sprite = out + 6 * count;
    for (int j = 0; j < 6; ++j) {
      const SceneVertex& t = system.quad[j];
      sprite[j] = t;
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
  const int count = BuildParticleSprites(system, inverseView, reinterpret_cast<SceneVertex*>(bytes));
  system.buffer->Unlock();
  system.drawnCount = count;
  if (count == 0) return;
  device->SetVertexShader(kSceneVertexFvf);
  device->SetStreamSource(0, system.buffer, sizeof(SceneVertex));
  textures.SetTexture(0, system.texture);
  device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2 * count);
}

}  // namespace skv
