// The cross-fade that hides every cut: the world is drawn into a 1024 x 1024 texture just before
// the view changes, and that picture is laid over the following frames with falling opacity. The
// world is drawn into as much of the texture as the frame has pixels (at most all of it), so a
// cut costs no more pixels than the frame itself.
#pragma once
#include <cstdint>

#include "gfx/texture_ref.h"
#include "platform/d3d8.h"
#include "scene/logic/cross_fade_timing.h"

namespace skv {

class SceneTextureSource;

struct CrossFade {
  CrossFadeTiming timing;
  IDirect3DVertexBuffer8* quad = nullptr;  // 4 screen vertices, a full-screen strip
  TextureRef capture;                      // render-target texture
  TextureRef captureDepth;                 // depth surface
  std::uint8_t tint[3] = {255, 255, 255};
  // The part of the capture texture the last capture drew into, as texture coordinates.
  float captureU = 1.0f, captureV = 1.0f;
};

inline constexpr UINT kCaptureSize = 1024;

// Creates the capture targets and the quad and sets the scene's fade: fading out at 30 per unit.
void InitCrossFade(CrossFade& fade, IDirect3DDevice8* device, SceneTextureSource& textures);
void ReleaseCrossFade(CrossFade& fade);

// Draws the captured picture over the frame: new * (1 - a) + old * a with a = alpha / 255, in one
// blended full-screen quad. Called by Render with blending already on and only while alpha is not 0.
void DrawCrossFade(const CrossFade& fade, IDirect3DDevice8* device, SceneTextureSource& textures);

// Points the device at the capture targets (saving the current ones), with a viewport of the
// current viewport's size (at most the texture's), and clears them for the world to be drawn
// into; EndCapture puts the saved targets and viewport back. The caller brackets both with
// BeginScene and EndScene. The overlay is not captured. False, with the device's targets left as
// they were, when the capture texture is missing or the device refuses it: nothing is to be drawn.
bool BeginCapture(CrossFade& fade, IDirect3DDevice8* device, SceneTextureSource& textures,
                  IDirect3DSurface8*& savedTarget, IDirect3DSurface8*& savedDepth, D3DVIEWPORT8& savedViewport);
void EndCapture(IDirect3DDevice8* device, IDirect3DSurface8* savedTarget, IDirect3DSurface8* savedDepth,
                const D3DVIEWPORT8& savedViewport);

}  // namespace skv
