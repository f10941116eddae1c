/*
 * Checks the layout functions without a device, by spelling the placed glyphs back into text and
 * comparing their positions with hand-computed fractions.
 */
#include "gfx/overlay.h"

#include <gtest/gtest.h>

#include <string>

namespace skv {

namespace {

ScreenOverlay SaverLayout() {
  ScreenOverlay o;
  o.glyphHeight = 0.07875f;
  o.glyphWidth = 0.0525f;
  o.glyphAdvance = 0.6f;
  o.clockX = 0.7275f;
  o.clockY = 0.92f;
  return o;
}

// The string lists one character per glyph index, in the order of the ScreenOverlay constants.
std::string Glyphs(const GlyphPlacement* g, int n) {
  const char* names = "0123456789:.AMP";
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(names[g[i].glyph]);
  return s;
}

TEST(OverlayTest, ClockLayoutInBothModes) {
  const ScreenOverlay o = SaverLayout();
  // 0.0525 * 0.6 is 0.0315, the step between neighbouring glyphs.
  const float advance = 0.0525f * 0.6f;
  struct Case {
    const char* time;
    bool h24;
    const char* glyphs;
    float firstX;
  };
  // The hours cover midnight, noon, a converted afternoon hour and a two-digit morning hour, which
  // needs no conversion.
  const Case cases[] = {
      {"09:05:00", true, "09:05:00", 0.7275f},
      {"00:05:09", false, "12:05:09AM", 0.7275f - 2 * advance},
      {"12:30:00", false, "12:30:00PM", 0.7275f - 2 * advance},
      {"21:15:00", false, "9:15:00PM", 0.7275f - 1 * advance},  // first position left empty
      {"11:59:59", false, "11:59:59AM", 0.7275f - 2 * advance},
  };
  for (const Case& c : cases) {
    GlyphPlacement g[10];
    const int n = LayoutClock(c.time, c.h24, o, g);
    EXPECT_EQ(Glyphs(g, n), c.glyphs) << c.time;
    EXPECT_FLOAT_EQ(g[0].x, c.firstX) << c.time;
    EXPECT_FLOAT_EQ(g[0].y, 0.92f);
  }
}

TEST(OverlayTest, FrameRateLayout) {
  const ScreenOverlay o = SaverLayout();
  GlyphPlacement g[16];
  ASSERT_EQ(LayoutFrameRate(60, o, g), 2);
  EXPECT_EQ(Glyphs(g, 2), "60");
  EXPECT_FLOAT_EQ(g[0].x, 0.01f);
  // The second digit lies one advance to the right of the first.
  EXPECT_FLOAT_EQ(g[1].x, 0.01f + 0.0525f * 0.6f);
  ASSERT_EQ(LayoutFrameRate(-5, o, g), 2);
  EXPECT_EQ(Glyphs(g, 2), ".5");  // characters below '0' use the dot
}

}  // namespace

}  // namespace skv
