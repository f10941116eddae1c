// The ways out of a running saver under Wine: the full-screen exit rules, the ways a window or the
// loop can end without them, and an exit asked for while the saver is still loading. Every way out
// must leave the system as it found it: no temporary copy of the audio library.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/windows/tests/saver_process.h"
#include "media/tests/test_archive.h"
#include "platform/win32.h"

namespace skv {

namespace {

using namespace test;

// Settings for a run that ends by a message: a device at the virtual display's size (the test
// window needs it), music on (the audio library is copied out) and a darkened gamma ramp.
void SetUpRun(SettingsOverride& settings) {
  settings.DesktopSizedDevice();
  settings.Set("Music", 2);
  settings.Set("GmCntrl", 60);
}

struct ExitCase {
  const char* name;
  const char* mode;
  UINT message;
  WPARAM wParam;
};

// Each way out runs the release sequence exactly once: the process ends cleanly and its copy of the
// audio library, there while it ran, is gone (the sound is released first in the sequence, the
// identity gamma ramp is set right after it; windows_screen_ramp_test.cpp checks the ramp on a
// display that has one). The full-screen exit rules, and the ways the loop ends without them
// (closing or destroying the window, WM_QUIT).
TEST(SaverExitTest, EveryWayOutEndsTheRunAndRestoresTheSystem) {
  const ExitCase cases[] = {
      {"deactivation", "/s", WM_ACTIVATEAPP, FALSE},
      {"left button", "/s", WM_LBUTTONDOWN, 0},
      {"right button", "/s", WM_RBUTTONDOWN, 0},
      {"middle button", "/s", WM_MBUTTONDOWN, 0},
      {"next window", "/s", WM_SYSCOMMAND, SC_NEXTWINDOW},
      {"previous window", "/s", WM_SYSCOMMAND, SC_PREVWINDOW},
      {"close command", "/s", WM_SYSCOMMAND, SC_CLOSE},
      {"screen saver command", "/s", WM_SYSCOMMAND, SC_SCREENSAVE},
      {"suspend", "/s", WM_POWERBROADCAST, PBT_APMSUSPEND},
      {"window destroyed", "/s", WM_DESTROY, 0},
      {"WM_QUIT", "/s", WM_QUIT, 0},
      {"test window closed", "/t", WM_CLOSE, 0},
      {"Alt+F4 on the test window", "/t", WM_SYSCOMMAND, SC_CLOSE},
  };
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryFolder temporary("skv_exit");
    SettingsOverride settings;
    SetUpRun(settings);
    SaverProcess saver(std::string(c.mode) + " --frames 100000");
    ASSERT_TRUE(saver.Started());
    HWND window = saver.WaitWindow(20000);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitLoaded(saver, temporary, 60000)) << "the saver did not finish loading";
    ASSERT_EQ(temporary.AudioLibraryCopies(), 1);
    PostMessageA(window, c.message, c.wParam, 0);
    ASSERT_TRUE(saver.WaitExit(15000));
    EXPECT_EQ(saver.ExitCode(), 0u);
    EXPECT_EQ(temporary.AudioLibraryCopies(), 0);
  }
}

// A copy of the saver whose clock-digit archive holds no pictures: each of its entries raises a
// texture warning box during loading, and such a box dispatches the saver windows' messages.
std::string SaverWithBrokenDigits(const std::string& folder) {
  const char* glyphs[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "ddot", "dot", "A", "M", "P"};
  std::vector<TestBlock> entries;
  const std::string junk = "not a picture";
  for (const char* g : glyphs)
    entries.push_back(
        StoredFile(std::string("Digits\\digit_") + g + ".JPG", std::vector<std::uint8_t>(junk.begin(), junk.end())));
  std::vector<std::uint8_t> archive = BuildArchive(entries);

  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string program = folder + "\\skarnvale.scr";
  if (!CopyFileA((BinFolder() + "\\skarnvale.scr").c_str(), program.c_str(), FALSE)) return "";
  HANDLE update = BeginUpdateResourceA(program.c_str(), FALSE);
  if (!update) return "";
  const BOOL replaced =
      UpdateResourceA(update, "MediaData", MAKEINTRESOURCEA(452), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                      archive.data(), static_cast<DWORD>(archive.size()));
  if (!EndUpdateResourceA(update, !replaced) || !replaced) return "";
  return program;
}

HWND FindWarningBox() { return FindWindowA("#32770", "Warning!"); }

// An exit while a loading step still runs (a click while a warning box is up) must end the
// process: the loading stops (no further boxes), the release sequence runs once it has stopped,
// and the loop does not start.
TEST(SaverExitTest, ExitDuringLoadingEndsTheProcess) {
  const std::string folder = TempFolder("skv_broken_digits");
  RemoveFolder(folder);
  const std::string program = SaverWithBrokenDigits(folder);
  ASSERT_FALSE(program.empty()) << "could not make the damaged copy";
  {
    TemporaryFolder temporary("skv_exit_loading");
    SettingsOverride settings;
    SaverProcess saver("/s --frames 100000", "", program);
    ASSERT_TRUE(saver.Started());
    HWND box = nullptr;
    for (int i = 0; i < 600 && !box && !saver.WaitExit(0); ++i) {
      PumpFor(50);
      box = FindWarningBox();
    }
    ASSERT_NE(box, nullptr) << "no warning box during loading";
    HWND window = FindWindowA(kClass, nullptr);
    ASSERT_NE(window, nullptr);
    PostMessageA(window, WM_LBUTTONDOWN, 0, 0);
    PumpFor(500);
    PostMessageA(box, WM_COMMAND, IDOK, 0);

    // Without the mend the loading goes on with a released device: more boxes, or a crash.
    int laterBoxes = 0;
    const DWORD end = GetTickCount() + 15000;
    while (!saver.WaitExit(100) && static_cast<LONG>(end - GetTickCount()) > 0) {
      HWND next = FindWarningBox();
      if (next && next != box) {
        ++laterBoxes;
        PostMessageA(next, WM_COMMAND, IDOK, 0);
        box = next;
      }
    }
    ASSERT_TRUE(saver.WaitExit(0)) << "the saver hangs after an exit during loading";
    EXPECT_EQ(saver.ExitCode(), 0u);
    EXPECT_EQ(laterBoxes, 0);
    EXPECT_EQ(temporary.AudioLibraryCopies(), 0);
  }
  RemoveFolder(folder);
}

}  // namespace

}  // namespace skv
