// The full-screen saver on a desktop of two monitors (run by dummy_display_run.sh on a virtual
// display of two screens joined by Xinerama): one topmost window covering each monitor, the scene
// drawn on the first and the second left black, and a click on either window ends the saver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/windows/tests/saver_process.h"
#include "platform/win32.h"

namespace skv {

namespace {

using namespace test;

std::vector<RECT> Monitors() {
  std::vector<RECT> rects;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
        MONITORINFO info = {};
        info.cbSize = sizeof info;
        GetMonitorInfoA(monitor, &info);
        auto* out = reinterpret_cast<std::vector<RECT>*>(data);
        // The primary monitor first, as the saver lists its devices.
        if (info.dwFlags & MONITORINFOF_PRIMARY)
          out->insert(out->begin(), info.rcMonitor);
        else
          out->push_back(info.rcMonitor);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&rects));
  return rects;
}

struct SaverWindows {
  DWORD process;
  std::vector<HWND> windows;
};

std::vector<HWND> WindowsOf(DWORD process) {
  SaverWindows found{process, {}};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* f = reinterpret_cast<SaverWindows*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        char name[64] = {};
        GetClassNameA(window, name, sizeof name);
        if (owner == f->process && std::string(name) == kClass && IsWindowVisible(window)) f->windows.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found.windows;
}

std::string Describe(const RECT& r) {
  char text[64];
  std::snprintf(text, sizeof text, "%ldx%ld at %ld,%ld", r.right - r.left, r.bottom - r.top, r.left, r.top);
  return text;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Brightness of a screen rectangle as it is shown: its mean, spread and brightest pixel.
struct Brightness {
  double mean = 0.0, deviation = 0.0;
  int brightest = 0;
};

Brightness Measure(const RECT& r) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  Brightness b;
  double sum = 0.0, sumSq = 0.0;
  const auto* p = static_cast<const std::uint8_t*>(bits);
  const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  for (std::size_t i = 0; i < count; ++i, p += 4) {
    const double y = 0.11 * p[0] + 0.59 * p[1] + 0.3 * p[2];
    sum += y;
    sumSq += y * y;
    if (static_cast<int>(y) > b.brightest) b.brightest = static_cast<int>(y);
  }
  b.mean = sum / static_cast<double>(count);
  b.deviation = std::sqrt(sumSq / static_cast<double>(count) - b.mean * b.mean);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return b;
}

// Whether every display attached to the desktop reports its size. Wine 8 does not for the second
// display when it cannot use the video-mode extension (and with it, its desktop process fails on
// two monitors), so the saver cannot place that display's window there.
bool EveryDisplayHasASize() {
  for (DWORD i = 0;; ++i) {
    DISPLAY_DEVICEA device = {};
    device.cb = sizeof device;
    if (!EnumDisplayDevicesA(nullptr, i, &device, 0)) return true;
    if (!(device.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP)) continue;
    DEVMODEA mode = {};
    mode.dmSize = sizeof mode;
    if (!EnumDisplaySettingsA(device.DeviceName, ENUM_CURRENT_SETTINGS, &mode) || mode.dmPelsWidth == 0) return false;
  }
}

class TwoMonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    monitors = Monitors();
    std::string listed;
    for (const RECT& m : monitors) listed.append(" ").append(Describe(m));
    ASSERT_EQ(monitors.size(), 2u) << "needs a desktop of two monitors (dummy_display_run.sh); monitors:" << listed;
  }
  // Starts the full-screen saver and waits until it has loaded (music on: its file tells when).
  void Start() {
    saver.reset();
    temporary.reset();  // puts the environment back before the next one changes it
    temporary = std::make_unique<TemporaryFolder>("skv_two_monitors");
    settings.Set("Music", 2);
    saver = std::make_unique<SaverProcess>("/s --frames 100000 --step 40 --seed 1");
    ASSERT_TRUE(saver->Started());
    ASSERT_NE(saver->WaitWindow(20000), nullptr);
    ASSERT_TRUE(WaitLoaded(*saver, *temporary, 60000)) << "the saver did not finish loading";
    windows = WindowsOf(saver->ProcessId());
  }
  // The saver's window covering this monitor, or null.
  HWND WindowOn(const RECT& monitor) const {
    for (HWND w : windows) {
      RECT r = {};
      GetWindowRect(w, &r);
      if (SameRect(r, monitor)) return w;
    }
    return nullptr;
  }

  std::vector<RECT> monitors;
  SettingsOverride settings;
  std::unique_ptr<TemporaryFolder> temporary;
  std::unique_ptr<SaverProcess> saver;
  std::vector<HWND> windows;
};

TEST_F(TwoMonitorTest, OneTopmostWindowPerMonitorWithTheSceneOnTheFirstAndTheSecondBlack) {
  if (!EveryDisplayHasASize()) GTEST_SKIP() << "the system reports no size for the second display";
  Start();
  std::string found;
  for (HWND w : windows) {
    RECT r = {};
    GetWindowRect(w, &r);
    found.append(" ").append(Describe(r));
  }
  ASSERT_EQ(windows.size(), 2u) << "windows:" << found;
  for (const RECT& m : monitors) {
    HWND w = WindowOn(m);
    ASSERT_NE(w, nullptr) << "no window covers the monitor " << Describe(m) << "; windows:" << found;
    EXPECT_TRUE(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOPMOST);
  }
  const Brightness first = Measure(monitors[0]);
  const Brightness second = Measure(monitors[1]);
  EXPECT_GT(first.deviation, 10.0) << "no scene on the first monitor (mean " << first.mean << ")";
  EXPECT_LE(second.brightest, 8) << "the second monitor is not black (mean " << second.mean << ")";

  PostMessageA(WindowOn(monitors[1]), WM_LBUTTONDOWN, MK_LBUTTON, 0);
  EXPECT_TRUE(saver->WaitExit(15000)) << "a click on the second monitor's window did not end the saver";
  EXPECT_EQ(saver->ExitCode(), 0u);
}

// The window on the primary monitor is the saver's main window; the other one only forwards.
TEST_F(TwoMonitorTest, ClickOnEitherWindowEndsTheSaver) {
  for (int second = 0; second < 2; ++second) {
    Start();
    ASSERT_EQ(windows.size(), 2u) << "one window per display";
    HWND first = WindowOn(monitors[0]);
    ASSERT_NE(first, nullptr);
    HWND target = second ? (windows[0] == first ? windows[1] : windows[0]) : first;
    PostMessageA(target, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_TRUE(saver->WaitExit(15000)) << (second ? "second" : "first") << " window";
    EXPECT_EQ(saver->ExitCode(), 0u);
    saver.reset();
  }
}

}  // namespace

}  // namespace skv
