/*
 * Starts the program and chooses what it does. Create reads the command line, opens the log, sets
 * up Direct3D and makes the saver windows; Run then carries out the chosen mode: the dialog, the
 * password change or the saver itself. Create must come first, because it sets the mode and the
 * canRun flag that Run obeys. The class also supplies default device states, a default view and a
 * plain frame, which the session reaches through the nested Body.
 */
#include "host/windows/saver_framework.h"

#include <commctrl.h>
#include <mmsystem.h>

#include <cmath>

#include "host/windows/dialog_host.h"
#include "host/user_message.h"
#include "resources/resource_ids.h"
#include "settings/registry_store.h"
#include "settings/resource_text.h"

namespace skv {

SaverFramework* gApp = nullptr;

namespace {

// Runs while the application object is being constructed, before Create opens the log, so a
// problem in the text is reported by message box. The reporter is therefore set before the text is
// parsed.
DefaultSettings LoadShippedDefaults() {
  DefaultsTable table;
  table.reporter.message = ShowUserMessage;  // before any window: boxes without an owner
  LoadDefaultsText(LoadModuleResource(IDR_TEXT_DEFAULTS, SKV_RT_CUSTOM), table);
  return BuildDefaultSettings(table);
}

const char* LogFileFor(RunMode mode) {
  switch (mode) {
    case RunMode::Configure: return "Config_Log.txt";
    case RunMode::Preview:
    case RunMode::FullScreen:
    case RunMode::Test: return "Saver_Log.txt";
    case RunMode::ChangePassword: break;
  }
  // Null tells Create to open no log file, as for ChangePassword.
  return nullptr;
}

bool RunsSaverWindows(RunMode mode) {
  return mode == RunMode::Preview || mode == RunMode::FullScreen || mode == RunMode::Test;
}

D3DMATRIX IdentityMatrix() {
  D3DMATRIX m = {};
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  return m;
}

// Left-handed perspective projection with a vertical field of view.
D3DMATRIX PerspectiveFov(float fovY, float aspect, float zNear, float zFar) {
  // A field of view of 45 degrees gives 1 / tan(22.5 degrees), about 2.414; at an aspect of 4:3
  // the horizontal scale is then about 1.811.
  const float yScale = 1.0f / std::tan(fovY / 2.0f);
  D3DMATRIX m = {};
  m._11 = yScale / aspect;
  m._22 = yScale;
  // Together with _43 this maps zNear to depth 0 and zFar to depth 1 after the divide by w, which
  // _34 sets to the view-space z. With 1 and 1000, z = 1 gives 1.001 - 1.001 = 0, and z = 1000
  // gives 1000 / 1000 = 1.
  m._33 = zFar / (zFar - zNear);
  m._34 = 1.0f;
  m._43 = -zNear * zFar / (zFar - zNear);
  return m;
}

}  // namespace

Reporter SaverFramework::LendReporter(HWND owner) {
  // The reporter holds a pointer to this object and must not outlive it. The owner window is the
  // one given at the time of lending; a later change of mainWindow does not reach it.
  return Reporter{[this](const char* line) { log.Write(line); },
                  [owner](const char* text, const char* caption, MessageIcon icon) {
                    ShowWindowMessage(owner, text, caption, icon);
                  },
                  session.timing.PhaseMarks()};
}

// The settings are copied from the defaults, so defaults must be declared before settings: members
// are initialised in declaration order.
SaverFramework::SaverFramework() : defaults(LoadShippedDefaults()), settings(defaults.settings) { gApp = this; }

SaverFramework::~SaverFramework() {
  if (previewBitmap) DeleteObject(previewBitmap);
  // Leaves gApp alone if another object has taken it over since.
  if (gApp == this) gApp = nullptr;
}

// ---- Framework defaults of the virtual operations. ----

INT_PTR SaverFramework::AppDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)dialog;
  (void)message;
  (void)wParam;
  (void)lParam;
  return 0;
}

LRESULT SaverFramework::DefaultWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

HRESULT SaverFramework::RestoreDeviceObjects(IDirect3DDevice8* d) {
  // With blending on, these factors add the source, weighted by its alpha, to what is already
  // there: a value of 0.5 at alpha 0.4 adds 0.2. Only the factors are set here; blending itself is
  // not switched on.
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  // When the alpha test is on, an alpha of 32 passes and 31 is dropped.
  d->SetRenderState(D3DRS_ALPHAREF, 32);
  d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
  d->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
  d->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
  d->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
  d->SetRenderState(D3DRS_DITHERENABLE, TRUE);
  d->SetRenderState(D3DRS_ZENABLE, TRUE);
  d->SetRenderState(D3DRS_LIGHTING, FALSE);

  D3DMATERIAL8 material = {};
  material.Diffuse = material.Ambient = material.Specular = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 1.0f};
  material.Power = 50.0f;
  d->SetMaterial(&material);

  const D3DMATRIX world = IdentityMatrix();
  d->SetTransform(D3DTS_WORLD, &world);
  // A back-buffer side of 0 is replaced so that the aspect never divides by zero; with both sides
  // unknown it becomes 4:3.
  const float width = presentParams.BackBufferWidth ? static_cast<float>(presentParams.BackBufferWidth) : 4.0f;
  const float height = presentParams.BackBufferHeight ? static_cast<float>(presentParams.BackBufferHeight) : 3.0f;
  const D3DMATRIX projection = PerspectiveFov(3.14159265f / 4.0f, width / height, 1.0f, 1000.0f);
  d->SetTransform(D3DTS_PROJECTION, &projection);
  return S_OK;
}

void SaverFramework::ShowLoadingScreen(IDirect3DDevice8* d) {
  (void)d;
  session.ShowLoadingPicture();
}

HRESULT SaverFramework::InitScene(IDirect3DDevice8* d) {
  (void)d;
  return 0;
}

HRESULT SaverFramework::InitSceneLate(IDirect3DDevice8* d) {
  (void)d;
  return 0;
}

void SaverFramework::FrameMove(IDirect3DDevice8* d, float elapsedMs) {
  (void)elapsedMs;
  // A fixed view five units back from the origin, looking along +z.
  D3DMATRIX view = IdentityMatrix();
  // The origin lands at view depth 5, inside the projection's range of 1 to 1000.
  view._43 = 5.0f;
  d->SetTransform(D3DTS_VIEW, &view);
}

void SaverFramework::Render(IDirect3DDevice8* d) {
  // Clears to opaque blue and to the farthest depth. Only the overlay is drawn on top, so a saver
  // with a scene has to override this.
  d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff0000ff, 1.0f, 0);
  d->BeginScene();
  session.DrawOverlay();
  d->EndScene();
  // Presenting comes after EndScene, because Direct3D does not allow it inside a scene.
  session.Present();
}

// ---- The session's way into the virtual operations. ----

Reporter SaverFramework::Body::LendReporter() { return app_.LendReporter(app_.mainWindow); }
bool SaverFramework::Body::StopRequested() { return app_.shutdownAfterLoading_; }
// TryExit reads this parity to decide whether to present once more before the password dialog.
void SaverFramework::Body::Presented() { app_.flipParity = 1 - app_.flipParity; }
void SaverFramework::Body::RestoreDeviceObjects(SaverSession&) { app_.RestoreDeviceObjects(app_.device); }
void SaverFramework::Body::ShowLoadingScreen(SaverSession&) { app_.ShowLoadingScreen(app_.device); }
void SaverFramework::Body::InitScene(SaverSession&) {
  app_.InitScene(app_.device);
  // An exit can be requested while InitScene runs; the late part is then skipped.
  if (!StopRequested()) app_.InitSceneLate(app_.device);
}
void SaverFramework::Body::FrameMove(SaverSession&, float elapsedMs) { app_.FrameMove(app_.device, elapsedMs); }
void SaverFramework::Body::Render(SaverSession&) { app_.Render(app_.device); }

// ---- Start-up and dispatch. ----

void SaverFramework::Create(HINSTANCE moduleInstance) {
  // The texts come first because the configuration title is needed below to look for an open
  // dialog.
  texts.Load(LoadModuleResource(IDR_TEXT_LANGUAGE, SKV_RT_CUSTOM));
  InitDefaults();
  InitCommonControls();

  instance = moduleInstance;
  const ParsedCommandLine parsed = ParseCommandLine(GetCommandLineA());
  mode = parsed.mode;
  parentWindow = reinterpret_cast<HWND>(parsed.parentWindow);
  recording = ParseRecordingOptions(parsed.rest);

  log.enabled = logSwitch;
  // The log is opened before InitDirect3D, which writes to it.
  if (const char* logFile = LogFileFor(mode)) log.Open(logFile);

  canRun = InitDirect3D() == 0;
  // A saver or preview of this program is already running, or its configuration dialog is open.
  if (FindWindowA(kSaverWindowClass, nullptr)) canRun = false;
  const std::string& configTitle = texts.ConfigurationTitle();
  if (!configTitle.empty() && FindWindowA(nullptr, configTitle.c_str())) canRun = false;
  // The window searches must come before CreateSaverWindows, or they could find this process's own
  // window.
  if (!canRun) return;

  ConfirmDevice();
  EnumerateMonitors();
  if (RunsSaverWindows(mode)) {
    // A failure is only logged here; the preview paths test mainWindow before they rely on it.
    if (FAILED(CreateSaverWindows())) log.Write("Cannot create Saver Window!");
    log.Write("Create Saver Window complete");
  }
  if (mode == RunMode::Preview) PreviewStartupWait();
}

void SaverFramework::PreviewStartupWait() {
  // Without a window there is no timer to end the wait: nothing to wait for.
  if (!mainWindow) return;
  // The loop does not clear this flag itself: handling a dispatched message has to. If the first
  // message cannot be posted, the wait is dropped instead of blocking in GetMessageA.
  previewWaiting = true;
  if (!PostMessageA(mainWindow, WM_USER, 0, 0)) {
    previewWaiting = false;
    return;
  }
  MSG msg = {};
  while (previewWaiting) {
    const BOOL got = GetMessageA(&msg, mainWindow, 0, 0);
    if (got == 0) {
      // GetMessageA has taken WM_QUIT off the queue, so it is posted again for the loop in
      // RunSaver to see and end on.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (got < 0) break;  // the window went away (its parent was closed): end the wait
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  previewWaiting = false;
}

int SaverFramework::Run() {
  if (!canRun) return 0;
  switch (mode) {
    case RunMode::Configure: RunConfigureDialog(*this, mainWindow); break;
    case RunMode::ChangePassword: ChangePassword(); break;
    case RunMode::Preview:
    case RunMode::FullScreen:
    case RunMode::Test: {
      RegistryStore store;
      // Stored settings are read before the video mode is chosen from them, and both come before
      // RunSaver makes the device.
      ReadSettings(store, settings);
      ReadAppSettings();
      SelectVideoModeFromSettings();
      // A preview whose window could not be made has nothing to show and nothing that would end it.
      if (mode != RunMode::Preview || mainWindow) RunSaver();
      // The window goes last because the release sequence in RunSaver still uses it to stop its
      // timer.
      if (mainWindow) DestroyWindow(mainWindow);
      break;
    }
  }
  return 0;
}

void SaverFramework::SelectVideoModeFromSettings() {
  if (adapters.count == 0) return;
  SelectVideoMode(adapters, settings.width, settings.height, settings.bitCount, settings.fsaa);
  const VideoSelection& s = adapters.selection;
  // The selection is copied back so that the settings describe the mode really chosen, even where
  // it differs from the one asked for.
  settings.width = static_cast<std::int32_t>(s.width);
  settings.height = static_cast<std::int32_t>(s.height);
  settings.bitCount = BitClassOf(s.displayFormat);
  settings.fsaa = static_cast<std::int32_t>(s.multisampleType);
}

void SaverFramework::ChangePassword() {
  HMODULE mpr = LoadLibraryA("MPR.DLL");
  if (!mpr) return;
  using PwdChangePasswordFn = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, DWORD);
  auto change =
      reinterpret_cast<PwdChangePasswordFn>(reinterpret_cast<void*>(GetProcAddress(mpr, "PwdChangePasswordA")));
  // The window from the command line is passed as the owner. If the library or the function is not
  // there, nothing happens.
  if (change) change("SCRSAVE", parentWindow, 0, 0);
  // Freed only after the call, since the function's code lives in the library.
  FreeLibrary(mpr);
}

// ---- Helpers. ----

std::uint64_t SaverFramework::ReadTick() { return ticks.Extend(timeGetTime()); }

}  // namespace skv
