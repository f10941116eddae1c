// The program's drawable through SDL2: its own window (or full screen), an X window it is given
// (XScreenSaver's conventions), or an off-screen surface when there is no display (SDL's offscreen
// driver over EGL). Each has an OpenGL 3.3 core context, current on the thread that opened it.
#pragma once
#include <SDL2/SDL.h>

#include <cstdint>
#include <string>

#include "host/linux/native_options.h"

namespace skv {

class SdlDisplay {
 public:
  SdlDisplay() = default;
  SdlDisplay(const SdlDisplay&) = delete;
  SdlDisplay& operator=(const SdlDisplay&) = delete;
  ~SdlDisplay();

  enum class OpenResult { Opened, Stopped, Failed };
  // Failed with `error` set when the window or the context cannot be made (a --window-id window
  // that does not exist); Stopped when a stop was asked for, or the window handed over vanished
  // (XScreenSaver's own window is only ever gone because the daemon took it away), while opening:
  // nothing to report then.
  OpenResult Open(const NativeOptions& options, std::string& error);
  void Close();

  void SwapBuffers();
  // The drawable's current size; a window the program was given is asked each time, so the
  // picture follows it when it is resized.
  void DrawableSize(int* width, int* height);
  // Handles pending events; true when the user asked to end (Escape, closing the window). Windows
  // given to the program are left to their owner: their input ends nothing.
  bool PollQuit();
  // Milliseconds since SDL started.
  std::uint64_t Ticks() const { return SDL_GetTicks64(); }

 private:
  bool ForeignWindowSize(int* width, int* height);
  // `daemonsWindow`: the window came from XScreenSaver, so one that is gone was taken away (Stopped).
  OpenResult OpenForeignWindow(unsigned long id, bool daemonsWindow, std::string& error);

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  DisplayTarget target_ = DisplayTarget::Window;
  bool initialised_ = false;
};

}  // namespace skv
