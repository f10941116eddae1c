// Our Direct3D 8 on OpenGL 3.3 core: the entry point the native program uses.
#pragma once

#include "platform/d3d8.h"

namespace skv::gl {

// What the device needs from the window system. The GL context is current on the calling thread
// whenever the device is called. The host implements it (SDL2 window, EGL pbuffer headless, X window).
class GlSurfaceHost {
 public:
  virtual ~GlSurfaceHost() = default;
  virtual void SwapBuffers() = 0;                          // Present
  virtual void DrawableSize(int* width, int* height) = 0;  // current default-framebuffer size
  virtual void Log(const char* line) = 0;                  // one line, no newline
};

// Our IDirect3D8 over the current GL 3.3 core context. The caller keeps `host` alive longer than the object.
IDirect3D8* CreateGlDirect3D8(GlSurfaceHost* host);

}  // namespace skv::gl
