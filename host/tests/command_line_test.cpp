/*
 * Runs ParseCommandLine on a table of command lines and checks the run mode and the parent
 * window's handle it yields, then what is left after the switch. The inputs cover both switch
 * signs, either letter case, handles after a space, a colon or nothing, and quoted program paths.
 */
#include "host/command_line.h"

#include <gtest/gtest.h>

namespace skv {

namespace {

TEST(CommandLineTest, SwitchesSelectModesAndHandles) {
  struct Case {
    const char* line;
    RunMode mode;
    std::uintptr_t parent;
  };
  // A switch without a known letter gives FullScreen, while a line without a switch gives
  // Configure. Signs inside quotes don't count, so an unclosed quote hides the /s after it.
  const Case cases[] = {
      {"", RunMode::Configure, 0},
      {"saver.scr", RunMode::Configure, 0},
      {"saver.scr /S", RunMode::FullScreen, 0},
      {"saver.scr -s", RunMode::FullScreen, 0},
      {"saver.scr /x", RunMode::FullScreen, 0},
      {"saver.scr /", RunMode::FullScreen, 0},
      {"saver.scr /t", RunMode::Test, 0},
      {"saver.scr -T", RunMode::Test, 0},
      {"saver.scr /p 1234", RunMode::Preview, 1234},
      {"saver.scr /p:1234", RunMode::Preview, 1234},
      {"saver.scr /P1234", RunMode::Preview, 1234},
      {"saver.scr /p", RunMode::Preview, 0},
      {"\"C:\\Program Files\\my-saver\\a.scr\" /p 4660", RunMode::Preview, 4660},
      {"\"C:\\a/b-c.scr\"", RunMode::Configure, 0},
      {"saver.scr /c:4660", RunMode::Configure, 4660},
      {"saver.scr /a 77", RunMode::ChangePassword, 77},
      {"saver.scr /s 99", RunMode::FullScreen, 0},  // no handle for /s
      {"saver.scr arg-t", RunMode::Test, 0},        // a '-' inside an argument counts
      {"\"unterminated /s", RunMode::Configure, 0},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine p = ParseCommandLine(c.line);
    EXPECT_EQ(p.mode, c.mode) << c.line;
    EXPECT_EQ(p.parentWindow, c.parent) << c.line;
  }
}

TEST(CommandLineTest, RestFollowsTheSwitchLetter) {
  EXPECT_STREQ(ParseCommandLine("s.scr /s --frames 10").rest, " --frames 10");
  EXPECT_STREQ(ParseCommandLine("s.scr /").rest, "");
  EXPECT_STREQ(ParseCommandLine(nullptr).rest, "");
}

}  // namespace

}  // namespace skv
