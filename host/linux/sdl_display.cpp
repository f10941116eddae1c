#include "host/linux/sdl_display.h"

#include "host/linux/stop_request.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <epoxy/glx.h>

#include <cstdio>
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

// Set once the window handed over is open: from then on an error naming it means its owner has
// destroyed it (XScreenSaver does so when it unblanks, right after its SIGTERM).
bool gForeignWindowOpen = false;

// Xlib's default handler would end the process on the first request naming a window that is gone;
// ours ends the run the ordinary way instead. While the window is being opened, errors change
// nothing here: the opening checks each of its steps itself.
int OnXError(Display*, XErrorEvent* error) {
  const bool windowGone = error->error_code == BadWindow || error->error_code == BadDrawable;
  if (windowGone && gForeignWindowOpen) RequestStop();
  return 0;
}

std::string HexId(unsigned long id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

// A GL 3.3 core context on the visual the window had when it was checked, made through GLX
// without asking the window again: SDL's own context creation reads the window's visual anew and
// crashes when the window has gone meanwhile (its owner's connection can close even while the
// server is held). Null when no frame-buffer configuration has that visual.
GLXContext ContextForVisual(Display* x, int screen, VisualID visual) {
  int count = 0;
  GLXFBConfig* configs = glXGetFBConfigs(x, screen, &count);
  GLXFBConfig chosen = nullptr;
  int best = -1;
  for (int i = 0; configs && i < count; ++i) {
    int id = 0, doubled = 0, depth = 0, stencil = 0;
    glXGetFBConfigAttrib(x, configs[i], GLX_VISUAL_ID, &id);
    if (static_cast<VisualID>(id) != visual) continue;
    glXGetFBConfigAttrib(x, configs[i], GLX_DOUBLEBUFFER, &doubled);
    glXGetFBConfigAttrib(x, configs[i], GLX_DEPTH_SIZE, &depth);
    glXGetFBConfigAttrib(x, configs[i], GLX_STENCIL_SIZE, &stencil);
    const int score = (doubled ? 4 : 0) + (depth >= 24 ? 2 : 0) + (stencil >= 8 ? 1 : 0);
    if (score > best) {
      best = score;
      chosen = configs[i];
    }
  }
  if (configs) XFree(configs);
  if (!chosen) return nullptr;
  const int attributes[] = {
      GLX_CONTEXT_MAJOR_VERSION_ARB,    3,   GLX_CONTEXT_MINOR_VERSION_ARB, 3, GLX_CONTEXT_PROFILE_MASK_ARB,
      GLX_CONTEXT_CORE_PROFILE_BIT_ARB, None};
  return glXCreateContextAttribsARB(x, chosen, nullptr, True, attributes);
}

}  // namespace

SdlDisplay::~SdlDisplay() { Close(); }

SdlDisplay::OpenResult SdlDisplay::Open(const NativeOptions& options, std::string& error) {
  if (StopRequested()) return OpenResult::Stopped;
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
    return OpenResult::Failed;
  }
  initialised_ = true;
  if (StopRequested()) return OpenResult::Stopped;
  // Without a display SDL falls back to drawing off screen, where nobody would see the saver.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (target_ != DisplayTarget::Headless && (driver == "offscreen" || driver == "dummy")) {
    const char* display = std::getenv("DISPLAY");
    error = display && *display ? std::string("cannot reach the display ") + display
                                : std::string("no display (DISPLAY is not set)");
    error += "; --headless records frames without one";
    return OpenResult::Failed;
  }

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
      const unsigned long id = target_ == DisplayTarget::WindowId ? options.windowId : RootModeWindow();
      // $XSCREENSAVER_WINDOW names the daemon's own window, which only the daemon takes away.
      const bool daemonsWindow = target_ == DisplayTarget::Root && id != 0;
      const OpenResult result = OpenForeignWindow(id, daemonsWindow, error);
      if (result != OpenResult::Opened) return result;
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
    return OpenResult::Failed;
  }
  if (StopRequested()) return OpenResult::Stopped;
  if (!context_) context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string("cannot make an OpenGL 3.3 core context: ") + SDL_GetError();
    return OpenResult::Failed;
  }
  if (StopRequested()) return OpenResult::Stopped;
  // Recordings run as fast as they can; on screen, frames follow the display.
  SDL_GL_SetSwapInterval(target_ == DisplayTarget::Headless ? 0 : 1);
  return StopRequested() ? OpenResult::Stopped : OpenResult::Opened;
}

SdlDisplay::OpenResult SdlDisplay::OpenForeignWindow(unsigned long id, bool daemonsWindow, std::string& error) {
  XSetErrorHandler(OnXError);
  // SDL's own connection to the display, named by a hidden window of ours.
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!probe || !SDL_GetWindowWMInfo(probe, &info) || info.subsystem != SDL_SYSWM_X11) {
    error = std::string("no X display to draw on: ") + SDL_GetError();
    if (probe) SDL_DestroyWindow(probe);
    return OpenResult::Failed;
  }
  Display* x = info.info.x11.display;
  if (id == 0) id = DefaultRootWindow(x);
  // The window is checked, looked up and given its context while the server is held, so that its
  // owner's requests cannot destroy it half way (its owner ending still can: the context is made
  // on the visual read here, and each step after this one checks for the window). Every request
  // meanwhile goes through this one connection.
  XGrabServer(x);
  XWindowAttributes attributes;
  const bool exists = XGetWindowAttributes(x, id, &attributes) != 0;
  if (exists) {
    window_ = SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(id)));
    if (window_) {
      GLXContext own =
          ContextForVisual(x, XScreenNumberOfScreen(attributes.screen), XVisualIDFromVisual(attributes.visual));
      if (own && SDL_GL_MakeCurrent(window_, own) == 0) {
        context_ = own;
      } else {
        if (own) glXDestroyContext(x, own);
        // SDL's way, only while the window is certainly there.
        XWindowAttributes again;
        if (!own && XGetWindowAttributes(x, id, &again)) context_ = SDL_GL_CreateContext(window_);
      }
    }
  }
  XUngrabServer(x);
  XSync(x, False);
  SDL_DestroyWindow(probe);
  if (StopRequested() || (!exists && daemonsWindow)) return OpenResult::Stopped;
  if (!exists) {
    error = "the X window " + HexId(id) + " does not exist";
    return OpenResult::Failed;
  }
  XWindowAttributes now;
  if (!XGetWindowAttributes(x, id, &now)) return OpenResult::Stopped;  // taken away while it was opened
  if (!window_ || !context_) {
    error = std::string("cannot draw into the X window ") + HexId(id) + ": " + SDL_GetError();
    return OpenResult::Failed;
  }
  gForeignWindowOpen = true;
  // Gone already: its owner took it away (the saver was ended as it started).
  if (!XGetWindowAttributes(x, id, &attributes)) return OpenResult::Stopped;
  return OpenResult::Opened;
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
