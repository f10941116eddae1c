// The render scale: the world drawn into a target smaller than the window and scaled up, so that a
// software rasteriser (which pays for every pixel it shades) holds a frame rate. `--render-scale`
// takes `auto` (the scale follows the frame time) or a fixed scale from 0.5 to 1.0; `auto` is the
// default on a software renderer, 1.0 elsewhere, and a recording with fixed steps keeps a fixed
// scale so that its frames repeat.
#pragma once
#include <string>

namespace skv {

inline constexpr float kLowestRenderScale = 0.5f;

struct RenderScaleChoice {
  bool automatic = false;
  float fixed = 1.0f;  // when not automatic
  bool operator==(const RenderScaleChoice&) const = default;
};

// "auto" or a number from 0.5 to 1.0; false (choice unchanged) for anything else.
bool ParseRenderScale(const std::string& text, RenderScaleChoice& choice);

// True for the software rasterisers whose every shaded pixel costs CPU time: Mesa's llvmpipe and
// softpipe and SwiftShader (found in the renderer's name, whatever its case).
bool IsSoftwareRenderer(const char* rendererName);

// The scale to run with: the user's choice, else `auto` on a software renderer and 1.0 elsewhere;
// with fixed steps (a recording) an automatic scale stays at 1.0.
RenderScaleChoice ResolveRenderScale(const RenderScaleChoice* chosen, const char* rendererName, bool fixedSteps);

// The automatic scale. The frame time is averaged over a window of frames; after each window the
// scale steps down when the frames were slower than the target rate and steps up only when the
// frame at the next scale (its cost taken as growing with the pixel count) would still be well
// within the target. The band between the two keeps the scale from pumping.
class RenderScaleController {
 public:
  explicit RenderScaleController(float targetFramesPerSecond = 30.0f, float startScale = 1.0f);

  // One frame's time in milliseconds; returns the scale for the next frame.
  float AddFrame(float frameMs);
  float Scale() const { return scale_; }

  static constexpr int kWindowFrames = 15;
  static constexpr float kStep = 0.05f;
  // Up only when the frame at the next scale is predicted within this share of the target time.
  static constexpr float kUpMargin = 0.85f;

 private:
  float targetMs_;
  float scale_;
  float sumMs_ = 0.0f;
  int frames_ = 0;
};

}  // namespace skv
