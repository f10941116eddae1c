// Writes the device's back buffer as a PNG file (recordings and picture tests). Call it before
// Present: the back buffer still holds the finished frame then. Failures are reported on standard
// error and otherwise ignored; a recording never stops the saver.
#pragma once
#include <string>

#include "platform/d3d8.h"

namespace skv {

bool CaptureBackBuffer(IDirect3DDevice8* device, const std::string& folder, const char* fileName);

}  // namespace skv
