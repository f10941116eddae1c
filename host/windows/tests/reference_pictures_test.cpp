// The running saver against its reference pictures: recorded under Wine with a fixed seed, step
// and clock, so every run draws the same frames. Each recording is one saver process; the test
// picks the frames that show a moment of the scene and compares them at half size within a
// tolerance (see tests/pictures/picture_check.h for updating the references after a deliberate
// change; look at every new picture before storing it). The configuration dialog and the About box
// are taken from the screen as the saver's /c run shows them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/windows/tests/saver_process.h"
#include "resources/dialog_ids.h"
#include "tests/pictures/picture_check.h"

namespace skv {

namespace {

using namespace test;

struct Setting {
  const char* name;
  DWORD value;  // flags: 2 = true, 1 = false
};

struct Expected {
  const char* file;       // the captured file
  const char* reference;  // the reference picture's name
};

struct Recording {
  const char* what;
  const char* mode;  // "/s" full screen, "/t" the test window
  std::uint32_t seed;
  int stepMs;
  int frames;
  int captureEvery;
  std::vector<Setting> settings;
  std::vector<Expected> pictures;
};

constexpr DWORD kOn = 2;
constexpr DWORD kOff = 1;

// Seeds 3, 2, 1, 4 and 20 open on views 0 to 4. Seed 1 at 300 ms a frame: the gates are half open
// at 9 s (frame 30) and open at 13 s, so frame 44 lies inside the cross-fade to the first shot; the
// first band stands on the bridge by frame 96 and a close-up runs at frame 120.
const Recording kRecordings[] = {
    {"opening view 0, loading screen, 12-hour clock and frame counter",
     "/s",
     3,
     40,
     1,
     1,
     {{"ShowFPS", kOn}, {"DigClock_24H", kOff}},
     {{"loading_2.png", "loading_screen"}, {"frame_000001.png", "opening_view_0"}}},
    {"opening view 1", "/s", 2, 40, 1, 1, {}, {{"frame_000001.png", "opening_view_1"}}},
    {"opening view 2", "/s", 1, 40, 1, 1, {}, {{"frame_000001.png", "opening_view_2"}}},
    {"opening view 3", "/s", 4, 40, 1, 1, {}, {{"frame_000001.png", "opening_view_3"}}},
    {"opening view 4", "/s", 20, 40, 1, 1, {}, {{"frame_000001.png", "opening_view_4"}}},
    {"gates, cross-fade, army and close-up on the bump path",
     "/s",
     1,
     300,
     120,
     2,
     {{"UseAdvLight", kOn}},
     {{"frame_000030.png", "gates_half_open"},
      {"frame_000044.png", "cross_fade_middle"},
      {"frame_000096.png", "troops_on_bridge"},
      {"frame_000120.png", "close_up_advanced_lighting"}}},
    {"the same close-up on the fixed-function path",
     "/s",
     1,
     300,
     120,
     120,
     {{"UseAdvLight", kOff}},
     {{"frame_000120.png", "close_up_fixed_function"}}},
    // The test window at the virtual display's size (the only size bare Xvfb grants).
    {"the test window: loading screen and opening view 0 with the frame counter",
     "/t",
     3,
     40,
     1,
     1,
     {{"UseDesktopSettings", kOff}, {"Width", 1024}, {"Height", 768}, {"BitCount", 32}, {"ShowFPS", kOn}},
     {{"loading_2.png", "test_window_loading_screen"}, {"frame_000001.png", "test_window_opening_view_0"}}},
};

class ReferencePictureTest : public ::testing::TestWithParam<Recording> {};

TEST_P(ReferencePictureTest, RecordedFramesMatchTheirReferences) {
  const Recording& r = GetParam();
  SettingsOverride settings;
  for (const Setting& s : r.settings) settings.Set(s.name, s.value);
  const std::string folder = TempFolder("skv_reference");
  RemoveFolder(folder);
  SaverProcess saver(std::string(r.mode) + " --frames " + std::to_string(r.frames) + " --step " +
                     std::to_string(r.stepMs) + " --seed " + std::to_string(r.seed) + " --clock 21:15:00 --capture \"" +
                     folder + "\" --capture-every " + std::to_string(r.captureEvery));
  ASSERT_TRUE(saver.Started());
  // The whole scene draws in software here: a few tenths of a second a frame.
  ASSERT_TRUE(saver.WaitExit(static_cast<DWORD>(60000 + r.frames * 2000))) << r.what;
  EXPECT_EQ(saver.ExitCode(), 0u);
  for (const Expected& e : r.pictures) {
    const std::string problem = CheckFileAgainstReference(folder + "\\" + e.file, e.reference);
    EXPECT_TRUE(problem.empty()) << r.what << ": " << problem;
  }
  RemoveFolder(folder);
}

INSTANTIATE_TEST_SUITE_P(Scene, ReferencePictureTest, ::testing::ValuesIn(kRecordings),
                         [](const ::testing::TestParamInfo<Recording>& info) {
                           return "Recording" + std::to_string(info.index);
                         });

// The window as it stands on the screen, frame and caption included.
Picture CaptureWindow(HWND window) {
  Picture picture;
  RECT r = {};
  GetWindowRect(window, &r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  if (width <= 0 || height <= 0) return picture;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dib && bits) {
    HGDIOBJ previous = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    picture.width = width;
    picture.height = height;
    picture.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    const auto* bgrx = static_cast<const std::uint8_t*>(bits);
    for (std::size_t i = 0; i < picture.rgb.size() / 3; ++i) {
      picture.rgb[3 * i] = bgrx[4 * i + 2];
      picture.rgb[3 * i + 1] = bgrx[4 * i + 1];
      picture.rgb[3 * i + 2] = bgrx[4 * i];
    }
    SelectObject(memory, previous);
  }
  if (dib) DeleteObject(dib);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return picture;
}

struct DialogSearch {
  DWORD processId;
  HWND except;
  HWND found;
};

// A visible dialog of the process other than `except`, or null.
HWND FindDialogOf(DWORD processId, HWND except) {
  DialogSearch search{processId, except, nullptr};
  EnumWindows(
      [](HWND w, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<DialogSearch*>(data);
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        char cls[32] = {};
        GetClassNameA(w, cls, sizeof cls);
        if (pid == s->processId && w != s->except && IsWindowVisible(w) && std::string(cls) == "#32770") {
          s->found = w;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WaitDialogOf(DWORD processId, HWND except, DWORD ms) {
  for (DWORD waited = 0; waited < ms; waited += 100) {
    if (HWND w = FindDialogOf(processId, except)) return w;
    PumpFor(100);
  }
  return nullptr;
}

TEST(DialogPictureTest, ConfigurationDialogAndAboutBoxMatchTheirReferences) {
  SettingsOverride settings;  // the shipped defaults
  SaverProcess saver("/c");
  ASSERT_TRUE(saver.Started());
  HWND dialog = WaitDialogOf(saver.ProcessId(), nullptr, 20000);
  ASSERT_NE(dialog, nullptr);
  PumpFor(1500);  // painted, bitmaps and all
  PictureTolerance exact;
  exact.halfSize = false;
  std::string problem = CheckAgainstReference(CaptureWindow(dialog), "configuration_dialog", exact);
  EXPECT_TRUE(problem.empty()) << problem;

  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_ABOUT, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_ABOUT)));
  HWND about = WaitDialogOf(saver.ProcessId(), dialog, 10000);
  ASSERT_NE(about, nullptr);
  PumpFor(1500);
  problem = CheckAgainstReference(CaptureWindow(about), "about_box", exact);
  EXPECT_TRUE(problem.empty()) << problem;

  PostMessageA(about, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  PumpFor(500);
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_TRUE(saver.WaitExit(15000));
}

}  // namespace

}  // namespace skv
