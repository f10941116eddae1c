// Interface pictures: the clock digits, the loading-screen logo, the emblem used for the icon
// and the About box.
#pragma once

#include <string>

#include "tools/content/core/font.h"
#include "tools/content/core/image.h"

namespace skv::content::ui {

// A bright glyph on black (the overlay darkens with it, then adds it), ink in the middle of the
// picture so that neighbours spaced 0.6 picture widths apart do not touch.
Image DigitGlyph(const Font& font, const std::string& text, int size);

// "Skarnvale 3D" in ember-lit letters with a dark rim, alpha around the ink (256 x 128).
Image Logo(const Font& title, const Font& small);

// A gate in a fortress wall, glowing from within, between two fires, on transparent ground.
Image Emblem(int size);

}  // namespace skv::content::ui
