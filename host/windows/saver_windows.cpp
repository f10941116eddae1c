// The display devices, the saver windows of each run mode, and their message handling.
#include <cstdio>

#include "host/windows/saver_framework.h"
#include "resources/resource_ids.h"

namespace skv {

// Lists the display devices into monitors, creates the windows the run mode calls for, and turns
// their messages into exit attempts, preview painting and timer work. Full-screen window creation
// walks the monitors array, so EnumerateMonitors has to run before CreateSaverWindows.
// SaverWindowProc hands each message through gApp to WindowProc, and the first ones arrive while
// CreateWindowExA is still running, before mainWindow is assigned. Messages that WindowProc does
// not consume end in DefaultWindowProc.
void SaverFramework::EnumerateMonitors() {
  monitorCount = 0;
  // index counts the system's devices and monitorCount the records kept, so they drift apart when
  // a mirroring driver is skipped: with a mirror at index 1, device 2 fills record 1.
  for (DWORD index = 0; monitorCount < kMaxMonitors; ++index) {
    DISPLAY_DEVICEA device = {};
    device.cb = sizeof device;
    if (!EnumDisplayDevicesA(nullptr, index, &device, 0)) break;
    if (device.StateFlags & DISPLAY_DEVICE_MIRRORING_DRIVER) continue;

    DISPLAY_DEVICEA monitorDevice = {};
    monitorDevice.cb = sizeof monitorDevice;
    // With no monitor on the adapter the zeroed structure leaves monitorName empty, and the device
    // is still recorded.
    EnumDisplayDevicesA(device.DeviceName, 0, &monitorDevice, 0);

    MonitorInfo& record = monitors[monitorCount];
    record = MonitorInfo{};
    std::snprintf(record.adapterName, sizeof record.adapterName, "%s", device.DeviceString);
    std::snprintf(record.monitorName, sizeof record.monitorName, "%s", monitorDevice.DeviceString);
    // Ordinal 0 is a real Direct3D adapter, so a record starts at -1 instead.
    record.adapterOrdinal = -1;

    if (device.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) {
      DEVMODEA settingsMode = {};
      settingsMode.dmSize = sizeof settingsMode;
      EnumDisplaySettingsA(device.DeviceName, ENUM_REGISTRY_SETTINGS, &settingsMode);
      const bool primary = (device.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE) != 0;
      record.rect.left = primary ? 0 : settingsMode.dmPosition.x;
      record.rect.top = primary ? 0 : settingsMode.dmPosition.y;
      // Position plus size gives an exclusive edge: a device at x 1920 that is 1280 wide gets
      // right = 3200.
      record.rect.right = record.rect.left + static_cast<LONG>(settingsMode.dmPelsWidth);
      record.rect.bottom = record.rect.top + static_cast<LONG>(settingsMode.dmPelsHeight);
      // Stays null when the rectangle touches no monitor; CreateSaverWindows then gives the device
      // no window.
      record.monitor = MonitorFromRect(&record.rect, MONITOR_DEFAULTTONULL);
    }
    ++monitorCount;
  }
}

HRESULT SaverFramework::CreateSaverWindows() {
  WNDCLASSA windowClass = {};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = SaverWindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDR_ICON_MAIN));
  windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = kSaverWindowClass;
  // The result is not needed here: without a registered class CreateWindowExA returns null, which
  // ends in E_FAIL.
  RegisterClassA(&windowClass);

  switch (mode) {
    case RunMode::Preview: {
      RECT rect = {};
      GetClientRect(parentWindow, &rect);
      const DWORD style = WS_CHILD | WS_VISIBLE;
      AdjustWindowRect(&rect, style, FALSE);
      mainWindow =
          CreateWindowExA(0, kSaverWindowClass, kSaverWindowTitle, style, rect.left, rect.top, rect.right - rect.left,
                          rect.bottom - rect.top, parentWindow, nullptr, instance, nullptr);
      break;
    }
    case RunMode::FullScreen: {
      mainWindow = nullptr;
      // The first window created becomes mainWindow and is passed as owner to the later ones, so
      // the system destroys them along with it.
      for (std::uint32_t i = 0; i < monitorCount; ++i) {
        MonitorInfo& m = monitors[i];
        if (!m.monitor) continue;
        m.window = CreateWindowExA(WS_EX_TOPMOST, kSaverWindowClass, kSaverWindowTitle, WS_POPUP | WS_VISIBLE,
                                   m.rect.left, m.rect.top, m.rect.right - m.rect.left, m.rect.bottom - m.rect.top,
                                   mainWindow, nullptr, instance, nullptr);
        if (!m.window) return E_FAIL;
        if (!mainWindow) mainWindow = m.window;
      }
      break;
    }
    case RunMode::Test: {
      // The rectangle is the wanted client area, 600 by 400; AdjustWindowRect grows it outwards by
      // the caption and borders.
      RECT rect = {50, 50, 650, 450};
      const DWORD style = WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
      AdjustWindowRect(&rect, style, FALSE);
      mainWindow = CreateWindowExA(0, kSaverWindowClass, kSaverWindowTitle, style, rect.left, rect.top,
                                   rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, instance, nullptr);
      break;
    }
    case RunMode::Configure:
    case RunMode::ChangePassword: break;
  }
  // Also reached with null when full screen finds no attached monitor, and in the two modes that
  // create no window.
  if (!mainWindow) return E_FAIL;
  SetCursor(nullptr);
  return S_OK;
}

LRESULT CALLBACK SaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!gApp) return DefWindowProcA(window, message, wParam, lParam);
  return gApp->WindowProc(window, message, wParam, lParam);
}

namespace {

void PaintBitmap(HWND window, HBITMAP bitmap) {
  PAINTSTRUCT paint = {};
  // BeginPaint and EndPaint run even without a bitmap, because they validate the window; otherwise
  // WM_PAINT would keep coming.
  HDC dc = BeginPaint(window, &paint);
  if (bitmap) {
    BITMAP info = {};
    GetObjectA(bitmap, sizeof info, &info);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while selected into a device context, so the previous one goes
    // back in first.
    SelectObject(memory, previous);
    DeleteDC(memory);
  }
  EndPaint(window, &paint);
}

}  // namespace

// A case that returns has consumed its message, while break passes it on to DefaultWindowProc.
// Where TryExit is returned, its 1 or 0 becomes the message result.
LRESULT SaverFramework::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      if (mode == RunMode::Preview) previewBitmap = LoadBitmapA(instance, MAKEINTRESOURCEA(IDR_BITMAP_PREVIEW));
      break;
    case WM_DESTROY:
    // Closing only raises the flag; since DefWindowProc never sees WM_CLOSE, the window is not
    // destroyed here.
    case WM_CLOSE: quitRequested = true; return 1;
    case WM_PAINT:
      if (mode == RunMode::Preview) {
        PaintBitmap(window, previewBitmap);
        return 0;
      }
      break;
    case WM_ACTIVATEAPP:
      // wParam is zero when the application is losing activation; the test window may lose it and
      // go on.
      if (!wParam && mode != RunMode::Test) return TryExit();
      break;
    case WM_SETCURSOR:
      if (mode == RunMode::FullScreen) return 1;  // the cursor stays hidden
      break;
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      if (mode != RunMode::Test) return TryExit();
      break;
    case WM_SYSCOMMAND:
      if (mode == RunMode::FullScreen &&
          (wParam == SC_NEXTWINDOW || wParam == SC_PREVWINDOW || wParam == SC_CLOSE || wParam == SC_SCREENSAVE))
        return TryExit();
      break;
    case WM_TIMER:
      // One-shot timer: WM_USER starts it, and the first tick 500 ms later ends the preview wait
      // and kills it.
      if (wParam == kPreviewWaitTimer) {
        previewWaiting = false;
        KillTimer(window, kPreviewWaitTimer);
      } else if (wParam == kFrameRateTimer) {
        session.SampleFrameRate();
      }
      break;
    case WM_MOUSEMOVE:
      // The order of the conditions matters: SpendMouseMove is not reached in the preview or with
      // the setting off, so such moves leave the budget alone.
      if (mode != RunMode::Preview && settings.exitOnMouseMove && SpendMouseMove(mouseMoveBudget)) return TryExit();
      break;
    case WM_POWERBROADCAST:
      // A suspend leads to an exit only while no password check function is loaded.
      if (wParam == PBT_APMSUSPEND && !verifyPassword) return TryExit();
      break;
    case WM_USER: SetTimer(window, kPreviewWaitTimer, kPreviewWaitMs, nullptr); break;
    default: break;
  }
  return DefaultWindowProc(window, message, wParam, lParam);
}

}  // namespace skv
