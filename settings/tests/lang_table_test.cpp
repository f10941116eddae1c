/*
 * Loads small language texts into a LangTable and checks key lookup, the split of the about text
 * and the line limit. A key stands between hash signs on one line, and the line after it is its
 * text.
 */
#include "settings/lang_table.h"

#include <gtest/gtest.h>

#include <string>

namespace skv {

namespace {

LangTable Load(const std::string& text) {
  LangTable t;
  t.Load({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  return t;
}

TEST(LangTableTest, LookupFollowsTheLengthRule) {
  // The literals break after \xdc because a hex escape takes in every hex digit that follows, and
  // "be" would be read as part of it.
  const LangTable t = Load(
      "; comment\r\n"
      "#GAMMA_CONTROL:#\r\nGammakontrolle:\r\n"
      "#visit...#\r\nBesuchen...\r\n"
      "#About#\r\n\xdc"
      "ber\r\n"
      "#Fullscreen_antialiasing#\r\nVollbild mit Antialias      \r\n"
      "#last_key#");
  struct Case {
    const char* key;
    std::string expected;
  };
  // Letter case is ignored but the whole key must match, so "visit" does not find "visit...".
  // Trailing blanks of a text are kept.
  const Case cases[] = {
      {"gamma_control:", "Gammakontrolle:"},
      {"GAMMA_CONTROL:", "Gammakontrolle:"},
      {"visit...", "Besuchen..."},
      {"visit", ""},
      {"about",
       "\xdc"
       "ber"},
      {"Fullscreen_antialiasing", "Vollbild mit Antialias      "},
      {"last_key", ""},  // a key on the very last line has no value
      {"absent", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(t.Lookup(c.key), c.expected) << c.key;
}

TEST(LangTableTest, FetchesTitleAndSplitsAboutText) {
  const LangTable t = Load(
      "#screensaver_configuration#\nSkarnvale 3D Bildschirmschoner Konfiguration\n"
      "#about_window_text#\nSkarnvale 3D Bildschirmschoner%%one%two%%four%five%six%seven\n");
  EXPECT_EQ(t.ConfigurationTitle(), "Skarnvale 3D Bildschirmschoner Konfiguration");
  // Each percent sign ends a piece, so a doubled one leaves an empty line: title, "", one, two,
  // "", four, five.
  const auto& about = t.AboutLines();
  EXPECT_EQ(about[0], "Skarnvale 3D Bildschirmschoner");
  EXPECT_EQ(about[1], "");
  EXPECT_EQ(about[2], "one");
  EXPECT_EQ(about[4], "");
  EXPECT_EQ(about[6], "five");  // lines beyond the seventh are dropped
}

TEST(LangTableTest, TableNeverOverruns) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "line " + std::to_string(i) + "\n";
  const LangTable t = Load(text);
  EXPECT_EQ(t.LineCount(), LangTable::kMaxLines);
}

}  // namespace

}  // namespace skv
