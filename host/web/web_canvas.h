// The page's canvas: its WebGL 2 context (made through Emscripten's html5.h) and what our
// Direct3D 8 on OpenGL needs from it. The browser shows the canvas when the frame's call returns,
// so Present has nothing to swap.
#pragma once
#include "platform/d3d8.h"
#include "platform/gl/gl_direct3d.h"

namespace skv {

class WebCanvas final : public skv::gl::GlSurfaceHost {
 public:
  // Makes the context on the canvas "#canvas" and makes it current; false when the browser has no
  // WebGL 2. `keepPicture`: the drawing buffer survives the frame, so the page can read frames
  // back (recordings).
  bool Open(bool keepPicture);
  // The canvas's drawing buffer follows its size on the page (CSS pixels).
  void FollowPageSize();
  void SwapBuffers() override {}
  void DrawableSize(int* width, int* height) override;
  void Log(const char* line) override;

 private:
  int width_ = 0;
  int height_ = 0;
};

}  // namespace skv
