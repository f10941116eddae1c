// The Direct3D 8 object the native program draws through.
#pragma once
#include "host/linux/sdl_display.h"
#include "platform/d3d8.h"

namespace skv {

// Our Direct3D 8 on OpenGL over the display's current context. `display` outlives the object.
IDirect3D8* CreateProgramDirect3D(SdlDisplay& display);

}  // namespace skv
