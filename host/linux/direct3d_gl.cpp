// Our Direct3D 8 on OpenGL, drawing through the display's context.
#include <cstdio>
#include <memory>

#include "host/linux/direct3d_factory.h"
#include "platform/gl/gl_direct3d.h"

namespace skv {

namespace {

// What the device needs from the window system, answered by the SDL display.
class DisplaySurfaceHost final : public skv::gl::GlSurfaceHost {
 public:
  explicit DisplaySurfaceHost(SdlDisplay& display) : display_(display) {}
  void SwapBuffers() override { display_.SwapBuffers(); }
  void DrawableSize(int* width, int* height) override { display_.DrawableSize(width, height); }
  void Log(const char* line) override { std::fprintf(stderr, "skarnvale: %s\n", line); }

 private:
  SdlDisplay& display_;
};

// One display per process; the host lives as long as the program.
std::unique_ptr<DisplaySurfaceHost> gSurfaceHost;

}  // namespace

IDirect3D8* CreateProgramDirect3D(SdlDisplay& display) {
  gSurfaceHost = std::make_unique<DisplaySurfaceHost>(display);
  return skv::gl::CreateGlDirect3D8(gSurfaceHost.get());
}

}  // namespace skv
