#include "host/web/web_canvas.h"

#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>

namespace skv {

namespace {
constexpr const char* kCanvas = "#canvas";
}  // namespace

bool WebCanvas::Open(bool keepPicture) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  // The device draws into its own back buffer and copies it here turned over: the canvas needs
  // no depth, no alpha and no multisampling (a multisampled canvas cannot take the blit).
  attributes.alpha = EM_FALSE;
  attributes.depth = EM_FALSE;
  attributes.stencil = EM_FALSE;
  attributes.antialias = EM_FALSE;
  attributes.preserveDrawingBuffer = keepPicture ? EM_TRUE : EM_FALSE;
  attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  FollowPageSize();
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
  if (context <= 0) return false;
  return emscripten_webgl_make_context_current(context) == EMSCRIPTEN_RESULT_SUCCESS;
}

void WebCanvas::FollowPageSize() {
  double cssWidth = 0, cssHeight = 0;
  if (emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS) return;
  const int width = static_cast<int>(std::lround(cssWidth)), height = static_cast<int>(std::lround(cssHeight));
  if (width < 16 || height < 16 || (width == width_ && height == height_)) return;
  emscripten_set_canvas_element_size(kCanvas, width, height);
  width_ = width;
  height_ = height;
}

void WebCanvas::DrawableSize(int* width, int* height) { emscripten_get_canvas_element_size(kCanvas, width, height); }

void WebCanvas::Log(const char* line) { std::printf("skarnvale: %s\n", line); }

}  // namespace skv
