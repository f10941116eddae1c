#include "host/windows/scene_saver.h"

#include "gfx/texture_table.h"
#include "gfx/vertex_buffer_pool.h"
#include "host/scene_overlay_layout.h"
#include "host/windows/graphics_hooks.h"
#include "resources/dialog_ids.h"
#include "settings/registry_store.h"
#include "sound/music_chain.h"
#include "sound/win32_library_host.h"
#include "sound/win32_sound_resources.h"

namespace skv {

namespace {
constexpr char kUseAdvLightValue[] = "UseAdvLight";

// The music chain over the program's one sound system.
skv::MusicChain& Music() {
  static skv::MusicChain chain(skv::TheSoundSystem());
  return chain;
}
}  // namespace

SceneSaver::SceneSaver() : useAdvLight(defaults.useAdvLight) {}

void SceneSaver::InitDefaults() {
  ApplySceneOverlayLayout(overlay);
  sfxAvailable = false;
  logSwitch = false;
  useAdvLight = defaults.useAdvLight;
}

void SceneSaver::ReadAppSettings() {
  RegistryStore store;
  ReadFlagSetting(store, kUseAdvLightValue, useAdvLight);
}

void SceneSaver::WriteAppSettings() {
  RegistryStore store;
  WriteFlagSetting(store, kUseAdvLightValue, useAdvLight);
}

void SceneSaver::ResetAppSettings() { useAdvLight = defaults.useAdvLight; }

// The "Enable Advanced Lighting" box: enabled only when adapter 0 has vs.1.1 and ps.1.4, checked
// when the setting is on and the hardware can do it. The setting itself keeps its stored value.
void SceneSaver::InitAppDialogControls(HWND dialog) {
  D3DCAPS8 caps = {};
  if (adapters.d3d) adapters.d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
  bumpSupported = BumpSupported(caps);
  bumpPath = bumpSupported && useAdvLight;
  CheckDlgButton(dialog, IDC_ADV_LIGHT, bumpPath ? BST_CHECKED : BST_UNCHECKED);
  EnableWindow(GetDlgItem(dialog, IDC_ADV_LIGHT), bumpSupported);
}

INT_PTR SceneSaver::AppDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  if (message == WM_COMMAND && LOWORD(wParam) == IDC_ADV_LIGHT) {
    useAdvLight = !useAdvLight;
    CheckDlgButton(dialog, IDC_ADV_LIGHT, useAdvLight ? BST_CHECKED : BST_UNCHECKED);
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

// ---- Scene hooks: the world behind the framework (scene/). ----

HRESULT SceneSaver::RestoreDeviceObjects(IDirect3DDevice8* d) {
  scene_.useAdvLight = useAdvLight;
  // A list with an unknown name leaves every pass in: measuring never changes an ordinary run.
  if (!recording.skipPasses.empty()) ParseRenderPassList(recording.skipPasses.c_str(), scene_.passes.skipped);
  scene_.RestoreDeviceObjects(d);
  return S_OK;
}

void SceneSaver::ShowLoadingScreen(IDirect3DDevice8* d) { SaverFramework::ShowLoadingScreen(d); }

HRESULT SceneSaver::InitScene(IDirect3DDevice8* d) {
  assets_ = std::make_unique<ArchiveAssetSource>(LendReporter(mainWindow));
  // The archive's entries are decoded on a thread of their own while this thread sets up.
  assets_->StartPrefetch();
  textures_ = std::make_unique<TableTextureSource>(*assets_, gTextureTable);
  SceneServices services;
  services.assets = assets_.get();
  services.textures = textures_.get();
  services.pool = &gVertexBufferPool;
  services.reporter = LendReporter(mainWindow);
  scene_.InitScene(d, services, SceneSeed());
  {
    PhaseScope phase(services.reporter, "textures_left");
    gTextureTable.FinishDeferred();
  }
  assets_->ForgetExtracted();
  return S_OK;
}

HRESULT SceneSaver::InitSceneLate(IDirect3DDevice8* d) {
  (void)d;
  return 0;
}

void SceneSaver::FrameMove(IDirect3DDevice8* d, float elapsedMs) { scene_.FrameMove(d, elapsedMs); }

// One scene per frame, begun and ended here: the world and the cross-fade (cleared to 0xff003700
// by the scene), then the overlay; presents.
void SceneSaver::Render(IDirect3DDevice8* d) {
  d->BeginScene();
  scene_.Render(d);
  if (scene_.passes.Begin(RenderPass::Overlay)) {
    HostDrawOverlay(*this, d);
    scene_.passes.End(RenderPass::Overlay);
  }
  d->EndScene();
  PresentFrame(d);
}

HRESULT SceneSaver::ReleaseDeviceObjects() {
  scene_.ReleaseDeviceObjects(device);
  return S_OK;
}

}  // namespace skv
