/*
 * Turns a web address's query into a PageSettings and lays that over the saver's settings.
 * ParsePageSettings cuts the query at '&', decodes each name and value, and checks the value by
 * its name; recording options go through ApplyRecordingOption, so they follow the same rules as on
 * the command line. Choices stay empty optionals until a good value arrives, which is how
 * ApplyPageSettings knows what to leave alone. When a name is repeated, a later good value
 * replaces the earlier one.
 */
#include "host/page_settings.h"

#include <charconv>

namespace skv {

namespace {

// The value 0 to 15, or -1 for any other character, which Decode tests for before combining two
// digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// '+' is a space and %XX a byte; a '%' without two hex digits stays as it is.
std::string Decode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      // "%3A" gives 3 * 16 + 10 = 58, a ':', so an encoded start time still reads as one.
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The whole text must be the number: "50x" stops short of the end and "" is refused. A number too
// large for int fails through `ec`.
bool ReadInt(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

PageSettings ParsePageSettings(const std::string& query) {
  PageSettings page;
  std::size_t start = !query.empty() && query[0] == '?' ? 1 : 0;
  while (start < query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string pair = query.substr(start, end - start);
    // After the last pair this is past the query's size, which ends the loop.
    start = end + 1;
    if (pair.empty()) continue;
    const std::size_t eq = pair.find('=');
    // Splitting comes before decoding, so an encoded '&' or '=' stays part of its name or value.
    // Without an '=' the whole pair is the name and the value is empty.
    const std::string name = Decode(pair.substr(0, eq));
    const std::string value = eq == std::string::npos ? std::string() : Decode(pair.substr(eq + 1));
    auto bad = [&](const std::string& form) {
      page.problems.push_back("setting " + name + " takes " + form + ", not \"" + value + "\"; the default is kept");
    };
    auto ranged = [&](std::optional<int>& target, int low, int high) {
      int n = 0;
      if (ReadInt(value, n) && n >= low && n <= high)
        target = n;
      else
        bad("a number from " + std::to_string(low) + " to " + std::to_string(high));
    };
    auto flag = [&](std::optional<bool>& target) {
      if (value == "1" || value == "0")
        target = value == "1";
      else
        bad("1 or 0");
    };
    auto recording = [&](const std::string& optionName, const char* form) {
      if (ApplyRecordingOption(optionName, value, page.recording) != RecordingOptionResult::Applied) bad(form);
    };

    if (name == "clock") {
      if (value == "24" || value == "12") {
        // Choosing a format also shows the clock, so a later clock=12 undoes an earlier clock=off.
        page.showTime = true;
        page.clock24h = value == "24";
      } else if (value == "off") {
        page.showTime = false;
      } else if (value.find(':') != std::string::npos) {
        // A start time goes only to the recording options; showTime and clock24h stay as they
        // were.
        recording("clock", "24, 12, off or a start time HH:MM:SS");
      } else {
        bad("24, 12, off or a start time HH:MM:SS");
      }
    } else if (name == "volume") {
      ranged(page.volume, 0, 100);
    } else if (name == "gamma") {
      ranged(page.gamma, 10, 200);
    } else if (name == "advanced") {
      flag(page.useAdvLight);
    } else if (name == "fps") {
      flag(page.showFps);
    } else if (name == "music") {
      flag(page.music);
    } else if (name == "seed") {
      recording("seed", "a whole number from 0 to 4294967295");
    } else if (name == "step") {
      recording("step", "a number of milliseconds above 0");
    } else if (name == "frames") {
      recording("frames", "a whole number of frames from 1");
    } else {
      page.problems.push_back("unknown setting \"" + name + "\"; ignored");
    }
  }
  return page;
}

void ApplyPageSettings(const PageSettings& page, SaverSettings& settings) {
  if (page.showTime) settings.showTime = *page.showTime;
  if (page.clock24h) settings.clock24h = *page.clock24h;
  if (page.showFps) settings.showFps = *page.showFps;
  if (page.useAdvLight) settings.useAdvLight = *page.useAdvLight;
  if (page.music) settings.music = *page.music;
  // Handled after `music`, so volume=0 wins over music=1. A volume above 0 sets the level but does
  // not switch the music on.
  if (page.volume) {
    if (*page.volume == 0)
      settings.music = 0;
    else
      settings.musicVolume = *page.volume;
  }
  // The parser admits only 10 to 200, so the cast to eight bits loses nothing.
  if (page.gamma) settings.gamma = static_cast<std::uint8_t>(*page.gamma);
}

}  // namespace skv
