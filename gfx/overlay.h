// The saver's screen-space drawing: the loading screen shown while the scene loads, the clock
// digit glyphs, and the clock and frame-rate overlay drawn on top of every frame (each glyph twice:
// a darkening halo, then the bright glyph added onto it).
#pragma once
#include <cstdint>
#include <functional>

#include "gfx/texture_ref.h"
#include "platform/d3d8.h"
#include "report/reporter.h"
#include "settings/saver_settings.h"

namespace skv {

class TextureTable;
class VertexBufferPool;

struct ScreenOverlay {
  static constexpr int kGlyphCount = 15;
  static constexpr int kColon = 10;
  static constexpr int kDot = 11;
  static constexpr int kGlyphA = 12;
  static constexpr int kGlyphM = 13;
  static constexpr int kGlyphP = 14;

  std::uint8_t overlayColour[3] = {255, 255, 255};
  TextureRef digitRefs[kGlyphCount];
  int overlayQuadSlot = -1;
  // Fractions of the viewport; the framework's own layout until the saver sets its own.
  float glyphHeight = 0.048f;
  float glyphWidth = 0.037f;
  float glyphAdvance = 1.0f;
  float clockX = 0.7f;
  float clockY = 0.92f;
  float fpsX = 0.01f;
  float fpsY = 0.01f;
};

struct GlyphPlacement {
  int glyph;
  float x;
  float y;
};

// The clock's glyphs for a time text "HH:MM:SS": eight glyphs in 24-hour mode; in 12-hour mode
// the hour converted, a leading zero left out and A or P then M appended. Returns the count.
int LayoutClock(const char* time, bool clock24h, const ScreenOverlay& overlay, GlyphPlacement (&out)[10]);
// The frame-rate counter's glyphs ("%i" of the rate). Returns the count.
int LayoutFrameRate(int framesPerSecond, const ScreenOverlay& overlay, GlyphPlacement (&out)[16]);

// Loads the fifteen glyphs from the clock-digits archive (resource 452) into the texture table and
// logs a line when done.
void LoadDigitTextures(ScreenOverlay& overlay, TextureTable& textures, const char* password, const Reporter& log);

// Draws the loading picture and its four corner images into both swap-chain buffers and creates
// the overlay's screen rectangle. `present` is called after each of the two scenes: it flips the
// host's parity and presents (and may capture the frame first). Logs its progress lines.
void ShowLoadingScreen(IDirect3DDevice8* device, ScreenOverlay& overlay, VertexBufferPool& pool, const Reporter& log,
                       const std::function<void()>& present);

// Draws the clock (from `time`, "HH:MM:SS") and the frame-rate counter as the settings ask.
void DrawOverlay(IDirect3DDevice8* device, const ScreenOverlay& overlay, TextureTable& textures, VertexBufferPool& pool,
                 const SaverSettings& settings, int framesPerSecond, const char* time);

}  // namespace skv
