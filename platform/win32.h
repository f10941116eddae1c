// Win32 for the whole tree: the real API in the Windows build, the project's own declarations of
// the subset the saver uses in the native build.
#pragma once
#if defined(_WIN32)
#include <windows.h>
#else
#include "native_win32.h"
#endif
