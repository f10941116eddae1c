/*
 * Feeds literal byte strings to the defaults parser and checks the pairs it stores, the lookups on
 * them and the record built from them. Parse hooks Record into the table's reporter, so a test can
 * assert on the pairs and on the messages in gMessages. That list is shared by the whole file, and
 * SetUp empties it before each test.
 */
#include "settings/defaults_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/reporter.h"

namespace skv {

namespace {

std::vector<std::string> gMessages;

// Caption and text are joined by a bar, so a test can check the caption by prefix alone.
void Record(const char* text, const char* caption, MessageIcon) {
  gMessages.push_back(std::string(caption) + "|" + text);
}

class DefaultsTextTest : public ::testing::Test {
 protected:
  void SetUp() override { gMessages.clear(); }

  // The hook goes in before loading because the parser itself reports bad lines. It stays in the
  // returned table, so later lookups on that table are recorded too.
  DefaultsTable Parse(const std::string& text) {
    DefaultsTable table;
    table.reporter.message = Record;
    LoadDefaultsText({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, table);
    return table;
  }
};

TEST_F(DefaultsTextTest, CleansLinesAsTheShippedLayoutNeeds) {
  const DefaultsTable t = Parse(
      "; Overlay\r\n"
      "ShowFPS\t\t= false;\r\n"
      "MusicVolume\t= 75;\r\n"
      "\r\n"
      "  Na\xe9me = a b\t=c ; trailing\r\n"
      "LF\nJoined = 1;\r\n"
      "main_web_site_url = https://example.org/a=b;");
  // Seven lines give five pairs: the comment line and the empty line store nothing.
  ASSERT_EQ(t.count, 5u);
  EXPECT_EQ(t.pairs[0].key, "ShowFPS");
  EXPECT_EQ(t.pairs[0].value, "false");
  EXPECT_EQ(t.pairs[1].key, "MusicVolume");
  EXPECT_EQ(t.pairs[1].value, "75");
  // Bytes of 128 and above go with the blanks; further '=' stay in the value.
  EXPECT_EQ(t.pairs[2].key, "Name");
  EXPECT_EQ(t.pairs[2].value, "ab=c");
  // A line feed alone does not end a line.
  EXPECT_EQ(t.pairs[3].key, "LFJoined");
  // The last line has no line end and is still stored, without its semicolon.
  EXPECT_EQ(t.pairs[4].value, "https://example.org/a=b");
  EXPECT_TRUE(gMessages.empty());
}

TEST_F(DefaultsTextTest, LineWithoutEqualsIsReportedAndStoredWhole) {
  const DefaultsTable t = Parse("broken line;\r\nA=1");
  // The bad line does not stop the parser, so A=1 still becomes the second pair.
  ASSERT_EQ(t.count, 2u);
  EXPECT_EQ(t.pairs[0].key, "brokenline");
  EXPECT_EQ(t.pairs[0].value, "brokenline");
  ASSERT_EQ(gMessages.size(), 1u);
  EXPECT_EQ(gMessages[0].substr(0, 1), "|");  // empty caption
}

TEST_F(DefaultsTextTest, TableNeverOverruns) {
  std::string text;
  for (int i = 0; i < 150; ++i) text += "K" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
  const DefaultsTable t = Parse(text);
  EXPECT_EQ(t.count, DefaultsTable::kCapacity);
  // Key 99 at index 99 shows that the first lines keep their places and the surplus ones are
  // dropped.
  EXPECT_EQ(t.pairs[99].key, "K99");
}

TEST_F(DefaultsTextTest, LookupIgnoresCaseAndReportsMissingKeys) {
  const DefaultsTable t = Parse("ShowFPS = true;\r\nShowFPS = false;\r\nN = True;\r\nV = 42x;");
  // The key occurs twice with different values, and the first one wins.
  for (const char* key : {"showfps", "SHOWFPS", "ShowFPS"}) EXPECT_EQ(LookupDefault(t, key), "true") << key;
  EXPECT_EQ(DefaultFlagOrInt(t, "N"), 0);  // only the exact word "true" is 1
  // Digits count up to the first character that is not one, so "42x" gives 42.
  EXPECT_EQ(DefaultFlagOrInt(t, "V"), 42);
  EXPECT_TRUE(gMessages.empty());
  EXPECT_EQ(LookupDefault(t, "Missing_KEY"), "");
  ASSERT_EQ(gMessages.size(), 1u);
  // The caption carries the key in lower case, however the caller spelled it.
  EXPECT_EQ(gMessages[0].substr(0, 12), "missing_key|");
}

TEST_F(DefaultsTextTest, BuildsTheDefaultRecord) {
  const DefaultsTable t = Parse(
      "ShowFPS = false;\r\nExitOnMouseMove = false;\r\nShowTime = true;\r\nMusic = true;\r\n"
      "SFX = true;\r\nMusicVolume = 75;\r\nMW = 800;\r\nMH = 600;\r\nMBitCount = 32;\r\nFSAA = 0;\r\n"
      "UseDktpSet = true;\r\nDigClock_24H = true;\r\nGammControl = 356;\r\nUseAdvLight = true;\r\n"
      "main_web_site_url = https://x;\r\n");
  const DefaultSettings d = BuildDefaultSettings(t);
  // A lookup of a missing key is reported, so an empty list shows that the text above covers the
  // keys the record needs.
  EXPECT_TRUE(gMessages.empty());
  EXPECT_EQ(d.webSiteUrl, "https://x");
  EXPECT_EQ(d.settings.useAdvLight, 1);
  const SaverSettings& s = d.settings;
  EXPECT_EQ(s.showFps, 0);
  EXPECT_EQ(s.showTime, 1);
  EXPECT_EQ(s.musicVolume, 75);
  EXPECT_EQ(s.width, 800);
  EXPECT_EQ(s.height, 600);
  EXPECT_EQ(s.bitCount, 32);
  EXPECT_EQ(s.useDesktopSettings, 1);
  EXPECT_EQ(s.clock24h, 1);
  EXPECT_EQ(s.gamma, 100);  // low 8 bits of 356
}

}  // namespace

}  // namespace skv
