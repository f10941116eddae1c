/*
 * Keeps a picture of the world from before a cut and blends it over the frames that follow.
 * BeginCapture redirects drawing into the capture texture and records in captureU and captureV how
 * much of it is used; DrawCrossFade later stretches just that part over the viewport. A successful
 * BeginCapture needs one EndCapture, which restores the device and releases the surface references
 * BeginCapture handed out.
 */
#include "scene/cross_fade.h"

#include <algorithm>

#include "geometry/geometry.h"
#include "scene/scene_textures.h"

namespace skv {

void InitCrossFade(CrossFade& fade, IDirect3DDevice8* device, SceneTextureSource& textures) {
  fade.captureDepth = textures.CreateDepthSurface(kCaptureSize, kCaptureSize);
  fade.capture = textures.CreateRenderTarget(kCaptureSize, kCaptureSize);

  // An existing quad is kept on a second call. If creation fails the pointer stays null and
  // DrawCrossFade draws nothing.
  if (fade.quad == nullptr && SUCCEEDED(device->CreateVertexBuffer(4 * sizeof(ScreenVertex), D3DUSAGE_WRITEONLY,
                                                                   kScreenVertexFvf, D3DPOOL_MANAGED, &fade.quad))) {
    BYTE* bytes = nullptr;
    if (SUCCEEDED(fade.quad->Lock(0, 0, &bytes, 0))) {
      auto* v = reinterpret_cast<ScreenVertex*>(bytes);
      // Strip order is bottom left, top left, bottom right, top right. The positions are
      // placeholders: DrawCrossFade passes the real rectangle to FillScreenQuad before drawing.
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
  // Only the quad is released here; capture and captureDepth are left untouched.
  if (fade.quad != nullptr) fade.quad->Release();
  fade.quad = nullptr;
}

bool BeginCapture(CrossFade& fade, IDirect3DDevice8* device, SceneTextureSource& textures,
                  IDirect3DSurface8*& savedTarget, IDirect3DSurface8*& savedDepth, D3DVIEWPORT8& savedViewport) {
  // Cleared first, so that a false return leaves the caller no reference to release.
  savedTarget = nullptr;
  savedDepth = nullptr;
  IDirect3DSurface8* target = textures.Surface(fade.capture);
  if (target == nullptr) return false;
  IDirect3DSurface8* depth = textures.Surface(fade.captureDepth);
  device->GetViewport(&savedViewport);
  device->GetRenderTarget(&savedTarget);
  device->GetDepthStencilSurface(&savedDepth);
  const bool set = savedTarget != nullptr && SUCCEEDED(device->SetRenderTarget(target, depth));
  // The device keeps its own references to the surfaces it uses, so these are dropped whether or
  // not the switch succeeded.
  target->Release();
  if (depth != nullptr) depth->Release();
  if (!set) {
    if (savedTarget != nullptr) savedTarget->Release();
    if (savedDepth != nullptr) savedDepth->Release();
    savedTarget = savedDepth = nullptr;
    return false;
  }
  // The frame's own pixel count: a 4:3 frame drawn into the whole square texture would shade a
  // third more pixels than the frame it stands for.
  D3DVIEWPORT8 viewport = savedViewport;
  // Setting a render target resets the viewport to the whole surface, so this one is set
  // afterwards. An 800 x 600 frame gives captureU 0.78125 and captureV 0.5859375; a 1280 x 720
  // frame is cut to 1024 x 720, with captureU 1.
  viewport.X = viewport.Y = 0;
  viewport.Width = std::min<DWORD>(std::max<DWORD>(viewport.Width, 1), kCaptureSize);
  viewport.Height = std::min<DWORD>(std::max<DWORD>(viewport.Height, 1), kCaptureSize);
  device->SetViewport(&viewport);
  fade.captureU = static_cast<float>(viewport.Width) / static_cast<float>(kCaptureSize);
  fade.captureV = static_cast<float>(viewport.Height) / static_cast<float>(kCaptureSize);

  device->SetVertexShader(kSceneVertexFvf);
  DWORD fill = D3DFILL_SOLID;
  device->GetRenderState(D3DRS_FILLMODE, &fill);
  // Wireframe leaves gaps between the lines where older pixels would show, so the colour is
  // cleared too, to opaque blue. In the other fill modes only depth is cleared and the colour
  // stays until drawn over.
  if (fill == D3DFILL_WIREFRAME) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
  } else {
    device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  }
  return true;
}

void EndCapture(IDirect3DDevice8* device, IDirect3DSurface8* savedTarget, IDirect3DSurface8* savedDepth,
                const D3DVIEWPORT8& savedViewport) {
  // The target goes back before the viewport, because setting it would overwrite the viewport.
  if (savedTarget != nullptr) device->SetRenderTarget(savedTarget, savedDepth);
  device->SetViewport(&savedViewport);
  if (savedTarget != nullptr) savedTarget->Release();
  if (savedDepth != nullptr) savedDepth->Release();
}

void DrawCrossFade(const CrossFade& fade, IDirect3DDevice8* device, SceneTextureSource& textures) {
  if (fade.quad == nullptr) return;
  D3DVIEWPORT8 viewport{};
  device->GetViewport(&viewport);
  device->SetRenderState(D3DRS_ZENABLE, FALSE);

  // One layer: the captured frame (tinted) weighted by alpha over the new frame weighted by one
  // minus alpha. The weight is the diffuse alpha alone: whatever alpha the world left in the
  // capture (a target with an alpha channel) is no part of the picture.
  const DWORD alpha = static_cast<DWORD>(fade.timing.alpha) << 24;
  // The fade's alpha loses its fraction and takes the top byte: 128.6 with a white tint packs to
  // 0x80FFFFFF.
  const DWORD tint = (static_cast<DWORD>(fade.tint[0]) << 16) | (static_cast<DWORD>(fade.tint[1]) << 8) | fade.tint[2];
  // Texel centres on pixel centres: the capture was drawn at the frame's own size.
  const float halfU = 0.5f / static_cast<float>(kCaptureSize);
  // The texture is square, so half a texel is the same for u and v.
  FillScreenQuad(viewport, fade.quad, 0, 0, 1, 1, alpha | tint, halfU, halfU, fade.captureU + halfU,
                 fade.captureV + halfU);
  device->SetVertexShader(kScreenVertexFvf);
  device->SetStreamSource(0, fade.quad, sizeof(ScreenVertex));
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device->SetRenderState(D3DRS_ALPHAREF, 0);
  textures.SetTexture(0, fade.capture);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  // The alpha operation and depth test return to fixed values, not to what they were before. The
  // blend factors, alpha reference, alpha argument and texture stay as set here for whatever is
  // drawn next.
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);

  device->SetRenderState(D3DRS_ZENABLE, TRUE);
}

}  // namespace skv
