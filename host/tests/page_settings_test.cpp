// The web page's address query: each setting and recording option read, percent-decoding, and a
// bad value or unknown name reported and left at the default.
#include "host/page_settings.h"

#include <gtest/gtest.h>

namespace skv {

namespace {

// The query keeps its leading question mark, as a browser hands it over. The clock, music and
// lighting flags are set beforehand, three of them opposite to the result, so a setting that is
// parsed but not applied fails here.
TEST(PageSettingsTest, EverySettingIsReadAndApplied) {
  const PageSettings page = ParsePageSettings("?clock=12&volume=40&gamma=120&advanced=0&fps=1&seed=7&step=40&frames=5");
  EXPECT_TRUE(page.problems.empty());
  SaverSettings settings;
  settings.showTime = 0;
  settings.clock24h = 1;
  settings.music = 1;
  settings.useAdvLight = 1;
  ApplyPageSettings(page, settings);
  EXPECT_EQ(settings.showTime, 1);
  EXPECT_EQ(settings.clock24h, 0);
  EXPECT_EQ(settings.musicVolume, 40);
  // A volume above zero leaves the music flag as it was; only zero switches it off.
  EXPECT_EQ(settings.music, 1);
  EXPECT_EQ(settings.gamma, 120);
  EXPECT_EQ(settings.showFps, 1);
  EXPECT_EQ(settings.useAdvLight, 0);
  EXPECT_TRUE(page.recording.hasSeed);
  EXPECT_EQ(page.recording.seed, 7u);
  EXPECT_TRUE(page.recording.hasStep);
  EXPECT_EQ(page.recording.stepMs, 40.0f);
  EXPECT_EQ(page.recording.frameLimit, 5u);
}

TEST(PageSettingsTest, ClockChoicesAndStartTime) {
  // An empty optional never equals false, so this also proves that the choice was stored and not
  // just left unset.
  EXPECT_EQ(ParsePageSettings("clock=off").showTime, false);
  EXPECT_EQ(ParsePageSettings("clock=24").clock24h, true);
  // A start time, its colons escaped as a browser sends them.
  const PageSettings page = ParsePageSettings("clock=21%3A15%3A00");
  EXPECT_TRUE(page.problems.empty());
  EXPECT_TRUE(page.recording.hasClock);
  // 21 * 3600 + 15 * 60 is 76500 seconds after midnight.
  EXPECT_EQ(page.recording.clockStartSeconds, 21u * 3600 + 15 * 60);
  // A start time belongs to the recording options and makes no choice about showing the clock.
  EXPECT_FALSE(page.showTime.has_value());
}

TEST(PageSettingsTest, VolumeZeroTurnsTheMusicOff) {
  SaverSettings settings;
  settings.music = 1;
  settings.musicVolume = 75;
  ApplyPageSettings(ParsePageSettings("volume=0"), settings);
  EXPECT_EQ(settings.music, 0);
  // Muting changes the flag alone, so the stored level of 75 survives.
  EXPECT_EQ(settings.musicVolume, 75);
}

TEST(PageSettingsTest, BadValuesAndUnknownNamesFallBackWithAMessage) {
  // Each query holds one fault, so exactly one message is due. 13 is neither a clock choice nor a
  // time, and an empty volume counts as a bad value, not as zero.
  const char* const queries[] = {
      "volume=101", "volume=-1",      "volume=loud", "gamma=9", "gamma=201", "advanced=yes", "fps=2",
      "clock=13",   "clock=25:00:00", "seed=-3",     "step=0",  "frames=0",  "colour=red",   "volume=",
  };
  for (const char* query : queries) {
    SCOPED_TRACE(query);
    const PageSettings page = ParsePageSettings(query);
    ASSERT_EQ(page.problems.size(), 1u);
    SaverSettings settings;
    settings.musicVolume = 75;
    settings.gamma = 100;
    settings.showTime = 1;
    settings.clock24h = 1;
    settings.showFps = 0;
    settings.useAdvLight = 1;
    ApplyPageSettings(page, settings);
    EXPECT_EQ(settings.musicVolume, 75);
    EXPECT_EQ(settings.gamma, 100);
    EXPECT_EQ(settings.showTime, 1);
    EXPECT_EQ(settings.clock24h, 1);
    EXPECT_EQ(settings.showFps, 0);
    EXPECT_EQ(settings.useAdvLight, 1);
    // Bad recording values must leave the whole option set equal to a default one, not just the
    // field they name.
    EXPECT_EQ(page.recording, RecordingOptions{});
  }
}

TEST(PageSettingsTest, EmptyPairsAndStrayPercentSignsAreHarmless) {
  // The gaps between ampersands are skipped without a message.
  const PageSettings page = ParsePageSettings("?&&gamma=150&&");
  EXPECT_TRUE(page.problems.empty());
  EXPECT_EQ(page.gamma, 150);
  const PageSettings stray = ParsePageSettings("gamma=1%");
  ASSERT_EQ(stray.problems.size(), 1u);
  // A percent sign with no hex digits after it stays as text, so the message quotes 1% as typed.
  EXPECT_NE(stray.problems[0].find("\"1%\""), std::string::npos);
}

}  // namespace

}  // namespace skv
