/*
 * Reads the recording options and derives the frame rate and clock text that a recording shows.
 * ParseRecordingOptions splits the command text into words and passes each name and value to
 * ApplyRecordingOption, which the web page's settings also call. That function checks the value
 * with one of the strict readers and stores it only if the whole word is good, so a rejected value
 * leaves the earlier one in place.
 */
#include "host/recording_options.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace skv {

namespace {

// Splits on blanks and tabs; a word may be double-quoted to keep blanks (a capture folder such as
// "C:\My Frames").
std::vector<std::string> SplitWords(const char* text) {
  std::vector<std::string> words;
  const char* p = text;
  while (*p) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) break;
    std::string word;
    if (*p == '"') {
      ++p;
      while (*p && *p != '"') word += *p++;
      // A missing closing quote lets the word run to the end of the text. An empty pair of quotes
      // still gives an empty word.
      if (*p) ++p;
    } else {
      while (*p && *p != ' ' && *p != '\t') word += *p++;
    }
    words.push_back(word);
  }
  return words;
}

// The first character must be a digit because strtoull would also take leading blanks and signs,
// and would wrap "-1" to a huge number. 4294967295 is accepted and 4294967296 is not.
bool ReadUnsigned(const std::string& word, std::uint32_t& out) {
  if (word.empty() || word[0] < '0' || word[0] > '9') return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(word.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v > 0xFFFFFFFFull) return false;
  out = static_cast<std::uint32_t>(v);
  return true;
}

bool ReadPositiveNumber(const std::string& word, float& out) {
  if (word.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(word.c_str(), &end);
  // Rejects trailing characters, "inf" and "nan", which strtod itself reads, as well as anything
  // above ten million.
  if (*end != '\0' || !std::isfinite(v) || v <= 0.0 || v > 1e7) return false;
  out = static_cast<float>(v);
  return true;
}

bool ReadClock(const std::string& word, std::uint32_t& seconds) {
  unsigned h = 0, m = 0, s = 0;
  char tail = 0;
  // The extra %c catches leftover characters: a fourth conversion makes the count differ from 3.
  // "12:30:00" gives 45000 seconds.
  if (word.size() != 8 || std::sscanf(word.c_str(), "%2u:%2u:%2u%c", &h, &m, &s, &tail) != 3) return false;
  if (h > 23 || m > 59 || s > 59) return false;
  seconds = h * 3600 + m * 60 + s;
  return true;
}

}  // namespace

RecordingOptionResult ApplyRecordingOption(const std::string& name, const std::string& value, RecordingOptions& o) {
  std::uint32_t u = 0;
  float step = 0.0f;
  bool good = true;
  if (name == "frames") {
    // Zero is refused because a frameLimit of 0 means no limit.
    good = ReadUnsigned(value, u) && u > 0;
    if (good) o.frameLimit = u;
  } else if (name == "step") {
    good = ReadPositiveNumber(value, step);
    if (good) {
      o.hasStep = true;
      o.stepMs = step;
    }
  } else if (name == "seed") {
    good = ReadUnsigned(value, u);
    if (good) {
      o.hasSeed = true;
      o.seed = u;
    }
  } else if (name == "clock") {
    good = ReadClock(value, u);
    if (good) {
      o.hasClock = true;
      o.clockStartSeconds = u;
    }
  } else if (name == "capture") {
    o.captureDir = value;
  } else if (name == "skip-passes") {
    o.skipPasses = value;
  } else if (name == "capture-every") {
    // Zero must not get in: CaptureDue takes the frame number modulo this value.
    good = ReadUnsigned(value, u) && u > 0;
    if (good) o.captureEvery = u;
  } else {
    return RecordingOptionResult::NotRecording;
  }
  return good ? RecordingOptionResult::Applied : RecordingOptionResult::BadValue;
}

RecordingOptions ParseRecordingOptions(const char* text) {
  RecordingOptions o;
  if (text == nullptr) return o;
  const std::vector<std::string> words = SplitWords(text);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& name = words[i];
    if (name.rfind("--", 0) != 0) continue;
    // Handled before the search for a value, so it also works as the last word.
    if (name == "--timing") {
      o.reportTiming = true;
      continue;
    }
    if (i + 1 >= words.size()) break;
    const std::string& value = words[i + 1];
    if (value.rfind("--", 0) == 0) continue;  // the value is missing: the next word is an option
    if (ApplyRecordingOption(name.substr(2), value, o) != RecordingOptionResult::NotRecording) ++i;
  }
  return o;
}

std::uint32_t RecordedFrameRate(float stepMs) {
  // Written as a negation so that NaN also gives 0. A step of 40 ms gives 25, and 16.7 ms gives
  // 59.88, rounded to 60.
  if (!(stepMs > 0.0f)) return 0;
  return static_cast<std::uint32_t>(std::lround(1000.0 / static_cast<double>(stepMs)));
}

std::string ClockTextAt(std::uint32_t startSeconds, double sceneMs) {
  // Part seconds are dropped. From 23:59:30 (86370) a scene time of 45000 ms gives 86415, which
  // wraps to 15, or "00:00:15".
  const std::uint64_t advanced = sceneMs > 0.0 ? static_cast<std::uint64_t>(sceneMs / 1000.0) : 0;
  const std::uint64_t t = (startSeconds + advanced) % 86400u;
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", static_cast<unsigned>(t / 3600),
                static_cast<unsigned>(t / 60 % 60), static_cast<unsigned>(t % 60));
  return text;
}

}  // namespace skv
