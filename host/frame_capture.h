// Writes the device's back buffer as a PNG file (recordings and picture tests). Call it before
// Present: the back buffer still holds the finished frame then. Failures are reported on standard
// error and otherwise ignored; a recording never stops the saver.
#pragma once
#include <string>

#include "platform/d3d8.h"

namespace skv {

// With `shownThrough`, the picture as a display shows it through that gamma ramp (each channel's
// 8-bit level becomes its ramp entry's high byte), as a device that applies the ramp to the
// picture itself presents it.
bool CaptureBackBuffer(IDirect3DDevice8* device, const std::string& folder, const char* fileName,
                       const D3DGAMMARAMP* shownThrough = nullptr);

}  // namespace skv
