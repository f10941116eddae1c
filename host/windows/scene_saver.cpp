#include "host/windows/scene_saver.h"

#include "resources/dialog_ids.h"
#include "sound/music_chain.h"
#include "sound/win32_library_host.h"
#include "sound/win32_sound_resources.h"

namespace skv {

namespace {

// The music chain over the program's one sound system.
skv::MusicChain& Music() {
  static skv::MusicChain chain(skv::TheSoundSystem());
  return chain;
}
}  // namespace

SceneSaver::SceneSaver() = default;

void SceneSaver::InitDefaults() {
  // The overlay's layout is the session's own.
  sfxAvailable = false;
  logSwitch = false;
}

// The "Enable Advanced Lighting" box: enabled only when adapter 0 has vs.1.1 and ps.1.4, checked
// when the setting is on and the hardware can do it. The setting itself keeps its stored value.
void SceneSaver::InitAppDialogControls(HWND dialog) {
  D3DCAPS8 caps = {};
  if (adapters.d3d) adapters.d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
  bumpSupported = BumpSupported(caps);
  bumpPath = BumpPathWanted(bumpSupported, settings.useAdvLight != 0);
  CheckDlgButton(dialog, IDC_ADV_LIGHT, bumpPath ? BST_CHECKED : BST_UNCHECKED);
  EnableWindow(GetDlgItem(dialog, IDC_ADV_LIGHT), bumpSupported);
}

INT_PTR SceneSaver::AppDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  if (message == WM_COMMAND && LOWORD(wParam) == IDC_ADV_LIGHT) {
    settings.useAdvLight = !settings.useAdvLight;
    CheckDlgButton(dialog, IDC_ADV_LIGHT, settings.useAdvLight ? BST_CHECKED : BST_UNCHECKED);
  }
  return 0;
}

LRESULT SceneSaver::DefaultWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

void SceneSaver::InitSound() {
  skv::SoundSettings sound;
  sound.music = settings.music != 0;
  sound.sfx = settings.sfx != 0;
  sound.musicVolume = static_cast<DWORD>(settings.musicVolume);
  Music().InitSound(sound, mainWindow, &skv::FindSoundResourceInProgram, LendReporter(mainWindow).log);
}

void SceneSaver::ShutdownSound() { Music().ShutdownSound(); }

HRESULT SceneSaver::ConfirmDevice() {
  // Only asked, not used: the capabilities that matter are read again when the scene is set up.
  D3DCAPS8 caps = {};
  if (adapters.d3d) adapters.d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
  return S_OK;
}

// ---- Scene hooks: one-line forwards to the session, which owns the scene (scene/). ----

HRESULT SceneSaver::RestoreDeviceObjects(IDirect3DDevice8* d) {
  (void)d;
  session.RestoreSceneStates();
  return S_OK;
}

void SceneSaver::ShowLoadingScreen(IDirect3DDevice8* d) { SaverFramework::ShowLoadingScreen(d); }

HRESULT SceneSaver::InitScene(IDirect3DDevice8* d) {
  (void)d;
  session.LoadScene();
  return S_OK;
}

HRESULT SceneSaver::InitSceneLate(IDirect3DDevice8* d) {
  (void)d;
  return 0;
}

void SceneSaver::FrameMove(IDirect3DDevice8* d, float elapsedMs) {
  (void)d;
  session.MoveScene(elapsedMs);
}

// The world and the cross-fade (cleared to 0xff003700 by the scene), then the overlay; presents.
void SceneSaver::Render(IDirect3DDevice8* d) {
  (void)d;
  session.RenderScene();
}

}  // namespace skv
