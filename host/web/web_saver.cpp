#include "host/web/web_saver.h"

#include <cstdio>
#include <ctime>

#include "gfx/texture_table.h"
#include "gfx/vertex_buffer_pool.h"
#include "host/gamma_ramp.h"
#include "host/scene_overlay_layout.h"
#include "host/scene_texture_source.h"
#include "resources/resource_ids.h"
#include "settings/archive_keys.h"
#include "settings/resource_text.h"

namespace skv {

namespace {

constexpr double kFrameRateWindowMs = 1000.0;

SoundResource FindCarriedSound(int number) {
  const auto bytes = LoadModuleResource(number, SKV_RT_SOUND);
  return {bytes.data(), static_cast<DWORD>(bytes.size())};
}

// The device applies the ramp to the picture it presents.
void SetGamma(IDirect3DDevice8* device, int gamma) {
  D3DGAMMARAMP ramp = {};
  for (auto* channel : {&ramp.red, &ramp.green, &ramp.blue}) BuildGammaRamp(gamma, *channel);
  device->SetGammaRamp(D3DSGR_CALIBRATE, &ramp);
}

DefaultSettings LoadPageDefaults() {
  DefaultsTable table;
  LoadDefaultsText(LoadModuleResource(IDR_TEXT_DEFAULTS, SKV_RT_CUSTOM), table);
  return BuildDefaultSettings(table);
}

}  // namespace

WebSaver::WebSaver(const std::string& query)
    : page_(ParsePageSettings(query)), defaults_(LoadPageDefaults()), settings_(defaults_.settings) {
  bool useAdvLight = defaults_.useAdvLight;
  ApplyPageSettings(page_, settings_, useAdvLight);
  scene_.useAdvLight = useAdvLight;
  ApplySceneOverlayLayout(overlay_);
  // A bad address still plays: each problem is a console message and the default stays.
  for (const std::string& problem : page_.problems) std::fprintf(stderr, "skarnvale: %s\n", problem.c_str());
}

WebSaver::~WebSaver() { Shutdown(); }

Reporter WebSaver::LendReporter() {
  return Reporter{[](const char* line) { std::printf("skarnvale: %s\n", line); },
                  [](const char* text, const char* caption, MessageIcon) {
                    std::fprintf(stderr, "skarnvale: %s: %s\n", caption ? caption : "", text ? text : "");
                  },
                  timing_.PhaseMarks()};
}

bool WebSaver::Start() {
  if (!canvas_.Open(page_.recording.hasStep)) {
    std::fprintf(stderr, "skarnvale: this browser makes no WebGL 2 context\n");
    return false;
  }
  if (!CreateDevice()) return false;
  const Reporter phases = LendReporter();
  {
    PhaseScope phase(phases, "digits");
    LoadDigitTextures(overlay_, gTextureTable, ArchivePassword("digits"), LendReporter());
  }
  {
    PhaseScope phase(phases, "scene");
    LoadScene();
  }
  {
    PhaseScope phase(phases, "sound");
    StartSound();
  }
  std::printf("skarnvale: All Data Was Loaded.\n");
  return true;
}

bool WebSaver::CreateDevice() {
  d3d_ = skv::gl::CreateGlDirect3D8(&canvas_);
  if (!d3d_) return false;
  int width = 0, height = 0;
  canvas_.DrawableSize(&width, &height);
  D3DPRESENT_PARAMETERS& pp = presentParams_;
  pp = D3DPRESENT_PARAMETERS{};
  pp.BackBufferWidth = static_cast<UINT>(width > 0 ? width : 1024);
  pp.BackBufferHeight = static_cast<UINT>(height > 0 ? height : 768);
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  pp.BackBufferCount = 1;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.Windowed = TRUE;
  pp.EnableAutoDepthStencil = TRUE;
  pp.AutoDepthStencilFormat = D3DFMT_D24S8;
  pp.MultiSampleType = D3DMULTISAMPLE_NONE;
  if (FAILED(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device_))) {
    device_ = nullptr;
    std::fprintf(stderr, "skarnvale: the Direct3D device could not be made\n");
    return false;
  }
  gTextureTable.Init(d3d_, device_, pp.BackBufferFormat, LendReporter());
  gVertexBufferPool.Init(device_, nullptr);
  SetGamma(device_, settings_.gamma);
  timing_.MarkDeviceCreated();
  scene_.RestoreDeviceObjects(device_);
  ShowLoadingScreen(device_, overlay_, gVertexBufferPool, LendReporter(), [this] { Present(); });
  return true;
}

void WebSaver::LoadScene() {
  archive_ = std::make_unique<ArchiveAssetSource>(LendReporter());
  archive_->StartPrefetch();
  textures_ = std::make_unique<TableTextureSource>(*archive_, gTextureTable);
  SceneServices services;
  services.assets = archive_.get();
  services.textures = textures_.get();
  services.pool = &gVertexBufferPool;
  services.reporter = LendReporter();
  const std::uint32_t seed =
      page_.recording.hasSeed ? page_.recording.seed : static_cast<std::uint32_t>(std::time(nullptr));
  scene_.InitScene(device_, services, seed);
  gTextureTable.FinishDeferred();
  archive_->ForgetExtracted();
}

void WebSaver::StartSound() {
  SoundSettings sound;
  sound.music = settings_.music != 0;
  sound.sfx = settings_.sfx != 0;
  sound.musicVolume = static_cast<DWORD>(settings_.musicVolume);
  music_.InitSound(sound, nullptr, &FindCarriedSound, [](const char* line) { std::printf("skarnvale: %s\n", line); });
}

bool WebSaver::Frame(double nowMs) {
  if (!device_) return false;
  if (!inFrames_) {
    inFrames_ = true;
    lastMs_ = rateWindowStartMs_ = nowMs;
  }
  float elapsed = static_cast<float>(nowMs - lastMs_);
  lastMs_ = nowMs;
  if (page_.recording.hasStep) {
    elapsed = page_.recording.stepMs;
    framesPerSecond_ = static_cast<std::int32_t>(RecordedFrameRate(page_.recording.stepMs));
  } else if (nowMs - rateWindowStartMs_ >= kFrameRateWindowMs) {
    framesPerSecond_ = frameCounter_;
    frameCounter_ = 0;
    rateWindowStartMs_ = nowMs;
  }
  FollowCanvasSize();
  timing_.BeginFrame();
  scene_.FrameMove(device_, elapsed);
  sceneTimeMs_ += elapsed;
  device_->BeginScene();
  scene_.Render(device_);
  if (scene_.passes.Begin(RenderPass::Overlay)) {
    DrawOverlay(device_, overlay_, gTextureTable, gVertexBufferPool, settings_, framesPerSecond_,
                OverlayClockText().c_str());
    scene_.passes.End(RenderPass::Overlay);
  }
  device_->EndScene();
  Present();
  timing_.EndFrame();
  ++frameCounter_;
  ++framesRendered_;
  return page_.recording.frameLimit == 0 || framesRendered_ < page_.recording.frameLimit;
}

void WebSaver::FollowCanvasSize() {
  canvas_.FollowPageSize();
  int width = 0, height = 0;
  canvas_.DrawableSize(&width, &height);
  if (width <= 0 || height <= 0) return;
  const UINT w = static_cast<UINT>(width), h = static_cast<UINT>(height);
  if (w == presentParams_.BackBufferWidth && h == presentParams_.BackBufferHeight) return;
  if (w == refusedWidth_ && h == refusedHeight_) return;
  gTextureTable.ReleaseDeviceTargets();
  D3DPRESENT_PARAMETERS resized = presentParams_;
  resized.BackBufferWidth = w;
  resized.BackBufferHeight = h;
  const bool reset = SUCCEEDED(device_->Reset(&resized));
  gTextureTable.RestoreDeviceTargets();
  if (reset) {
    presentParams_ = resized;
  } else {
    refusedWidth_ = w;
    refusedHeight_ = h;
  }
  scene_.RestoreDeviceObjects(device_);
}

void WebSaver::Present() {
  timing_.MarkPresentCall();
  device_->Present(nullptr, nullptr, nullptr, nullptr);
  timing_.MarkPresent(inFrames_);
}

std::string WebSaver::OverlayClockText() const {
  if (page_.recording.hasClock) return ClockTextAt(page_.recording.clockStartSeconds, sceneTimeMs_);
  const std::time_t now = std::time(nullptr);
  std::tm local = {};
  localtime_r(&now, &local);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

void WebSaver::Shutdown() {
  if (shutdownDone_) return;
  shutdownDone_ = true;
  music_.ShutdownSound();
  gTextureTable.ReleaseAll();
  if (device_) scene_.ReleaseDeviceObjects(device_);
  if (device_) device_->Release();
  device_ = nullptr;
  if (d3d_) d3d_->Release();
  d3d_ = nullptr;
}

}  // namespace skv
