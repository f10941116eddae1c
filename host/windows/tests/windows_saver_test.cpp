// Runs skarnvale.scr under Wine the way the system's screen-saver host would, and checks the run
// modes from outside: start and end, windows, input, the preview inside a parent, and the
// recorded frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "host/windows/tests/saver_process.h"
#include "platform/win32.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include "stb_image.h"

namespace skv {

#pragma GCC diagnostic pop

namespace {

using namespace test;

TEST(SaverProductTest, CarriesTheTextResources) {
  const std::string path = BinFolder() + "\\skarnvale.scr";
  HMODULE scr = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(scr, nullptr);
  for (int number : {479, 492}) {
    HRSRC info = FindResourceA(scr, MAKEINTRESOURCEA(number), "CustomData");
    ASSERT_NE(info, nullptr) << number;
    EXPECT_GT(SizeofResource(scr, info), 100u) << number;
  }
  FreeLibrary(scr);
}

TEST(SaverRunTest, ChangePasswordReturnsAtOnceWithoutAWindow) {
  SaverProcess saver("/a 0");
  ASSERT_TRUE(saver.Started());
  ASSERT_TRUE(saver.WaitExit(15000));
  EXPECT_EQ(saver.ExitCode(), 0u);
  EXPECT_EQ(FindWindowA(kClass, nullptr), nullptr);
}

TEST(SaverRunTest, FullScreenRecordsFramesAndEndsCleanly) {
  const std::string folder = TempFolder("skv_frames");
  RemoveFolder(folder);
  SaverProcess saver("/s --frames 30 --capture \"" + folder + "\" --capture-every 10 --step 40 --seed 1");
  ASSERT_TRUE(saver.Started());
  ASSERT_TRUE(saver.WaitExit(60000));
  EXPECT_EQ(saver.ExitCode(), 0u);
  for (const char* name : {"frame_000010.png", "frame_000020.png", "frame_000030.png"})
    EXPECT_TRUE(FileExists(folder + "\\" + name)) << name;
  EXPECT_FALSE(FileExists(folder + "\\frame_000031.png"));

  // The scene was drawn: the frame is neither the framework's blue nor mostly the scene's clear
  // colour (0, 55, 0), and it has detail.
  int w = 0, h = 0, n = 0;
  unsigned char* pixels = stbi_load((folder + "\\frame_000030.png").c_str(), &w, &h, &n, 3);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);
  std::size_t clearColour = 0, blue = 0;
  double sum = 0.0, sumSq = 0.0;
  const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* p = pixels + i * 3;
    if (p[0] < 4 && p[1] > 50 && p[1] < 60 && p[2] < 4) ++clearColour;
    if (p[0] < 8 && p[1] < 8 && p[2] > 247) ++blue;
    const double y = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
    sum += y;
    sumSq += y * y;
  }
  const double mean = sum / static_cast<double>(count);
  const double deviation = std::sqrt(sumSq / static_cast<double>(count) - mean * mean);
  EXPECT_LT(clearColour, count / 2);
  EXPECT_LT(blue, count / 2);
  EXPECT_GT(deviation, 10.0);
  stbi_image_free(pixels);
  RemoveFolder(folder);
}

TEST(SaverRunTest, SecondInstanceIsRefusedWhileASaverWindowExists) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kClass;
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND running = CreateWindowExA(0, kClass, kClass, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(running, nullptr);

  const std::string folder = TempFolder("skv_second");
  RemoveFolder(folder);
  SaverProcess saver("/s --frames 5 --capture \"" + folder + "\"");
  ASSERT_TRUE(saver.Started());
  EXPECT_TRUE(saver.WaitExit(15000));
  EXPECT_FALSE(FileExists(folder + "\\frame_000001.png"));  // it never drew

  DestroyWindow(running);
  UnregisterClassA(kClass, wc.hInstance);
  RemoveFolder(folder);
}

// The ways out of the full-screen saver: each case first posts messages that must leave it
// running (the common ones below and its own), then the ones that must end it.
struct PostedMessage {
  UINT message;
  WPARAM wParam;
  int repeat = 1;
};

struct ExitCase {
  const char* name;
  DWORD exitOnMouseMove;  // the stored flag: 2 true, 1 false
  std::vector<PostedMessage> harmless;
  std::vector<PostedMessage> ending;
};
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

class SaverExitTest : public ::testing::TestWithParam<ExitCase> {};

void Post(HWND window, const std::vector<PostedMessage>& messages) {
  for (const PostedMessage& m : messages)
    for (int i = 0; i < m.repeat; ++i) {
      // Mouse moves walk across the screen; other messages carry no position.
      const LPARAM l = m.message == WM_MOUSEMOVE ? MAKELPARAM(100 + 7 * i, 100 + 5 * i) : 0;
      PostMessageA(window, m.message, m.wParam, l);
    }
}

// Messages next to every exit rule that must leave the full-screen saver running: key and button
// releases, a system command and power event of another kind, the application's activation. A saver
// that ended on any message ends on these first.
const std::vector<PostedMessage> kNeverEnding = {
    {WM_KEYUP, VK_SPACE},
    {WM_LBUTTONUP, 0},
    {WM_RBUTTONUP, 0},
    {WM_MBUTTONUP, 0},
    {WM_SYSCOMMAND, SC_MONITORPOWER},
    {WM_ACTIVATEAPP, TRUE},
    {WM_POWERBROADCAST, PBT_APMRESUMESUSPEND},
};

TEST_P(SaverExitTest, EndsFullScreenOnlyWhenItShould) {
  const ExitCase& c = GetParam();
  TemporaryFolder temporary("skv_rules");
  SettingsOverride settings;
  settings.Set("ExitOnMouseMove", c.exitOnMouseMove);
  settings.Set("Music", 2);  // the music file tells when loading is done
  SaverProcess saver("/s --frames 100000");
  ASSERT_TRUE(saver.Started());
  HWND window = saver.WaitWindow(20000);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitLoaded(saver, temporary, 60000)) << "the saver did not finish loading";
  Post(window, kNeverEnding);
  Post(window, c.harmless);
  EXPECT_FALSE(saver.WaitExit(1500)) << "ended too early";
  Post(window, c.ending);
  EXPECT_TRUE(saver.WaitExit(15000));
  EXPECT_EQ(saver.ExitCode(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    ExitRules, SaverExitTest,
    ::testing::Values(ExitCase{"key", 1, {}, {{WM_KEYDOWN, VK_SPACE}}},
                      ExitCase{"left_button", 1, {}, {{WM_LBUTTONDOWN, MK_LBUTTON}}},
                      ExitCase{"right_button", 1, {}, {{WM_RBUTTONDOWN, MK_RBUTTON}}},
                      ExitCase{"middle_button", 1, {}, {{WM_MBUTTONDOWN, MK_MBUTTON}}},
                      ExitCase{"deactivation", 1, {}, {{WM_ACTIVATEAPP, FALSE}}},
                      ExitCase{"next_window", 1, {}, {{WM_SYSCOMMAND, SC_NEXTWINDOW}}},
                      ExitCase{"previous_window", 1, {}, {{WM_SYSCOMMAND, SC_PREVWINDOW}}},
                      ExitCase{"close_command", 1, {}, {{WM_SYSCOMMAND, SC_CLOSE}}},
                      ExitCase{"screen_save_command", 1, {}, {{WM_SYSCOMMAND, SC_SCREENSAVE}}},
                      ExitCase{"suspend", 1, {}, {{WM_POWERBROADCAST, PBT_APMSUSPEND}}},
                      // Thirty moves are tolerated (the exact count is the budget's own test); many more end it.
                      ExitCase{"mouse_beyond_the_budget", 2, {{WM_MOUSEMOVE, 0, 20}}, {{WM_MOUSEMOVE, 0, 20}}},
                      ExitCase{"mouse_without_the_setting", 1, {{WM_MOUSEMOVE, 0, 60}}, {{WM_KEYDOWN, VK_SPACE}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaverRunTest, TestWindowIgnoresKeysAndEndsWhenClosed) {
  TemporaryFolder temporary("skv_test_window");
  SettingsOverride settings;
  settings.DesktopSizedDevice();
  settings.Set("Music", 2);  // the music file tells when loading is done
  SaverProcess saver("/t --frames 100000");
  ASSERT_TRUE(saver.Started());
  HWND window = saver.WaitWindow(20000);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitLoaded(saver, temporary, 60000)) << "the saver did not finish loading";
  PostMessageA(window, WM_KEYDOWN, VK_SPACE, 0);
  PostMessageA(window, WM_LBUTTONDOWN, 0, 0);
  EXPECT_FALSE(saver.WaitExit(3000)) << "a key or click ended the test window";
  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(saver.WaitExit(15000));
  EXPECT_EQ(saver.ExitCode(), 0u);
}

TEST(SaverRunTest, TestWindowRecordsFrames) {
  SettingsOverride settings;
  settings.DesktopSizedDevice();
  const std::string folder = TempFolder("skv_test_frames");
  RemoveFolder(folder);
  SaverProcess saver("/t --frames 12 --capture \"" + folder + "\" --capture-every 6");
  ASSERT_TRUE(saver.Started());
  ASSERT_TRUE(saver.WaitExit(60000));
  EXPECT_TRUE(FileExists(folder + "\\frame_000006.png"));
  EXPECT_TRUE(FileExists(folder + "\\frame_000012.png"));
  RemoveFolder(folder);
}

TEST(SaverRunTest, ConfigureShowsTheDialogAndASaverStartedMeanwhileDoesNothing) {
  const char* title = "Skarnvale 3D Bildschirmschoner Konfiguration";
  SaverProcess dialog("/c");
  ASSERT_TRUE(dialog.Started());
  HWND box = nullptr;
  for (int i = 0; i < 400 && !box; ++i) {
    PumpFor(50);
    box = FindWindowA(nullptr, title);
  }
  ASSERT_NE(box, nullptr);

  const std::string folder = TempFolder("skv_during_dialog");
  RemoveFolder(folder);
  SaverProcess saver("/s --frames 5 --capture \"" + folder + "\"");
  ASSERT_TRUE(saver.Started());
  EXPECT_TRUE(saver.WaitExit(15000));
  EXPECT_FALSE(FileExists(folder + "\\frame_000001.png"));

  PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(dialog.WaitExit(15000));
  EXPECT_EQ(dialog.ExitCode(), 0u);
  RemoveFolder(folder);
}

// The scene's render targets and depth surfaces live in the default pool: they must step aside for
// the reset and come back after it, or frames never resume.
TEST(SaverRunTest, TestWindowRecoversAfterLosingItsDeviceToAnotherWindow) {
  TemporaryFolder temporary("skv_loss");
  SettingsOverride settings;
  settings.DesktopSizedDevice();
  settings.Set("Music", 2);  // the music file tells when loading is done
  const std::string report = TempFolder("skv_loss") + ".txt";
  SaverProcess saver("/t --frames 150 --timing", report);
  ASSERT_TRUE(saver.Started());
  HWND window = saver.WaitWindow(20000);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitLoaded(saver, temporary, 60000)) << "the saver did not finish loading";

  // Another application comes to the front: a full-screen device is lost while it is away.
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "SkvOtherApplication";
  RegisterClassA(&wc);
  HWND other = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "other", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr,
                               nullptr, wc.hInstance, nullptr);
  ASSERT_NE(other, nullptr);
  SetForegroundWindow(other);
  SetActiveWindow(other);
  PumpFor(1500);
  EXPECT_FALSE(saver.WaitExit(10));
  DestroyWindow(other);
  SetForegroundWindow(window);
  PumpFor(500);
  // The whole scene draws in software here: allow its 150 frames plenty of time.
  EXPECT_TRUE(saver.WaitExit(240000)) << "frames did not resume";
  std::string text;
  if (FILE* f = std::fopen(report.c_str(), "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) text += line;
    std::fclose(f);
  }
  DeleteFileA(report.c_str());
  std::printf("%s", text.c_str());
  EXPECT_NE(text.find("frames 150"), std::string::npos) << text;
  EXPECT_EQ(text.find("device_resets 0"), std::string::npos) << "the device was never lost:\n" << text;
}

// A stand-in for the display settings' preview area.
HWND CreatePreviewParent() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "SkvPreviewParent";
  RegisterClassA(&wc);
  return CreateWindowExA(0, wc.lpszClassName, "preview parent", WS_POPUP | WS_VISIBLE, 100, 100, 152, 112, nullptr,
                         nullptr, wc.hInstance, nullptr);
}

TEST(SaverRunTest, PreviewLivesInsideItsParentUntilTheParentCloses) {
  HWND parent = CreatePreviewParent();
  ASSERT_NE(parent, nullptr);
  SaverProcess saver("/p " + std::to_string(reinterpret_cast<std::uintptr_t>(parent)));
  ASSERT_TRUE(saver.Started());
  HWND child = nullptr;
  for (int i = 0; i < 200 && !child; ++i) {
    PumpFor(50);
    child = FindWindowExA(parent, nullptr, kClass, nullptr);
  }
  ASSERT_NE(child, nullptr);
  RECT rect = {};
  GetClientRect(child, &rect);
  EXPECT_EQ(rect.right, 152);
  EXPECT_EQ(rect.bottom, 112);
  // Paints come and go without ending it.
  for (int i = 0; i < 3; ++i) {
    InvalidateRect(child, nullptr, TRUE);
    PumpFor(300);
  }
  EXPECT_FALSE(saver.WaitExit(10));
  DestroyWindow(parent);
  EXPECT_TRUE(saver.WaitExit(15000));
  EXPECT_EQ(saver.ExitCode(), 0u);
}

TEST(SaverRunTest, PreviewWithoutAUsableParentEndsInsteadOfHanging) {
  for (const char* arguments : {"/p", "/p 0", "/p 123456789"}) {
    SaverProcess saver(arguments);
    ASSERT_TRUE(saver.Started());
    EXPECT_TRUE(saver.WaitExit(15000)) << arguments;
  }
}

}  // namespace

}  // namespace skv
