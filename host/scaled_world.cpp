/*
 * Draws the world into a smaller off-screen target and then stretches that picture over the back
 * buffer. Begin swaps the target in and keeps references to the old one; End swaps it back and
 * draws one textured quad through the saved viewport. The two must be paired within a frame, with
 * End called only after Begin returned true. The texture and depth surface are kept between frames
 * and remade when the wanted size changes, while Release drops everything so that a device reset
 * can go ahead.
 */
#include "host/scaled_world.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace skv {

namespace {

// The field order must match kQuadFvf: a transformed position with rhw, then one texture
// coordinate pair. That makes six floats, or 24 bytes a vertex.
struct QuadVertex {
  float x, y, z, rhw;
  float u, v;
};
constexpr DWORD kQuadFvf = D3DFVF_XYZRHW | D3DFVF_TEX1;

// Clearing the pointer makes a repeated release harmless.
template <class T>
void ReleaseInto(T*& p) {
  if (p != nullptr) p->Release();
  p = nullptr;
}

}  // namespace

void ScaledWorldTarget::Release() {
  ReleaseInto(texture_);
  ReleaseInto(depth_);
  ReleaseInto(savedTarget_);
  ReleaseInto(savedDepth_);
  // A stored size of zero makes the next Begin create the surfaces anew.
  width_ = height_ = 0;
}

bool ScaledWorldTarget::Begin(IDirect3DDevice8* device, float scale) {
  // Written as a negated comparison so that NaN is turned away too. At 1.0 or more the caller
  // draws directly into the back buffer.
  if (device == nullptr || !(scale < 1.0f)) return false;
  IDirect3DSurface8* back = nullptr;
  // This getter and the depth one below add a reference. Each exit from here on must either
  // release both or pass them to the saved members.
  if (FAILED(device->GetRenderTarget(&back)) || back == nullptr) return false;
  D3DSURFACE_DESC backDesc{};
  back->GetDesc(&backDesc);
  IDirect3DSurface8* backDepth = nullptr;
  device->GetDepthStencilSurface(&backDepth);
  // Rounded to the nearest pixel and kept at 1 or more: 1920 by 1080 at 0.75 gives 1440 by 810,
  // while a width of 1 at 0.25 would round to 0 and becomes 1.
  const UINT width = std::max<UINT>(1, static_cast<UINT>(std::lround(static_cast<float>(backDesc.Width) * scale)));
  const UINT height = std::max<UINT>(1, static_cast<UINT>(std::lround(static_cast<float>(backDesc.Height) * scale)));
  if (width != width_ || height != height_ || texture_ == nullptr) {
    Release();
    D3DSURFACE_DESC depthDesc{};
    // Used only when no depth surface is bound; otherwise GetDesc replaces it with the format in
    // use.
    depthDesc.Format = D3DFMT_D24S8;
    if (backDepth != nullptr) backDepth->GetDesc(&depthDesc);
    if (FAILED(device->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, backDesc.Format, D3DPOOL_DEFAULT,
                                     &texture_)) ||
        FAILED(device->CreateDepthStencilSurface(width, height, depthDesc.Format, D3DMULTISAMPLE_NONE, &depth_))) {
      // Also drops a texture whose depth surface could not be made. The size stays zero, so the
      // next frame tries again.
      Release();
      back->Release();
      if (backDepth != nullptr) backDepth->Release();
      return false;
    }
    width_ = width;
    height_ = height;
  }
  IDirect3DSurface8* surface = nullptr;
  texture_->GetSurfaceLevel(0, &surface);
  // Read before the target changes, because SetRenderTarget resets the viewport to the whole of
  // the new target.
  device->GetViewport(&savedViewport_);
  const bool set = surface != nullptr && SUCCEEDED(device->SetRenderTarget(surface, depth_));
  // The device holds its own reference to a bound target, so this one can go at once.
  if (surface != nullptr) surface->Release();
  if (!set) {
    back->Release();
    if (backDepth != nullptr) backDepth->Release();
    return false;
  }
  // The references taken above now belong to the members, and End gives them back.
  savedTarget_ = back;
  savedDepth_ = backDepth;
  const D3DVIEWPORT8 viewport{0, 0, width_, height_, 0.0f, 1.0f};
  device->SetViewport(&viewport);
  return true;
}

void ScaledWorldTarget::End(IDirect3DDevice8* device) {
  if (device == nullptr || savedTarget_ == nullptr) return;
  // The target goes first and the viewport second, since setting the target would overwrite the
  // viewport.
  device->SetRenderTarget(savedTarget_, savedDepth_);
  device->SetViewport(&savedViewport_);
  ReleaseInto(savedTarget_);
  ReleaseInto(savedDepth_);

  // The states the quad needs, put back afterwards: the scene keeps some of its own from frame to
  // frame.
  constexpr D3DRENDERSTATETYPE kStates[] = {D3DRS_ZENABLE,         D3DRS_ZWRITEENABLE, D3DRS_ALPHABLENDENABLE,
                                            D3DRS_ALPHATESTENABLE, D3DRS_CULLMODE,     D3DRS_LIGHTING,
                                            D3DRS_FOGENABLE,       D3DRS_STENCILENABLE};
  constexpr D3DTEXTURESTAGESTATETYPE kStageStates[] = {
      D3DTSS_COLOROP,   D3DTSS_COLORARG1, D3DTSS_ALPHAOP,  D3DTSS_ALPHAARG1, D3DTSS_MINFILTER,
      D3DTSS_MAGFILTER, D3DTSS_MIPFILTER, D3DTSS_ADDRESSU, D3DTSS_ADDRESSV,  D3DTSS_TEXCOORDINDEX};
  DWORD states[std::size(kStates)], stage0[std::size(kStageStates)], stage1Colour = 0, stage1Alpha = 0;
  for (std::size_t i = 0; i < std::size(kStates); ++i) device->GetRenderState(kStates[i], &states[i]);
  for (std::size_t i = 0; i < std::size(kStageStates); ++i)
    device->GetTextureStageState(0, kStageStates[i], &stage0[i]);
  device->GetTextureStageState(1, D3DTSS_COLOROP, &stage1Colour);
  device->GetTextureStageState(1, D3DTSS_ALPHAOP, &stage1Alpha);
  // In Direct3D 8 this handle also carries the vertex format code when no shader is set, so saving
  // it covers both cases.
  DWORD vertexShader = 0, pixelShader = 0;
  device->GetVertexShader(&vertexShader);
  device->GetPixelShader(&pixelShader);
  // GetTexture adds a reference, which is released after the texture has been bound again.
  IDirect3DBaseTexture8* texture0 = nullptr;
  device->GetTexture(0, &texture0);

  device->SetRenderState(D3DRS_ZENABLE, FALSE);
  device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetRenderState(D3DRS_FOGENABLE, FALSE);
  device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
  // Selecting the texture argument alone copies the texel unchanged, without vertex colour or
  // lighting.
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
  device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
  device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
  // Clamping keeps the linear filter from blending in texels of the opposite edge along the
  // border.
  device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
  device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
  device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
  device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  device->SetPixelShader(0);
  device->SetVertexShader(kQuadFvf);
  device->SetTexture(0, texture_);
  // Pixel centres on pixel centres: the quad's corners half a pixel up and left.
  const float left = static_cast<float>(savedViewport_.X) - 0.5f, top = static_cast<float>(savedViewport_.Y) - 0.5f;
  const float right = left + static_cast<float>(savedViewport_.Width);
  const float bottom = top + static_cast<float>(savedViewport_.Height);
  // Strip order is top left, top right, bottom left, bottom right, so the two triangles share the
  // diagonal. Culling is off, so their winding does not matter.
  const QuadVertex quad[4] = {
      {left, top, 0.0f, 1.0f, 0.0f, 0.0f},
      {right, top, 0.0f, 1.0f, 1.0f, 0.0f},
      {left, bottom, 0.0f, 1.0f, 0.0f, 1.0f},
      {right, bottom, 0.0f, 1.0f, 1.0f, 1.0f},
  };
  // This call leaves vertex stream 0 unset, so later drawing from a vertex buffer has to set its
  // stream again.
  device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(QuadVertex));

  // This also unbinds the off-screen texture, which must not stay bound for reading when the next
  // Begin makes it the render target.
  device->SetTexture(0, texture0);
  if (texture0 != nullptr) texture0->Release();
  device->SetVertexShader(vertexShader);
  device->SetPixelShader(pixelShader);
  for (std::size_t i = 0; i < std::size(kStates); ++i) device->SetRenderState(kStates[i], states[i]);
  for (std::size_t i = 0; i < std::size(kStageStates); ++i) device->SetTextureStageState(0, kStageStates[i], stage0[i]);
  device->SetTextureStageState(1, D3DTSS_COLOROP, stage1Colour);
  device->SetTextureStageState(1, D3DTSS_ALPHAOP, stage1Alpha);
}

}  // namespace skv
