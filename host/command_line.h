// The screen-saver command line: /c, /p HWND, /s, /t, /a HWND ('-' for '/', any case).
#pragma once
#include <cstdint>

namespace skv {

enum class RunMode : std::int32_t {
  Configure = 0,
  Preview = 1,
  FullScreen = 2,
  Test = 3,
  ChangePassword = 4,
};

struct ParsedCommandLine {
  RunMode mode = RunMode::Configure;
  std::uintptr_t parentWindow = 0;  // window handle value for /p, /a and /c; 0 = none
  const char* rest = "";            // text after the switch letter (recording options follow it)
};

// Takes the whole command line as the system reports it, program name included.
ParsedCommandLine ParseCommandLine(const char* commandLine);

}  // namespace skv
