/*
 * Brings up an OpenGL 3.3 core context through EGL with no window system, makes it current on the
 * calling thread and takes it down again. The constructor goes display, config, context, surface,
 * and stops at the first step it cannot do without, leaving a message in error_ and ok_ false.
 * Each handle is stored once obtained, so the destructor can undo a construction that stopped
 * halfway.
 */
#include "platform/gl/tests/gl_test_context.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

namespace skv::gl::testing {

GlTestContext::GlTestContext() {
  EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
    error_ = "no EGL surfaceless display";
    return;
  }
  display_ = display;
  // EGL's default API is OpenGL ES; without this, eglCreateContext would not make a desktop GL
  // context.
  eglBindAPI(EGL_OPENGL_API);
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT,
                                     EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_DEPTH_SIZE,
                                     24,
                                     EGL_STENCIL_SIZE,
                                     8,
                                     EGL_SAMPLES,
                                     0,
                                     EGL_NONE};
  // EGL lists the deepest colour first (10 bits a channel on Mesa): the first of exactly 8 is ours.
  EGLConfig configs[64] = {};
  EGLint count = 0;
  // A failed query counts as no configs, which leads to a context without config or pbuffer, not
  // to an error.
  if (!eglChooseConfig(display, configAttributes, configs, 64, &count)) count = 0;
  EGLConfig config = nullptr;
  for (EGLint i = 0; i < count && !config; ++i) {
    EGLint red = 0, green = 0, blue = 0;
    eglGetConfigAttrib(display, configs[i], EGL_RED_SIZE, &red);
    eglGetConfigAttrib(display, configs[i], EGL_GREEN_SIZE, &green);
    eglGetConfigAttrib(display, configs[i], EGL_BLUE_SIZE, &blue);
    if (red == 8 && green == 8 && blue == 8) config = configs[i];
  }
  const EGLint contextAttributes[] = {
      EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  EGLContext context =
      eglCreateContext(display, config ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT) {
    error_ = "no GL 3.3 core context";
    return;
  }
  context_ = context;
  EGLSurface surface = EGL_NO_SURFACE;
  if (config) {
    const EGLint pbuffer[] = {EGL_WIDTH, kWindowSize, EGL_HEIGHT, kWindowSize, EGL_NONE};
    surface = eglCreatePbufferSurface(display, config, pbuffer);
  }
  surface_ = surface;
  // With no pbuffer, surface is EGL_NO_SURFACE for both draw and read, so the context becomes
  // current without a default framebuffer.
  if (!eglMakeCurrent(display, surface, surface, context)) {
    error_ = "cannot make the context current";
    return;
  }
  ok_ = true;
}

GlTestContext& SharedGlTestContext() {
  // A failed construction is kept too: later calls return the same object with ok() false and do
  // not retry.
  static GlTestContext* context = new GlTestContext();  // never destroyed, see the header
  return *context;
}

GlTestContext::~GlTestContext() {
  if (!display_) return;
  // Released first, because EGL puts off destroying a context or surface while it is current.
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (surface_) eglDestroySurface(display_, surface_);
  if (context_) eglDestroyContext(display_, context_);
  eglTerminate(display_);
}

}  // namespace skv::gl::testing
