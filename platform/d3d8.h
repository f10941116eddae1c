// Direct3D 8 for the whole tree: the system headers in the Windows build (plus the few constants
// mingw-w64 leaves out), the project's own declarations in the native build.
#pragma once
#include "platform/win32.h"
#if defined(_WIN32)
#include <d3d8.h>
#include "platform/windows/d3d8_extras.h"
#else
#include "native_d3d8.h"
#endif
