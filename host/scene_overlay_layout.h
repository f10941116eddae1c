// The scene saver's clock and frame-counter layout (fractions of the viewport) and colour; both
// programs, Windows and native, show the overlay the same way.
#pragma once
#include "gfx/overlay.h"

namespace skv {

inline void ApplySceneOverlayLayout(ScreenOverlay& overlay) {
  overlay.overlayColour[0] = overlay.overlayColour[1] = overlay.overlayColour[2] = 255;
  overlay.glyphHeight = 0.07875f;
  overlay.glyphWidth = 0.0525f;
  overlay.glyphAdvance = 0.6f;
  overlay.clockX = 0.7275f;
  overlay.clockY = 0.92f;
  overlay.fpsX = 0.01f;
  overlay.fpsY = 0.01f;
}

}  // namespace skv
