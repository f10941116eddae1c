// The cross-fade that hides every cut: the world is drawn into a 1024 x 1024 texture just before
// the view changes, and that picture is laid over the following frames with falling opacity.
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
};

inline constexpr UINT kCaptureSize = 1024;

// Creates the capture targets and the quad and sets the scene's fade: fading out at 30 per unit.
void InitCrossFade(CrossFade& fade, IDirect3DDevice8* device, SceneTextureSource& textures);
void ReleaseCrossFade(CrossFade& fade);

// Draws the captured picture over the frame: new * (1 - a) + old * a with a = alpha / 255.
// Called by Render with blending already on and only while alpha is not 0.
void DrawCrossFade(const CrossFade& fade, IDirect3DDevice8* device, SceneTextureSource& textures);

// Points the device at the capture targets (saving the current ones) and clears them for the
// world to be drawn into; EndCapture puts the saved targets back. The caller brackets both with
// BeginScene and EndScene. The overlay is not captured. False, with the device's targets left as
// they were, when the capture texture is missing or the device refuses it: nothing is to be drawn.
bool BeginCapture(const CrossFade& fade, IDirect3DDevice8* device, SceneTextureSource& textures,
                  IDirect3DSurface8*& savedTarget, IDirect3DSurface8*& savedDepth);
void EndCapture(IDirect3DDevice8* device, IDirect3DSurface8* savedTarget, IDirect3DSurface8* savedDepth);

}  // namespace skv
