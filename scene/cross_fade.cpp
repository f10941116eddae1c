#include "scene/cross_fade.h"

#include "geometry/geometry.h"
#include "scene/scene_textures.h"

namespace skv {

void InitCrossFade(CrossFade& fade, IDirect3DDevice8* device, SceneTextureSource& textures) {
  fade.captureDepth = textures.CreateDepthSurface(kCaptureSize, kCaptureSize);
  fade.capture = textures.CreateRenderTarget(kCaptureSize, kCaptureSize);

  if (fade.quad == nullptr && SUCCEEDED(device->CreateVertexBuffer(4 * sizeof(ScreenVertex), D3DUSAGE_WRITEONLY,
                                                                   kScreenVertexFvf, D3DPOOL_MANAGED, &fade.quad))) {
    BYTE* bytes = nullptr;
    if (SUCCEEDED(fade.quad->Lock(0, 0, &bytes, 0))) {
      auto* v = reinterpret_cast<ScreenVertex*>(bytes);
      v[0] = MakeScreenVertex(0, 0, 0.99f, 0.5f, 0, 1, 0xFFFFFFFF);
      v[1] = MakeScreenVertex(0, 0, 0.99f, 0.5f, 0, 0, 0xFFFFFFFF);
      v[2] = MakeScreenVertex(0, 0, 0.99f, 0.5f, 1, 1, 0xFFFFFFFF);
      v[3] = MakeScreenVertex(0, 0, 0.99f, 0.5f, 1, 0, 0xFFFFFFFF);
      fade.quad->Unlock();
    }
  }
  fade.timing.direction = 0;
  fade.timing.rate = 30.0f;
  fade.timing.alpha = 0.0f;
}

void ReleaseCrossFade(CrossFade& fade) {
  if (fade.quad != nullptr) fade.quad->Release();
  fade.quad = nullptr;
}

bool BeginCapture(const CrossFade& fade, IDirect3DDevice8* device, SceneTextureSource& textures,
                  IDirect3DSurface8*& savedTarget, IDirect3DSurface8*& savedDepth) {
  savedTarget = nullptr;
  savedDepth = nullptr;
  IDirect3DSurface8* target = textures.Surface(fade.capture);
  if (target == nullptr) return false;
  IDirect3DSurface8* depth = textures.Surface(fade.captureDepth);
  device->GetRenderTarget(&savedTarget);
  device->GetDepthStencilSurface(&savedDepth);
  const bool set = savedTarget != nullptr && SUCCEEDED(device->SetRenderTarget(target, depth));
  target->Release();
  if (depth != nullptr) depth->Release();
  if (!set) {
    if (savedTarget != nullptr) savedTarget->Release();
    if (savedDepth != nullptr) savedDepth->Release();
    savedTarget = savedDepth = nullptr;
    return false;
  }
  device->SetVertexShader(kSceneVertexFvf);
  DWORD fill = D3DFILL_SOLID;
  device->GetRenderState(D3DRS_FILLMODE, &fill);
  if (fill == D3DFILL_WIREFRAME) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
  } else {
    device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  }
  return true;
}

void EndCapture(IDirect3DDevice8* device, IDirect3DSurface8* savedTarget, IDirect3DSurface8* savedDepth) {
  if (savedTarget != nullptr) device->SetRenderTarget(savedTarget, savedDepth);
  if (savedTarget != nullptr) savedTarget->Release();
  if (savedDepth != nullptr) savedDepth->Release();
}

void DrawCrossFade(const CrossFade& fade, IDirect3DDevice8* device, SceneTextureSource& textures) {
  if (fade.quad == nullptr) return;
  D3DVIEWPORT8 viewport{};
  device->GetViewport(&viewport);
  device->SetRenderState(D3DRS_ZENABLE, FALSE);

  const DWORD alpha = static_cast<DWORD>(fade.timing.alpha) << 24;
  // First darken the new frame by alpha...
  FillScreenQuad(viewport, fade.quad, 0, 0, 1, 1, alpha | 0x00FFFFFF, 0, 0, 1, 1);
  device->SetVertexShader(kScreenVertexFvf);
  device->SetStreamSource(0, fade.quad, sizeof(ScreenVertex));
  device->SetTexture(0, nullptr);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);

  // ...then add the captured frame weighted by alpha.
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  const DWORD tint = (static_cast<DWORD>(fade.tint[0]) << 16) | (static_cast<DWORD>(fade.tint[1]) << 8) | fade.tint[2];
  FillScreenQuad(viewport, fade.quad, 0, 0, 1, 1, alpha | tint, 0, 0, 1, 1);
  device->SetRenderState(D3DRS_ALPHAREF, 0);
  textures.SetTexture(0, fade.capture);
  device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);

  device->SetRenderState(D3DRS_ZENABLE, TRUE);
}

}  // namespace skv
