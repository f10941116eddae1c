// The web page's settings, read from its address's query: the XScreenSaver page's choices
// (clock=24|12|off, volume=0-100, gamma=10-200, advanced=0|1, fps=0|1, music=0|1) and the
// recording options (seed=N, step=MS, frames=N, clock=HH:MM:SS). Names and values are
// percent-decoded; a bad value or an unknown name leaves a message in `problems` (the page puts
// them in its console) and changes nothing, so a broken address still plays the defaults.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "host/recording_options.h"
#include "settings/saver_settings.h"

namespace skv {

struct PageSettings {
  std::optional<bool> showTime;
  std::optional<bool> clock24h;
  std::optional<bool> showFps;
  std::optional<bool> useAdvLight;
  std::optional<bool> music;
  std::optional<int> volume;  // 0...100
  std::optional<int> gamma;   // 10...200
  RecordingOptions recording;
  std::vector<std::string> problems;
};

// `query` with or without its leading '?'.
PageSettings ParsePageSettings(const std::string& query);

// The settings the page runs with: the defaults with the address's choices over them. Volume 0
// turns the music off (the music chain plays at 1...100).
void ApplyPageSettings(const PageSettings& page, SaverSettings& settings);

}  // namespace skv
