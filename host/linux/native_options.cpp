/*
 * Turns the argument list into a NativeOptions record and later lays its choices over the
 * settings. The parser walks the arguments once, left to right, and matches each dash-stripped
 * name against fixed names and the settings table; small lambdas move the index on when an option
 * takes a value. Settings stay in optionals, so one that was not chosen leaves its default alone.
 * Bad input adds a line to the problems list and the walk goes on.
 */
#include "host/linux/native_options.h"

#include <charconv>

namespace skv {

namespace {

// "--name" and "-name" both give "name"; anything else gives empty.
std::string OptionName(const std::string& arg) {
  // Two dashes are tested first, since "--fps" also starts with one dash and would come out as
  // "-fps". A bare "-" or "--" gives an empty name.
  if (arg.rfind("--", 0) == 0) return arg.substr(2);
  if (arg.rfind("-", 0) == 0) return arg.substr(1);
  return {};
}

// The number must fill the whole text: "12x" fails because the conversion stops at the x, and an
// overflowing number fails through ec. For "12x" the value has already been written as 12, so
// callers may use it only when this returns true.
template <typename Number>
bool ReadWhole(const std::string& text, Number& value, int base = 10) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
  return ec == std::errc() && ptr == end && !text.empty();
}

bool ReadWindowId(const std::string& text, unsigned long& id) {
  // from_chars does not accept a "0x" prefix even in base 16, so it is cut off first: "0x1a" is
  // read as "1a" and gives 26.
  if (text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0) return ReadWhole(text.substr(2), id, 16);
  return ReadWhole(text, id);
}

bool ReadSize(const std::string& text, int& width, int& height) {
  // The first x splits the text, so "640x480x2" leaves "480x2" for the height, which ReadWhole
  // refuses. Width and height are written only after both have passed, which keeps the defaults on
  // a bad size.
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  int w = 0, h = 0;
  if (!ReadWhole(text.substr(0, x), w) || !ReadWhole(text.substr(x + 1), h)) return false;
  if (w < 16 || h < 16 || w > 16384 || h > 16384) return false;
  width = w;
  height = h;
  return true;
}

// What a recording option's value must be, for the message about a bad one.
const char* RecordingValueForm(const std::string& name) {
  if (name == "frames") return "a whole number of frames from 1";
  if (name == "step") return "a number of milliseconds above 0";
  if (name == "seed") return "a whole number from 0 to 4294967295";
  if (name == "capture-every") return "a whole number from 1";
  return "24, 12, off or a start time HH:MM:SS";  // --clock
}

// The settings table's row whose option is `name`, as a flag ("fps", "no-fps") or a number
// ("volume"); kSettingCount when none.
SettingId SettingOption(const std::string& name, bool& negated) {
  // Rows without an option name cannot be set from the command line and are skipped. The "no-"
  // form is tried for flags only, so a number row such as "volume" does not answer to "no-volume".
  // When no row matches, negated is left false.
  for (std::size_t id = 0; id < kSettingCount; ++id) {
    const SettingField& field = kSettingFields[id];
    if (!field.option) continue;
    negated = field.kind == SettingKind::Flag && name == std::string("no-") + field.option;
    if (name == field.option || negated) return static_cast<SettingId>(id);
  }
  return kSettingCount;
}

}  // namespace

NativeOptions ParseNativeOptions(const std::vector<std::string>& args) {
  NativeOptions o;
  auto problem = [&](const std::string& line) { o.problems.push_back(line); };

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const std::string name = OptionName(arg);
    const bool hasValue = i + 1 < args.size();
    // This only looks ahead. The index moves in takeValue, so after a flag such as "--fps" the
    // next argument is still parsed as an option of its own.
    const std::string value = hasValue ? args[i + 1] : std::string();
    // Takes the option's value; reports a missing one.
    auto takeValue = [&]() -> bool {
      if (!hasValue) {
        problem("option " + arg + " needs a value; ignored");
        return false;
      }
      // The value is used up even when it then proves bad, so it is not reported a second time as
      // an unknown option.
      ++i;
      return true;
    };
    // A flag stores 1 or 0 and takes no value. A number must lie within the row's range, both ends
    // included; otherwise the optional stays empty.
    auto setting = [&](SettingId id, bool negated) {
      const SettingField& field = kSettingFields[id];
      if (field.kind == SettingKind::Flag) {
        o.settings[id] = negated ? 0 : 1;
        return;
      }
      if (!takeValue()) return;
      std::int32_t n = 0;
      if (ReadWhole(value, n) && n >= field.optionLow && n <= field.optionHigh) {
        o.settings[id] = n;
      } else {
        problem("option " + arg + " takes a number from " + std::to_string(field.optionLow) + " to " +
                std::to_string(field.optionHigh) + ", not \"" + value + "\"; the default is kept");
      }
    };
    bool negated = false;
    // An argument without a dash has an empty name, skips the table and ends in the unknown-option
    // branch.
    const SettingId settingId = name.empty() ? kSettingCount : SettingOption(name, negated);
    auto recording = [&]() {
      if (!takeValue()) return;
      if (ApplyRecordingOption(name, value, o.recording) == RecordingOptionResult::BadValue)
        problem("option " + arg + " takes " + RecordingValueForm(name) + ", not \"" + value +
                "\"; the default is kept");
    };

    if (name == "window") {
      // Each display option overwrites the one before it, so the last on the command line wins.
      o.display = DisplayTarget::Window;
    } else if (name == "fullscreen") {
      o.display = DisplayTarget::FullScreen;
    } else if (name == "headless") {
      o.display = DisplayTarget::Headless;
    } else if (name == "root") {
      o.display = DisplayTarget::Root;
    } else if (name == "window-id") {
      if (!takeValue()) continue;
      unsigned long id = 0;
      // 0 is X's None and names no window, so it is refused along with unreadable text, and the
      // display chosen so far stays.
      if (ReadWindowId(value, id) && id != 0) {
        o.display = DisplayTarget::WindowId;
        o.windowId = id;
      } else {
        problem("option " + arg + " takes an X window id, not \"" + value + "\"; ignored");
      }
    } else if (name == "size") {
      if (takeValue() && !ReadSize(value, o.width, o.height))
        problem("option " + arg + " takes WIDTHxHEIGHT (16 to 16384), not \"" + value + "\"; the default is kept");
    } else if (name == "log") {
      if (takeValue()) o.logFile = value;
    } else if (name == "help" || name == "h") {
      o.help = true;
    } else if (name == "version") {
      o.version = true;
    } else if (settingId != kSettingCount) {
      setting(settingId, negated);
    } else if (name == "render-scale") {
      if (!takeValue()) continue;
      RenderScaleChoice choice;
      if (ParseRenderScale(value, choice)) {
        o.renderScale = choice;
      } else {
        problem("option " + arg + " takes auto or a scale from 0.5 to 1.0, not \"" + value + "\"; the default is kept");
      }
    } else if (name == "clock" && hasValue && value.find(':') != std::string::npos) {
      // This branch has to come before the plain clock one: "12:00:00" holds a colon and sets the
      // recording's start, while "12" falls through and picks the twelve-hour display.
      recording();  // a start time: the recording's clock
    } else if (name == "clock") {
      if (!takeValue()) continue;
      if (value == "24") {
        o.clock = ClockChoice::TwentyFourHour;
      } else if (value == "12") {
        o.clock = ClockChoice::TwelveHour;
      } else if (value == "off") {
        o.clock = ClockChoice::Off;
      } else {
        problem("option " + arg + " takes 24, 12, off or a start time HH:MM:SS, not \"" + value +
                "\"; the default is kept");
      }
    } else if (name == "frames" || name == "step" || name == "seed" || name == "capture" || name == "capture-every" ||
               name == "skip-passes") {
      recording();
    } else if (name == "timing") {
      o.recording.reportTiming = true;
    } else if (name == "pass-counts") {
      o.passCounts = true;
    } else {
      problem("unknown option \"" + arg + "\"; ignored");
    }
  }
  return o;
}

void ApplyOptions(const NativeOptions& options, SaverSettings& settings) {
  if (options.clock) {
    // Off clears showTime and leaves clock24h at its default; 24 and 12 turn the time on and set
    // the form as well.
    settings.showTime = *options.clock != ClockChoice::Off;
    if (*options.clock != ClockChoice::Off) settings.clock24h = *options.clock == ClockChoice::TwentyFourHour;
  }
  // Choices are applied in the table's row order, whatever their order on the command line.
  for (std::size_t id = 0; id < kSettingCount; ++id) {
    const std::optional<std::int32_t>& choice = options.settings[id];
    if (!choice) continue;
    if (id == kMusicVolume && *choice == 0) {
      settings.music = 0;  // the volume stays what the music would come back at
      continue;
    }
    SetSetting(settings, static_cast<SettingId>(id), *choice);
  }
}

const char* NativeUsage() {
  return "usage: skarnvale [options]\n"
         "display:    --window (default) | --fullscreen | --headless | --root | --window-id ID\n"
         "            --size WIDTHxHEIGHT (window and headless, default 1024x768)\n"
         "settings:   --clock 24|12|off  --fps | --no-fps  --advanced-lighting | --no-advanced-lighting\n"
         "            --music | --no-music  --volume 0-100  --gamma 10-200  --render-scale auto|0.5..1.0\n"
         "recordings: --frames N  --step MS  --seed N  --clock HH:MM:SS  --capture DIR\n"
         "            --capture-every K  --timing\n"
         "diagnostics: --log FILE (the run's checkpoints)  --pass-counts (the GPU's counts per drawing pass)\n"
         "            --skip-passes LIST (leave these drawing passes out: sky,scenery,...)\n"
         "other:      --help  --version\n"
         "Escape or closing the window ends it; so do SIGTERM, SIGINT and SIGHUP.\n";
}

}  // namespace skv
