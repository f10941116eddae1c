/*
 * Reads and resolves the render-scale choice and, for the automatic one, adjusts the scale from
 * measured frame times. RenderScaleController gathers a window of frames, compares their mean with
 * the target, then starts a new window, so the scale moves at most one step per window.
 */
#include "host/render_scale.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace skv {

bool ParseRenderScale(const std::string& text, RenderScaleChoice& choice) {
  if (text == "auto") {
    choice = {true, 1.0f};
    return true;
  }
  if (text.empty()) return false;
  char* end = nullptr;
  const float value = std::strtof(text.c_str(), &end);
  // The range test is negated so that NaN fails too.
  if (end != text.c_str() + text.size() || !(value >= kLowestRenderScale && value <= 1.0f)) return false;
  choice = {false, value};
  return true;
}

bool IsSoftwareRenderer(const char* rendererName) {
  if (!rendererName) return false;
  std::string lower(rendererName);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* name : {"llvmpipe", "softpipe", "swiftshader"})
    if (lower.find(name) != std::string::npos) return true;
  return false;
}

RenderScaleChoice ResolveRenderScale(const RenderScaleChoice* chosen, const char* rendererName, bool fixedSteps) {
  RenderScaleChoice choice = chosen ? *chosen : RenderScaleChoice{IsSoftwareRenderer(rendererName), 1.0f};
  if (fixedSteps && choice.automatic) choice = {false, 1.0f};
  return choice;
}

RenderScaleController::RenderScaleController(float targetFramesPerSecond, float startScale)
    : targetMs_(1000.0f / targetFramesPerSecond), scale_(std::clamp(startScale, kLowestRenderScale, 1.0f)) {}

float RenderScaleController::AddFrame(float frameMs) {
  // An unusable time is left out of the window, since one NaN would spoil the whole sum.
  if (!(frameMs >= 0.0f) || !std::isfinite(frameMs)) return scale_;
  sumMs_ += frameMs;
  if (++frames_ < kWindowFrames) return scale_;
  const float meanMs = sumMs_ / static_cast<float>(frames_);
  sumMs_ = 0.0f;
  frames_ = 0;
  if (meanMs > targetMs_) {
    scale_ = std::max(kLowestRenderScale, scale_ - kStep);
  } else if (scale_ < 1.0f) {
    const float up = std::min(1.0f, scale_ + kStep);
    // At a 33.3 ms target, scale 0.8 and a 20 ms mean, the next scale 0.85 predicts 20 * 0.7225 /
    // 0.64 = 22.6 ms, under the 28.3 ms limit, so the scale rises.
    const float predictedMs = meanMs * (up * up) / (scale_ * scale_);
    if (predictedMs < kUpMargin * targetMs_) scale_ = up;
  }
  return scale_;
}

}  // namespace skv
