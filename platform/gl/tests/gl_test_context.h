// A GL 3.3 core context without a display for the device tests (EGL on Mesa's surfaceless
// platform, with a small pbuffer as the window when the platform offers one: kWindowSize square,
// 8-bit colour, a 24-bit depth and 8-bit stencil buffer, as the Linux program asks of its windows),
// and a surface host that records what the device asks of the window system.
#pragma once

#include <string>
#include <vector>

#include "platform/gl/gl_direct3d.h"

namespace skv::gl::testing {

inline constexpr int kWindowSize = 64;

// One context for the whole test program, made current on first use and kept until the process
// ends: Mesa's driver leaks a little each time a context is torn down and the driver unloaded.
class GlTestContext;
GlTestContext& SharedGlTestContext();

class GlTestContext {
 public:
  GlTestContext();
  ~GlTestContext();
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

 private:
  bool ok_ = false;
  std::string error_;
  void* display_ = nullptr;
  void* context_ = nullptr;
  void* surface_ = nullptr;
};

class RecordingHost final : public GlSurfaceHost {
 public:
  void SwapBuffers() override { ++swaps; }
  void DrawableSize(int* w, int* h) override {
    *w = width;
    *h = height;
  }
  void Log(const char* line) override { lines.emplace_back(line); }

  int width = 64;
  int height = 64;
  int swaps = 0;
  std::vector<std::string> lines;
};

}  // namespace skv::gl::testing
