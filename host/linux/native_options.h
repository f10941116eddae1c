// The native program's command line. Display (one of):
//   --window                 its own window (the default)
//   --fullscreen             a full-screen window
//   --headless               no display: an off-screen surface, for recordings and tests
//   --root / -root           the window named by $XSCREENSAVER_WINDOW, else the root window
//   --window-id ID           that X window (decimal or 0x hex), following its size
//   --size WxH               the window or off-screen size (default 1024x768)
// Settings, each replacing the default from the defaults text: the options of the settings table
// (settings/saver_settings.h, kSettingFields), today
//   --fps / --no-fps  --advanced-lighting / --no-advanced-lighting  --music / --no-music
//   --volume 0-100  --gamma 10-200 (percent)
// and --clock 24|12|off, which sets the clock's two fields together.
// The program's own --render-scale auto|0.5..1.0 (the world's share of the window's size; auto
// follows the frame time, the default on a software renderer; recordings with --step keep 1.0 for
// auto).
// Recordings, as in the Windows build: --frames N --step MS --seed N --clock HH:MM:SS
//   --capture DIR --capture-every K --timing
// Diagnostics: --log FILE writes the run's checkpoints (device, loading, sound, shutdown) there;
//   --pass-counts prints what the GPU counted per frame and per drawing pass (fragments and
//   primitives) on standard output at the end; --skip-passes LIST leaves drawing passes out, as
//   in the Windows build.
// --help prints the usage text, --version the release's version; both then end the program.
// Every option may start with one dash or two (XScreenSaver passes one). A bad value or an unknown
// option leaves a message in `problems` and changes nothing.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/recording_options.h"
#include "host/render_scale.h"
#include "settings/saver_settings.h"

namespace skv {

enum class DisplayTarget { Window, FullScreen, Headless, Root, WindowId };

enum class ClockChoice { Off, TwelveHour, TwentyFourHour };

struct NativeOptions {
  DisplayTarget display = DisplayTarget::Window;
  unsigned long windowId = 0;
  int width = 1024;
  int height = 768;
  bool help = false;
  bool version = false;  // --version: print the release's version and end
  std::string logFile;
  bool passCounts = false;

  std::optional<ClockChoice> clock;
  // The value each setting's option chose (a flag 0 or 1, a number within the field's range).
  std::array<std::optional<std::int32_t>, kSettingCount> settings;
  std::optional<RenderScaleChoice> renderScale;

  RecordingOptions recording;
  std::vector<std::string> problems;  // one line each, for standard error
};

NativeOptions ParseNativeOptions(const std::vector<std::string>& args);

// The settings the program runs with: the defaults, with the options' choices over them. Volume 0
// turns the music off (the music chain plays at 1...100).
void ApplyOptions(const NativeOptions& options, SaverSettings& settings);

// The usage text printed for --help.
const char* NativeUsage();

}  // namespace skv
