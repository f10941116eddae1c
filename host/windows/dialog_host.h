// The configuration dialog's view of the application object (Windows build).
#pragma once
#include "platform/win32.h"

namespace skv {

class SaverFramework;

// Runs the modal configuration dialog over the application's settings, texts, video modes, log
// and saver hooks. Returns what the dialog returned (1 OK, 2 Cancel, 0 or -1 when it could not
// open).
INT_PTR RunConfigureDialog(SaverFramework& app, HWND owner);

}  // namespace skv
