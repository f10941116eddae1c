// Options for reproducible runs and recordings, given after the mode switch:
//   --frames N         end cleanly (through Shutdown) after N presented frames
//   --step MS          hand every frame this many milliseconds instead of the measured time; the
//                      frame counter then shows the recorded rate, 1000 / MS, so frames repeat
//   --seed N           the scene's random seed instead of the current time
//   --clock HH:MM:SS   the overlay clock starts here and advances with scene time
//   --capture DIR      write the back buffer as PNG into DIR before it is presented
//   --capture-every K  capture only every K-th frame (default 1)
//   --timing           print start-up and frame times on standard output at the end (benchmarks)
//   --skip-passes LIST leave these drawing passes out ("sky,particles"; names in
//                      scene/render_passes.h): the frame-cost benchmark's per-pass measurement
// Unknown words (such as the window handle of /p 1234) are skipped; an option whose value does not
// read cleanly is ignored, so a bad recording option never changes how the saver itself runs.
#pragma once
#include <cstdint>
#include <string>

namespace skv {

struct RecordingOptions {
  std::uint32_t frameLimit = 0;  // 0 = run until input ends the saver
  bool hasStep = false;
  float stepMs = 0.0f;
  bool hasSeed = false;
  std::uint32_t seed = 0;
  bool hasClock = false;
  std::uint32_t clockStartSeconds = 0;  // seconds after midnight
  std::string captureDir;               // empty = no capture
  std::uint32_t captureEvery = 1;
  bool reportTiming = false;
  std::string skipPasses;  // as given; the scene reads the names

  // True when the frame with this 1-based number is to be captured.
  bool CaptureDue(std::uint64_t frameNumber) const {
    return !captureDir.empty() && frameNumber > 0 && frameNumber % captureEvery == 0;
  }
  bool operator==(const RecordingOptions&) const = default;
};

// Reads the options from the text that follows the mode switch letter.
RecordingOptions ParseRecordingOptions(const char* text);

enum class RecordingOptionResult { Applied, BadValue, NotRecording };
// One option (its name without dashes, such as "frames") with its value: Applied when the value
// reads cleanly, BadValue (nothing changed) when it does not, NotRecording for any other name.
// "timing" takes no value and is not read here.
RecordingOptionResult ApplyRecordingOption(const std::string& name, const std::string& value, RecordingOptions& o);

// The frame rate a recording with a fixed step shows: 1000 / stepMs, rounded; 0 for no step.
std::uint32_t RecordedFrameRate(float stepMs);

// The overlay clock text "HH:MM:SS" for a start time (seconds after midnight) advanced by the
// scene time in milliseconds; wraps at midnight.
std::string ClockTextAt(std::uint32_t startSeconds, double sceneMs);

}  // namespace skv
