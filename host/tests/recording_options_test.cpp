/*
 * Checks how the command line's recording options are read and what they then control.
 * ParseCommandLine takes the mode switch off first, and the text it leaves goes to
 * ParseRecordingOptions. The values read there decide which frames are captured, while the start
 * time and step feed the helpers for the clock text and the shown frame rate.
 */
#include "host/recording_options.h"

#include <gtest/gtest.h>

#include "host/command_line.h"

namespace skv {

namespace {

TEST(RecordingOptionsTest, NoOptionsMeansAnOrdinaryRun) {
  // Plain words and a bare window number are no options, so they pass without effect.
  for (const char* text : {"", " ", "1234", ":4660 extra words"}) {
    const RecordingOptions o = ParseRecordingOptions(text);
    EXPECT_EQ(o.frameLimit, 0u) << text;
    EXPECT_FALSE(o.hasStep);
    EXPECT_FALSE(o.hasSeed);
    EXPECT_FALSE(o.hasClock);
    EXPECT_TRUE(o.captureDir.empty());
    EXPECT_EQ(o.captureEvery, 1u);
    EXPECT_FALSE(o.reportTiming);
  }
  // A null text reads like an empty one.
  EXPECT_EQ(ParseRecordingOptions(nullptr).frameLimit, 0u);
}

TEST(RecordingOptionsTest, EveryOptionIsRead) {
  const RecordingOptions o = ParseRecordingOptions(
      " --frames 300 --step 33.5 --seed 42 --clock 21:15:00 --capture Z:/tmp/frames --capture-every 40 --timing "
      "--skip-passes sky,army");
  EXPECT_EQ(o.frameLimit, 300u);
  EXPECT_TRUE(o.hasStep);
  EXPECT_FLOAT_EQ(o.stepMs, 33.5f);
  EXPECT_TRUE(o.hasSeed);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_TRUE(o.hasClock);
  EXPECT_EQ(o.clockStartSeconds, 21u * 3600 + 15 * 60);
  EXPECT_EQ(o.captureDir, "Z:/tmp/frames");
  EXPECT_EQ(o.captureEvery, 40u);
  EXPECT_TRUE(o.reportTiming);
  EXPECT_EQ(o.skipPasses, "sky,army");
}

TEST(RecordingOptionsTest, FollowTheModeSwitchWithoutChangingIt) {
  // The quoted program path contains a space, so the mode is found only if the quotes are
  // respected.
  const ParsedCommandLine p = ParseCommandLine("\"C:\\a b\\skarnvale.scr\" /p 4660 --frames 5");
  EXPECT_EQ(p.mode, RunMode::Preview);
  EXPECT_EQ(p.parentWindow, 4660u);
  EXPECT_EQ(ParseRecordingOptions(p.rest).frameLimit, 5u);

  const ParsedCommandLine s = ParseCommandLine("skarnvale.scr /s --capture \"C:\\My Frames\" --frames 2");
  EXPECT_EQ(s.mode, RunMode::FullScreen);
  const RecordingOptions o = ParseRecordingOptions(s.rest);
  // Quotes keep a folder with a space in one piece and are not part of the value.
  EXPECT_EQ(o.captureDir, "C:\\My Frames");
  EXPECT_EQ(o.frameLimit, 2u);
}

TEST(RecordingOptionsTest, BadValuesAreIgnored) {
  struct Case {
    const char* text;
  };
  // Zero, negative, trailing letters and numbers too large for 32 bits are all refused rather than
  // cut short. The clock needs two-digit hours, so 7:05:00 fails, and 24:00:00 is past the last
  // hour.
  const Case cases[] = {
      {"--frames 0"},       {"--frames -3"},     {"--frames 12x"},     {"--frames 99999999999"},
      {"--step 0"},         {"--step -5"},       {"--step nan"},       {"--seed x"},
      {"--clock 24:00:00"}, {"--clock 7:05:00"}, {"--clock 12:60:00"}, {"--capture-every 0"},
      {"--frames"},         {"--capture"},
  };
  for (const Case& c : cases) {
    // All fields are checked for each text, so a refused value may not disturb another option
    // either.
    const RecordingOptions o = ParseRecordingOptions(c.text);
    EXPECT_EQ(o.frameLimit, 0u) << c.text;
    EXPECT_FALSE(o.hasStep) << c.text;
    EXPECT_FALSE(o.hasSeed) << c.text;
    EXPECT_FALSE(o.hasClock) << c.text;
    EXPECT_TRUE(o.captureDir.empty()) << c.text;
    EXPECT_EQ(o.captureEvery, 1u) << c.text;
  }
}

TEST(RecordingOptionsTest, AMissingValueDoesNotSwallowTheNextOption) {
  // The word after --capture is itself an option, so the folder stays empty and --frames still
  // gets its 7.
  const RecordingOptions o = ParseRecordingOptions("--capture --frames 7");
  EXPECT_TRUE(o.captureDir.empty());
  EXPECT_EQ(o.frameLimit, 7u);
}

TEST(RecordingOptionsTest, CaptureEveryKthFrameCountingFromOne) {
  RecordingOptions o = ParseRecordingOptions("--capture out --capture-every 10");
  // Zero is a multiple of 10 too, but frames count from one, so it must be ruled out separately.
  EXPECT_FALSE(o.CaptureDue(0));
  EXPECT_FALSE(o.CaptureDue(1));
  EXPECT_FALSE(o.CaptureDue(9));
  EXPECT_TRUE(o.CaptureDue(10));
  EXPECT_TRUE(o.CaptureDue(30));
  // Without a folder no frame is due, whatever the interval.
  o.captureDir.clear();
  EXPECT_FALSE(o.CaptureDue(10));
}

TEST(RecordingOptionsTest, ClockAdvancesWithSceneTimeAndWrapsAtMidnight) {
  struct Case {
    std::uint32_t start;
    double sceneMs;
    const char* text;
  };
  // Scene time is cut down to whole seconds, so 999 ms adds nothing. 23:59:59 plus 1500 ms reaches
  // 86400 seconds and wraps to zero; noon plus 25 hours is hour 37, shown as 13.
  const Case cases[] = {
      {0, 0.0, "00:00:00"},
      {9 * 3600 + 5 * 60, 999.0, "09:05:00"},
      {9 * 3600 + 5 * 60, 1000.0, "09:05:01"},
      {23 * 3600 + 59 * 60 + 59, 1500.0, "00:00:00"},
      {12 * 3600, 3600.0 * 1000 * 25, "13:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(ClockTextAt(c.start, c.sceneMs), c.text);
}

TEST(RecordingOptionsTest, FixedStepShowsItsOwnFrameRate) {
  EXPECT_EQ(RecordedFrameRate(40.0f), 25u);
  // 1000 / 30 is 33.3, which is cut to 33.
  EXPECT_EQ(RecordedFrameRate(30.0f), 33u);
  EXPECT_EQ(RecordedFrameRate(0.5f), 2000u);
  // A step of zero or less has no rate, so the result is 0 instead of a division by it.
  EXPECT_EQ(RecordedFrameRate(0.0f), 0u);
  EXPECT_EQ(RecordedFrameRate(-5.0f), 0u);
}

}  // namespace

}  // namespace skv
