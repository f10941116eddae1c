#include "host/linux/sdl_display.h"

#include "host/linux/stop_request.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdlib>

namespace skv {

namespace {

// The window XScreenSaver hands a hack in --root mode, else the screen's root window (0).
unsigned long RootModeWindow() {
  const char* named = std::getenv("XSCREENSAVER_WINDOW");
  if (!named || !*named) return 0;
  char* end = nullptr;
  const unsigned long id = std::strtoul(named, &end, 0);
  return end && *end == '\0' ? id : 0;
}

// A window we were given can be destroyed by its owner at any moment (XScreenSaver does so when
// it unblanks, right after its SIGTERM). Xlib's default handler would end the process on the
// next request naming it; ours ends the run the ordinary way instead.
int OnXError(Display*, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) RequestStop();
  return 0;
}

}  // namespace

SdlDisplay::~SdlDisplay() { Close(); }

bool SdlDisplay::Open(const NativeOptions& options, std::string& error) {
  target_ = options.display;
  // Our own SIGINT / SIGTERM handlers end the run cleanly; SDL's would only queue a quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (target_ == DisplayTarget::Headless) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Nobody listens to a recording: the music runs on SDL's silent device unless the user
    // names a driver (SKARNVALE_AUDIO_WAV still writes it to a file).
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  }
  // A window given to us gets an OpenGL context like one of our own.
  SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
    error = std::string("cannot start SDL's video: ") + SDL_GetError();
    return false;
  }
  initialised_ = true;

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  switch (target_) {
    case DisplayTarget::Root:
    case DisplayTarget::WindowId: {
      XSetErrorHandler(OnXError);
      unsigned long id = target_ == DisplayTarget::WindowId ? options.windowId : RootModeWindow();
      if (id == 0) {
        Display* x = XOpenDisplay(nullptr);
        if (x) {
          id = DefaultRootWindow(x);
          XCloseDisplay(x);
        }
      }
      window_ = SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(id)));
      break;
    }
    case DisplayTarget::FullScreen:
      window_ = SDL_CreateWindow("Skarnvale 3D", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, options.width,
                                 options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_FULLSCREEN_DESKTOP);
      SDL_ShowCursor(SDL_DISABLE);
      break;
    case DisplayTarget::Window:
    case DisplayTarget::Headless:
      window_ = SDL_CreateWindow("Skarnvale 3D", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                 options.height, SDL_WINDOW_OPENGL);
      break;
  }
  if (!window_) {
    error = std::string("cannot make the window: ") + SDL_GetError();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string("cannot make an OpenGL 3.3 core context: ") + SDL_GetError();
    return false;
  }
  // Recordings run as fast as they can; on screen, frames follow the display.
  SDL_GL_SetSwapInterval(target_ == DisplayTarget::Headless ? 0 : 1);
  return true;
}

void SdlDisplay::Close() {
  if (context_) SDL_GL_DeleteContext(context_);
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (initialised_) SDL_Quit();
  initialised_ = false;
}

void SdlDisplay::SwapBuffers() {
  if (window_) SDL_GL_SwapWindow(window_);
}

bool SdlDisplay::ForeignWindowSize(int* width, int* height) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) {
    RequestStop();  // the window is gone: nothing left to draw into
    return false;
  }
  *width = attributes.width;
  *height = attributes.height;
  return true;
}

void SdlDisplay::DrawableSize(int* width, int* height) {
  *width = *height = 0;
  if (!window_) return;
  const bool foreign = target_ == DisplayTarget::Root || target_ == DisplayTarget::WindowId;
  if (foreign && ForeignWindowSize(width, height)) return;
  SDL_GL_GetDrawableSize(window_, width, height);
}

bool SdlDisplay::SetGammaRamp(const std::uint16_t red[256], const std::uint16_t green[256],
                              const std::uint16_t blue[256]) {
  if (!window_ || target_ == DisplayTarget::Headless) return false;
  if (SDL_SetWindowGammaRamp(window_, red, green, blue) != 0) return false;
  return true;
}

bool SdlDisplay::PollQuit() {
  const bool ownWindow = target_ == DisplayTarget::Window || target_ == DisplayTarget::FullScreen;
  bool quit = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (!ownWindow) continue;
    if (event.type == SDL_QUIT) quit = true;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) quit = true;
  }
  return quit;
}

}  // namespace skv
