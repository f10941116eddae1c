// The saver's run: password preparation, device and scene loading, the message and frame loop,
// the exit rules and the release sequence.
#include <cstdio>

#include "host/device_setup.h"
#include "host/gamma_ramp.h"
#include "host/windows/saver_framework.h"

namespace skv {

namespace {

// Windows 95/98/ME keep the screen-saver password themselves; later systems lock the session.
bool IsWin9xPlatform() {
  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!GetVersionExA(&version)) return false;
#pragma GCC diagnostic pop
  return version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

bool ScreenSaverPasswordEnabled() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD value = 0, size = sizeof value, type = 0;
  const bool enabled = RegQueryValueExA(key, "ScreenSaveUsePassword", nullptr, &type, reinterpret_cast<BYTE*>(&value),
                                        &size) == ERROR_SUCCESS &&
                       value != 0;
  RegCloseKey(key);
  return enabled;
}

}  // namespace

void SaverFramework::RunSaver() {
  passwordCheckActive = IsWin9xPlatform();
  if (mode == RunMode::FullScreen && passwordCheckActive && ScreenSaverPasswordEnabled()) {
    passwordLibrary = LoadLibraryA("PASSWORD.CPL");
    if (passwordLibrary)
      verifyPassword = reinterpret_cast<VerifyPasswordFn>(
          reinterpret_cast<void*>(GetProcAddress(passwordLibrary, "VerifyScreenSavePwd")));
  }

  if (mode != RunMode::Preview && !LoadSaver()) {
    Shutdown();
    return;
  }

  // quitRequested is not cleared here: a window closed during loading still ends the run.
  SetTimer(mainWindow, kFrameRateTimer, kFrameRateMs, nullptr);
  session.StartFrames(ReadTick());

  MSG msg = {};
  while (msg.message != WM_QUIT && !quitRequested && !shutdownDone_) {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    } else if (mode != RunMode::Preview) {
      FrameStep();
    }
    Sleep(2);
  }
  session.EndFrames();
  if (recording.reportTiming) session.timing.Report(stdout);
  // Closing the window, its destruction and WM_QUIT end the loop too: the audio library's
  // temporary copy and the gamma ramp are restored on every way out.
  Shutdown();
}

bool SaverFramework::LoadSaver() {
  loading_ = true;
  // A message box of the loading (a texture warning) dispatches the saver windows' messages, so an
  // exit can come in between any two steps.
  auto goOn = [this] { return !shutdownAfterLoading_; };
  const int result = CreateD3DDevice(mainWindow);
  const bool ready = result == kDeviceReady;
  if (!ready && goOn()) MessageBoxA(mainWindow, DeviceCreationFailureText(result), "Error!", MB_OK | MB_ICONERROR);
  if (ready && goOn() && session.Load() && goOn()) {
    const Reporter phases = LendReporter(mainWindow);
    PhaseScope phase(phases, "sound");
    InitSound();
  }
  loading_ = false;
  if (!ready || !goOn()) return false;
  log.Write("All Data Was Loaded.");
  return true;
}

void SaverFramework::FrameStep() {
  if (!device) return;
  const float elapsed = session.Elapsed(ReadTick());

  const HRESULT level = device->TestCooperativeLevel();
  if (level == D3DERR_DEVICELOST) {
    session.timing.CountLostPass();
    return;
  }
  if (level == D3DERR_DEVICENOTRESET) {
    session.timing.CountReset();
    log.Write("Device was lost.");
    log.Write("Try to restore.");
    // Reset refuses while default-pool targets are alive; they stay released until it succeeds.
    session.BeforeDeviceReset();
    if (FAILED(device->Reset(&presentParams))) {
      log.Write("Reset failed; trying again next frame.");
      return;
    }
    session.AfterDeviceReset();
    flipParity = 1;
    log.Write("Restore state to complete.");
    log.Write("");
    session.RestartClock(ReadTick());
    return;
  }
  if (FAILED(level)) return;

  session.Frame(elapsed);  // its present turns flipParity over
  // A recording ends the way a key press does, without asking for a password.
  if (session.RecordingDone()) Shutdown();
}

int SaverFramework::TryExit() {
  if (mode != RunMode::FullScreen && mode != RunMode::Test) return 0;
  if (shutdownDone_ || shutdownAfterLoading_) return 1;
  if (passwordCheckActive && mode == RunMode::FullScreen && verifyPassword) {
    // Show the finished frame while the password dialog is up.
    if (flipParity == 0 && device) device->Present(nullptr, nullptr, nullptr, nullptr);
    if (!verifyPassword(mainWindow)) {
      SetCursor(nullptr);
      mouseMoveBudget = 0;
      flipParity = 1;
      session.RestartClock(ReadTick());
      return 0;
    }
  }
  Shutdown();
  return 1;
}

void SaverFramework::Shutdown() {
  // Releasing a full-screen device can deactivate the application, which asks to exit again from
  // inside this sequence; everything is released once.
  if (shutdownDone_) return;
  quitRequested = true;
  if (loading_) {
    shutdownAfterLoading_ = true;
    session.DetachDevice();
    return;
  }
  shutdownDone_ = true;

  ShutdownSound();
  if (device) {
    D3DGAMMARAMP ramp = {};
    device->GetGammaRamp(&ramp);
    BuildIdentityRamp(ramp.red);
    BuildIdentityRamp(ramp.green);
    BuildIdentityRamp(ramp.blue);
    device->SetGammaRamp(D3DSGR_CALIBRATE, &ramp);
  }
  session.Release();
  ReleaseDeviceObjects();
  if (device) {
    device->Release();
    device = nullptr;
  }
  if (adapters.d3d) {
    adapters.d3d->Release();
    adapters.d3d = nullptr;
  }
  KillTimer(mainWindow, kFrameRateTimer);
  if (passwordLibrary) {
    FreeLibrary(passwordLibrary);
    passwordLibrary = nullptr;
    verifyPassword = nullptr;
  }
  log.Close();
}

}  // namespace skv
