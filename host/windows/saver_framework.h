// The application framework of the saver (Windows build): one object that owns the process-level
// work (command line, run modes, windows, Direct3D device, main loop, exit rules) and calls virtual
// operations for everything a particular saver supplies. SceneSaver derives from it. The one
// application object is a global; window and dialog procedures reach it through gApp.
#pragma once
#include <cstdint>
#include <string>

#include "host/command_line.h"
#include "host/device_selection.h"
#include "host/mouse_budget.h"
#include "host/recording_options.h"
#include "host/run_log.h"
#include "host/user_message.h"
#include "host/saver_session.h"
#include "platform/d3d8.h"
#include "platform/win32.h"
#include "settings/defaults_text.h"
#include "settings/lang_table.h"
#include "settings/saver_settings.h"

namespace skv {

inline constexpr char kSaverWindowClass[] = "Skarnvale 3D Screensaver";
inline constexpr char kSaverWindowTitle[] = "Skarnvale 3D Screensaver";

inline constexpr UINT_PTR kPreviewWaitTimer = 1;
inline constexpr UINT kPreviewWaitMs = 500;
inline constexpr UINT_PTR kFrameRateTimer = 7;
inline constexpr UINT kFrameRateMs = 1000;

// One display device as the system lists it.
struct MonitorInfo {
  char adapterName[128];
  char monitorName[128];
  HMONITOR monitor;  // null for devices not attached to the desktop
  RECT rect;         // desktop rectangle
  std::int32_t adapterOrdinal;
  HWND window;  // the saver window on this device (full screen only)
};

// VerifyScreenSavePwd of PASSWORD.CPL.
using VerifyPasswordFn = BOOL(WINAPI*)(HWND);

class SaverFramework {
 public:
  static constexpr std::uint32_t kMaxMonitors = 9;

  // Loads the defaults text (resource 492), builds the default settings and registers the object
  // as gApp.
  SaverFramework();
  virtual ~SaverFramework();
  SaverFramework(const SaverFramework&) = delete;
  SaverFramework& operator=(const SaverFramework&) = delete;

  // ---- Virtual operations, in the order the framework's users rely on. ----
  // Right after the text table is loaded, before the command line is read.
  virtual void InitDefaults() {}
  // The saver's own settings; same registry key and encodings as the framework's.
  virtual void ReadAppSettings() {}
  virtual void WriteAppSettings() {}
  virtual void ResetAppSettings() {}
  // The saver's own controls of the configuration dialog.
  virtual void InitAppDialogControls(HWND dialog) { (void)dialog; }
  // Called after the framework's handling of every dialog message; its result goes to the system.
  virtual INT_PTR AppDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  // Every saver-window message the framework does not consume.
  virtual LRESULT DefaultWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  virtual void InitSound() {}
  virtual void ShutdownSound() {}
  // In Create, before the monitors are enumerated; the result is not used.
  virtual HRESULT ConfirmDevice() { return S_OK; }
  // After device creation and after every device reset; must be callable again.
  virtual HRESULT RestoreDeviceObjects(IDirect3DDevice8* device);
  // End of device creation, after RestoreDeviceObjects.
  virtual void ShowLoadingScreen(IDirect3DDevice8* device);
  // Once each, after the loading screen and the clock digits, before the first frame.
  virtual HRESULT InitScene(IDirect3DDevice8* device);
  virtual HRESULT InitSceneLate(IDirect3DDevice8* device);
  // Every frame, in this order, only while the device is usable. elapsedMs is never negative.
  virtual void FrameMove(IDirect3DDevice8* device, float elapsedMs);
  // Ends with PresentFrame.
  virtual void Render(IDirect3DDevice8* device);
  // In Shutdown, after the session has released what it made and before the device goes.
  virtual HRESULT ReleaseDeviceObjects() { return 0; }

  // ---- Process steps. ----
  // Start-up up to the saver windows; leaves canRun set or cleared.
  void Create(HINSTANCE moduleInstance);
  // Dispatch on the run mode; always 0.
  int Run();

  // The saver windows' message handling (SaverWindowProc forwards here).
  LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // 1 when the saver has shut down, 0 when it goes on.
  int TryExit();
  // Selects the video mode the live settings name and copies the selection back into them (run
  // start-up, and the dialog's start and "Restore Defaults").
  void SelectVideoModeFromSettings();

  // ---- Framework state. ----
  RunMode mode = RunMode::Configure;
  HWND parentWindow = nullptr;
  HINSTANCE instance = nullptr;
  HWND mainWindow = nullptr;
  MonitorInfo monitors[kMaxMonitors] = {};
  std::uint32_t monitorCount = 0;
  bool canRun = false;
  bool quitRequested = false;
  bool previewWaiting = false;
  bool passwordCheckActive = false;
  HMODULE passwordLibrary = nullptr;
  VerifyPasswordFn verifyPassword = nullptr;
  DefaultSettings defaults;  // built once from the defaults text
  SaverSettings settings;    // the live settings, a copy of the defaults until read
  bool sfxAvailable = true;
  bool logSwitch = false;
  RunLog log;
  // What the host lends the libraries below it: log lines into the run log, messages as boxes over
  // the given window (without one, boxes without an owner).
  Reporter LendReporter(HWND owner);
  LangTable texts;

  AdapterList adapters;  // adapters.d3d is the Direct3D object
  IDirect3DDevice8* device = nullptr;
  D3DPRESENT_PARAMETERS presentParams = {};

  std::int32_t mouseMoveBudget = kMouseMoveBudget;
  std::int32_t flipParity = 1;
  TickExtender ticks;  // the 32-bit system tick as a 64-bit count
  HBITMAP previewBitmap = nullptr;

  // Reproducible runs and recordings.
  RecordingOptions recording;

 private:
  // What the framework lends its session: the run log and boxes over the main window, an exit
  // asked for during loading, the parity of the buffer in front, and the virtual operations below.
  class Body final : public SessionBody {
   public:
    explicit Body(SaverFramework& app) : app_(app) {}
    Reporter LendReporter() override;
    bool StopRequested() override;
    void Presented() override;
    void RestoreDeviceObjects(SaverSession& session) override;
    void ShowLoadingScreen(SaverSession& session) override;
    void InitScene(SaverSession& session) override;
    void FrameMove(SaverSession& session, float elapsedMs) override;
    void Render(SaverSession& session) override;

   private:
    SaverFramework& app_;
  };
  Body body_{*this};

 public:
  // The run: overlay, load sequence, frames with their counters and timings, release order.
  SaverSession session{body_, settings, recording};

 protected:
  HRESULT InitDirect3D();
  // Shows and logs the message for a framework error code; returns the code.
  HRESULT ShowErrorMessage(HRESULT code);
  // 0 device ready, 1 desktop mode unreadable, 2 no device could be created.
  int CreateD3DDevice(HWND focusWindow);

  void EnumerateMonitors();
  HRESULT CreateSaverWindows();
  void PreviewStartupWait();
  // Device, loading and main loop; every way out of it ends in Shutdown.
  void RunSaver();
  // Device creation and loading; false when the saver is not to go on to the main loop.
  bool LoadSaver();
  void FrameStep();
  // The release sequence, once. Asked for while loading, it lets the loading stop first (the
  // loading code still holds the device) and runs when the loading step returns.
  void Shutdown();
  void ChangePassword();

  std::uint64_t ReadTick();

 private:
  bool shutdownDone_ = false;
  bool loading_ = false;               // device creation and scene loading are under way
  bool shutdownAfterLoading_ = false;  // an exit came during loading
};

// The application object, set by the SaverFramework constructor.
extern SaverFramework* gApp;

// The window procedure of every saver window; forwards to gApp.
LRESULT CALLBACK SaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace skv
