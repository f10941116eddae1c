/*
 * Checks command lines at two depths: what ParseNativeOptions alone stores in NativeOptions, and
 * what settings result once ApplyOptions lays those options over the embedded defaults. Most tests
 * walk a table of command lines and print the line with a failed check, which names the case. For
 * the settings and recording options, a refused value has to show twice: as an entry in problems,
 * and as a result equal to the one without that option.
 */
#include "host/linux/native_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "host/linux/embedded_content.h"
#include "host/linux/native_saver.h"

namespace skv {

namespace {

// Splits at white space only and knows no quotes, so an argument containing a blank has to be
// passed to the parser as a list instead. An empty line gives no words, which stands for a start
// without arguments.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The settings a command line gives, over the shipped defaults.
struct Applied {
  SaverSettings settings;
};

// Loads the defaults anew on each call, so nothing one case changes reaches the next. The content
// is registered here too, which lets each test run alone; the registration therefore has to bear
// being repeated within one process.
Applied Apply(const NativeOptions& o) {
  RegisterEmbeddedContent();
  const DefaultSettings defaults = LoadProgramDefaults();
  Applied a{defaults.settings};
  ApplyOptions(o, a.settings);
  return a;
}

TEST(NativeOptionsTest, DisplayTargets) {
  struct Case {
    const char* line;
    DisplayTarget display;
    unsigned long windowId;
  };
  // A window id outlives a later --window, so code must look at display before it uses windowId.
  // An id of 0 has to be refused here because SdlDisplay takes 0 to mean the screen's root window.
  const Case cases[] = {
      {"", DisplayTarget::Window, 0},
      {"--window", DisplayTarget::Window, 0},
      {"--fullscreen", DisplayTarget::FullScreen, 0},
      {"--headless", DisplayTarget::Headless, 0},
      {"-root", DisplayTarget::Root, 0},
      {"--root", DisplayTarget::Root, 0},
      {"-window-id 0x2a00007", DisplayTarget::WindowId, 0x2a00007},
      {"--window-id 1234", DisplayTarget::WindowId, 1234},
      {"--window-id 1234 --window", DisplayTarget::Window, 1234},  // the last choice wins
      {"--window-id nonsense", DisplayTarget::Window, 0},
      {"--window-id 0", DisplayTarget::Window, 0},
      {"--window-id", DisplayTarget::Window, 0},
  };
  for (const Case& c : cases) {
    const NativeOptions o = ParseNativeOptions(Words(c.line));
    EXPECT_EQ(o.display, c.display) << c.line;
    EXPECT_EQ(o.windowId, c.windowId) << c.line;
  }
}

// Every settings flag in both spellings, and bad values: a message and the default kept.
TEST(NativeOptionsTest, SettingsFlagsOverTheDefaults) {
  // The baseline: refused values below are compared with this whole struct, so a bad option that
  // disturbs some other setting fails as well.
  const Applied d = Apply(ParseNativeOptions({}));
  // The shipped defaults text: clock on in 24 hours, no frame counter, music at 75, gamma 100.
  EXPECT_EQ(d.settings.showTime, 1);
  EXPECT_EQ(d.settings.clock24h, 1);
  EXPECT_EQ(d.settings.showFps, 0);
  EXPECT_EQ(d.settings.music, 1);
  EXPECT_EQ(d.settings.musicVolume, 75);
  EXPECT_EQ(d.settings.gamma, 100);
  EXPECT_EQ(d.settings.useAdvLight, 1);

  struct Case {
    const char* line;
    // A std::function rather than a plain function pointer, because the cases for refused values
    // capture the baseline by reference.
    std::function<bool(const Applied&)> holds;
    bool complains;
  };
  // Limits are tested from both sides: volume 100 passes and 101 does not, gamma 10 and 200 pass,
  // 9 and 201 do not. Volume 0 is valid and switches the music off. The twenty-digit gamma exceeds
  // 64 bits, so it must not wrap round into the accepted range.
  const Case cases[] = {
      {"--clock 12", [](const Applied& a) { return a.settings.showTime == 1 && a.settings.clock24h == 0; }, false},
      {"-clock 24", [](const Applied& a) { return a.settings.showTime == 1 && a.settings.clock24h == 1; }, false},
      {"--clock off", [](const Applied& a) { return a.settings.showTime == 0; }, false},
      {"--clock 13", [&](const Applied& a) { return a.settings == d.settings; }, true},
      {"--clock", [&](const Applied& a) { return a.settings == d.settings; }, true},
      {"-fps", [](const Applied& a) { return a.settings.showFps == 1; }, false},
      {"--fps --no-fps", [](const Applied& a) { return a.settings.showFps == 0; }, false},
      {"--no-advanced-lighting", [](const Applied& a) { return a.settings.useAdvLight == 0; }, false},
      {"--no-music", [](const Applied& a) { return a.settings.music == 0; }, false},
      {"--volume 30", [](const Applied& a) { return a.settings.musicVolume == 30 && a.settings.music == 1; }, false},
      {"--volume 0", [](const Applied& a) { return a.settings.music == 0; }, false},
      {"--volume 100", [](const Applied& a) { return a.settings.musicVolume == 100; }, false},
      {"--volume 101", [&](const Applied& a) { return a.settings == d.settings; }, true},
      {"--volume -1", [&](const Applied& a) { return a.settings == d.settings; }, true},
      {"--volume 5x", [&](const Applied& a) { return a.settings == d.settings; }, true},
      {"--gamma 10", [](const Applied& a) { return a.settings.gamma == 10; }, false},
      {"-gamma 200", [](const Applied& a) { return a.settings.gamma == 200; }, false},
      {"--gamma 9", [&](const Applied& a) { return a.settings == d.settings; }, true},
      {"--gamma 201", [&](const Applied& a) { return a.settings == d.settings; }, true},
      {"--gamma 99999999999999999999", [&](const Applied& a) { return a.settings == d.settings; }, true},
      {"--size 10x10", [&](const Applied& a) { return a.settings == d.settings; }, true},
      {"--bogus", [&](const Applied& a) { return a.settings == d.settings; }, true},
  };
  for (const Case& c : cases) {
    const NativeOptions o = ParseNativeOptions(Words(c.line));
    EXPECT_TRUE(c.holds(Apply(o))) << c.line;
    // Checked in both directions: a valid line that produces a message fails just like a bad one
    // that stays silent.
    EXPECT_EQ(!o.problems.empty(), c.complains) << c.line;
  }
}

TEST(NativeOptionsTest, RecordingOptionsAsInTheWindowsBuild) {
  // Given as a list because the capture folder contains a blank. The two --clock values go to
  // different fields, so the later "off" does not replace the start time.
  const NativeOptions o = ParseNativeOptions({"--headless", "--frames", "12", "--step", "40", "--seed", "7", "--clock",
                                              "12:00:00", "--capture", "/tmp/a folder", "--capture-every", "3",
                                              "--timing", "--clock", "off", "--size", "320x240"});
  EXPECT_TRUE(o.problems.empty());
  EXPECT_EQ(o.recording.frameLimit, 12u);
  EXPECT_FLOAT_EQ(o.recording.stepMs, 40.0f);
  EXPECT_EQ(o.recording.seed, 7u);
  EXPECT_TRUE(o.recording.hasClock);
  // The start time is kept as seconds since midnight: 12:00:00 becomes 43200.
  EXPECT_EQ(o.recording.clockStartSeconds, 12u * 3600);
  EXPECT_EQ(o.recording.captureDir, "/tmp/a folder");
  EXPECT_EQ(o.recording.captureEvery, 3u);
  EXPECT_TRUE(o.recording.reportTiming);
  EXPECT_EQ(o.clock, ClockChoice::Off);  // the setting and the recording's start time side by side
  EXPECT_EQ(o.width, 320);
  EXPECT_EQ(o.height, 240);
  EXPECT_FALSE(o.passCounts);

  // The frame-cost benchmark's switches.
  const NativeOptions cost = ParseNativeOptions(Words("--headless --skip-passes sky,overlay --pass-counts"));
  EXPECT_TRUE(cost.problems.empty());
  // The pass names stay one string, comma included.
  EXPECT_EQ(cost.recording.skipPasses, "sky,overlay");
  EXPECT_TRUE(cost.passCounts);
}

// A recording option with a bad value: a message, and the recording as if it were not given.
TEST(NativeOptionsTest, RecordingOptionsRefuseBadValues) {
  // The second value ends in the letter O, so a number must be read to its last character.
  // 4294967296 is 2^32, one more than 32 bits hold. The last two lines lack their value
  // altogether.
  const char* lines[] = {"--frames abc",     "--frames 1O",       "--frames 0",        "--frames -5",
                         "--step -3",        "--step 0",          "--step 4ms",        "--seed x",
                         "--seed -1",        "--seed 4294967296", "--capture-every 0", "--capture-every 2.5",
                         "--clock 25:00:00", "--clock 12:60:00",  "--clock 1:2:3",     "--frames",
                         "--capture"};
  for (const char* line : lines) {
    const NativeOptions o = ParseNativeOptions(Words(line));
    // Exactly one message: the refused value must not be reported a second time as an unknown
    // argument of its own.
    EXPECT_EQ(o.problems.size(), 1u) << line;
    EXPECT_TRUE(o.recording == RecordingOptions{}) << line;
    // The clock setting lies outside RecordingOptions, so the comparison above would miss a bad
    // start time that ended up there.
    EXPECT_FALSE(o.clock.has_value()) << line;
  }
}

}  // namespace

}  // namespace skv
