#include "host/linux/native_saver.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "gfx/texture_table.h"
#include "gfx/vertex_buffer_pool.h"
#include "host/frame_capture.h"
#include "host/gamma_ramp.h"
#include "host/linux/direct3d_factory.h"
#include "host/linux/embedded_content.h"
#include "host/linux/process_memory.h"
#include "host/linux/stop_request.h"
#include "host/linux/stoppable_assets.h"
#include "host/scene_overlay_layout.h"
#include "host/scene_texture_source.h"
#include "resources/resource_ids.h"
#include "settings/archive_keys.h"
#include "settings/resource_text.h"

namespace skv {

namespace {

constexpr std::uint64_t kFrameRateWindowMs = 1000;

skv::SoundResource FindCarriedSound(int number) {
  const auto bytes = LoadModuleResource(number, SKV_RT_SOUND);
  return {bytes.data(), static_cast<DWORD>(bytes.size())};
}

// The device applies the ramp to the picture it presents (the display's own ramp is left alone),
// so the setting shows in every display mode and in the captured frames.
void SetGamma(IDirect3DDevice8* device, int gamma) {
  D3DGAMMARAMP ramp = {};
  for (auto* channel : {&ramp.red, &ramp.green, &ramp.blue}) BuildGammaRamp(gamma, *channel);
  device->SetGammaRamp(D3DSGR_CALIBRATE, &ramp);
}

}  // namespace

DefaultSettings LoadProgramDefaults() {
  DefaultsTable table;
  LoadDefaultsText(LoadModuleResource(IDR_TEXT_DEFAULTS, SKV_RT_CUSTOM), table);
  return BuildDefaultSettings(table);
}

NativeSaver::NativeSaver(NativeOptions options)
    : options_(std::move(options)), defaults_(LoadProgramDefaults()), settings_(defaults_.settings) {
  useAdvLight_ = defaults_.useAdvLight;
  ApplyOptions(options_, settings_, useAdvLight_);
  ApplySceneOverlayLayout(overlay_);
  // Off unless asked for, as in the shipped Windows saver.
  log_.enabled = !options_.logFile.empty();
  if (log_.enabled) log_.Open(options_.logFile.c_str());
}

NativeSaver::~NativeSaver() { Shutdown(); }

int NativeSaver::Run() {
  std::string error;
  switch (display_.Open(options_, error)) {
    case SdlDisplay::OpenResult::Opened: break;
    case SdlDisplay::OpenResult::Stopped: log_.Write("Stopped while the display opened."); return 0;
    case SdlDisplay::OpenResult::Failed: std::fprintf(stderr, "skarnvale: %s\n", error.c_str()); return 1;
  }
  if (StopRequested()) return 0;
  // A device that cannot be made because the run is ending (its window taken away) is no fault.
  if (!CreateDevice()) return StopRequested() ? 0 : 1;
  const Reporter phases = LendReporter();
  if (!StopRequested()) {
    {
      PhaseScope phase(phases, "digits");
      LoadDigitTextures(overlay_, gTextureTable, ArchivePassword("digits"), LendReporter());
    }
    PhaseScope phase(phases, "scene");
    LoadScene();
  }
  if (!StopRequested()) {
    PhaseScope phase(phases, "sound");
    StartSound();
  }
  log_.Write(StopRequested() ? "Loading stopped." : "All Data Was Loaded.");
  ReturnFreedHeapPages();  // the set-up's images and archive bytes are gone
  ReleaseCarriedArchivePages();
  setUpResidentKb_ = ResidentKb();

  inFrameLoop_ = true;
  lastTick_ = rateWindowStart_ = display_.Ticks();
  while (!StopRequested()) {
    if (display_.PollQuit()) break;
    FrameStep();
  }
  inFrameLoop_ = false;
  if (options_.recording.reportTiming) {
    timing_.Report(stdout);
    std::printf("peak_resident_kb %lld\n", static_cast<long long>(skv::PeakResidentKb()));
    std::printf("set_up_resident_kb %lld\n", static_cast<long long>(setUpResidentKb_));
    std::printf("end_resident_kb %lld\n", static_cast<long long>(skv::ResidentKb()));
    std::fflush(stdout);
  }
  if (passCounts_) passCounts_->Report(stdout);
  Shutdown();
  return 0;
}

Reporter NativeSaver::LendReporter() {
  return Reporter{[this](const char* line) { log_.Write(line); },
                  [](const char* text, const char* caption, MessageIcon) {
                    std::fprintf(stderr, "skarnvale: %s: %s\n", caption ? caption : "", text ? text : "");
                  },
                  timing_.PhaseMarks()};
}

bool NativeSaver::CreateDevice() {
  d3d_ = CreateProgramDirect3D(display_);
  if (!d3d_) {
    std::fprintf(stderr, "skarnvale: no Direct3D 8 over OpenGL\n");
    return false;
  }
  int width = 0, height = 0;
  display_.DrawableSize(&width, &height);
  D3DPRESENT_PARAMETERS& pp = presentParams_;
  pp = D3DPRESENT_PARAMETERS{};
  pp.BackBufferWidth = static_cast<UINT>(width > 0 ? width : options_.width);
  pp.BackBufferHeight = static_cast<UINT>(height > 0 ? height : options_.height);
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  pp.BackBufferCount = 1;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.Windowed = options_.display == DisplayTarget::FullScreen ? FALSE : TRUE;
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
  device_->GetGammaRamp(&foundGamma_);
  SetGamma(device_, settings_.gamma);
  timing_.MarkDeviceCreated();
  log_.Write("Create D3D_Device Complete");

  scene_.useAdvLight = useAdvLight_;
  if (!options_.recording.skipPasses.empty() &&
      !ParseRenderPassList(options_.recording.skipPasses.c_str(), scene_.passes.skipped))
    std::fprintf(stderr, "skarnvale: unknown pass in --skip-passes %s; none skipped\n",
                 options_.recording.skipPasses.c_str());
  if (options_.passCounts) StartPassCounts();
  const Reporter phases = LendReporter();
  {
    PhaseScope phase(phases, "restore_states");
    scene_.RestoreDeviceObjects(device_);
  }
  PhaseScope phase(phases, "loading_screen");
  ShowLoadingScreen(device_, overlay_, gVertexBufferPool, LendReporter(), [this] { PresentFrame(); });
  return true;
}

void NativeSaver::StartPassCounts() {
  std::unique_ptr<skv::gl::PassCounters> counters =
      skv::gl::CreatePassCounters(device_, skv::PassCountRecorder::kAccounts);
  if (!counters) {
    std::fprintf(stderr, "skarnvale: the GPU's counters cannot be read here; no pass counts\n");
    return;
  }
  passCounts_ = std::make_unique<skv::PassCountRecorder>(
      std::move(counters), std::uint64_t{presentParams_.BackBufferWidth} * presentParams_.BackBufferHeight);
  scene_.passes.observer = passCounts_.get();
}

void NativeSaver::LoadScene() {
  archive_ = std::make_unique<ArchiveAssetSource>(LendReporter());
  // The archive's entries are decoded on a thread of their own while this thread sets up.
  archive_->StartPrefetch();
  assets_ = std::make_unique<StoppableAssets>(*archive_);
  textures_ = std::make_unique<TableTextureSource>(*assets_, gTextureTable);
  SceneServices services;
  services.assets = assets_.get();
  services.textures = textures_.get();
  services.pool = &gVertexBufferPool;
  services.reporter = LendReporter();
  const std::uint32_t seed =
      options_.recording.hasSeed ? options_.recording.seed : static_cast<std::uint32_t>(std::time(nullptr));
  scene_.InitScene(device_, services, seed);
  // Textures decoded on worker threads during the set-up are made on this thread now, and the
  // archive's extracted bytes are no longer needed.
  {
    PhaseScope phase(services.reporter, "textures_left");
    gTextureTable.FinishDeferred();
  }
  archive_->ForgetExtracted();
}

void NativeSaver::StartSound() {
  skv::SoundSettings sound;
  sound.music = settings_.music != 0;
  // In XScreenSaver's windows one process runs per screen: the first one plays the music.
  const bool hack = options_.display == DisplayTarget::Root || options_.display == DisplayTarget::WindowId;
  if (sound.music && hack) {
    const char* display = std::getenv("DISPLAY");
    if (!musicLock_.TryAcquire(display ? display : "")) {
      sound.music = false;
      log_.Write("Music plays on another screen.");
    } else {
      log_.Write("Music plays on this screen.");
    }
  }
  sound.sfx = settings_.sfx != 0;
  sound.musicVolume = static_cast<DWORD>(settings_.musicVolume);
  music_.InitSound(sound, nullptr, &FindCarriedSound, [this](const char* line) { log_.Write(line); });
}

void NativeSaver::FrameStep() {
  const std::uint64_t now = display_.Ticks();
  float elapsed = static_cast<float>(now - lastTick_);
  lastTick_ = now;
  if (options_.recording.hasStep) {
    elapsed = options_.recording.stepMs;
    framesPerSecond_ = static_cast<std::int32_t>(RecordedFrameRate(options_.recording.stepMs));
  } else if (now - rateWindowStart_ >= kFrameRateWindowMs) {
    framesPerSecond_ = frameCounter_;
    frameCounter_ = 0;
    rateWindowStart_ = now;
  }

  FollowDrawableSize();
  timing_.BeginFrame();
  scene_.FrameMove(device_, elapsed);
  timing_.MarkFrameMoved();
  sceneTimeMs_ += elapsed;
  if (passCounts_) passCounts_->BeginFrame();
  device_->BeginScene();  // the frame's one scene: the world, then the overlay
  scene_.Render(device_);
  if (scene_.passes.Begin(RenderPass::Overlay)) {
    DrawOverlay(device_, overlay_, gTextureTable, gVertexBufferPool, settings_, framesPerSecond_,
                OverlayClockText().c_str());
    scene_.passes.End(RenderPass::Overlay);
  }
  device_->EndScene();
  PresentFrame();
  if (passCounts_) passCounts_->EndFrame();
  timing_.EndFrame();
  ++frameCounter_;
  ++framesRendered_;
  if (options_.recording.frameLimit != 0 && framesRendered_ >= options_.recording.frameLimit) RequestStop();
}

void NativeSaver::FollowDrawableSize() {
  int width = 0, height = 0;
  display_.DrawableSize(&width, &height);
  if (width <= 0 || height <= 0) return;
  const UINT w = static_cast<UINT>(width), h = static_cast<UINT>(height);
  if (w == presentParams_.BackBufferWidth && h == presentParams_.BackBufferHeight) return;
  if (w == refusedWidth_ && h == refusedHeight_) return;
  // Reset wants the default pool empty: the render targets go first and come back after it.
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
  // Reset put every state back at its default, the kept swap chain's too.
  scene_.RestoreDeviceObjects(device_);
  char line[64];
  std::snprintf(line, sizeof line, reset ? "Back buffer resized to %ux%u." : "Resize to %ux%u refused.", w, h);
  log_.Write(line);
}

void NativeSaver::PresentFrame() {
  ++presentCount_;
  const RecordingOptions& recording = options_.recording;
  if (!recording.captureDir.empty()) {
    char name[64];
    bool due = false;
    if (!inFrameLoop_) {
      std::snprintf(name, sizeof name, "loading_%u.png", static_cast<unsigned>(presentCount_));
      due = true;
    } else {
      const std::uint64_t frame = framesRendered_ + 1;
      std::snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(frame));
      due = recording.CaptureDue(frame);
    }
    if (due) {
      D3DGAMMARAMP shown = {};
      device_->GetGammaRamp(&shown);
      CaptureBackBuffer(device_, recording.captureDir, name, &shown);
    }
  }
  timing_.MarkPresentCall();
  device_->Present(nullptr, nullptr, nullptr, nullptr);
  timing_.MarkPresent(inFrameLoop_);
}

std::string NativeSaver::OverlayClockText() const {
  if (options_.recording.hasClock) return ClockTextAt(options_.recording.clockStartSeconds, sceneTimeMs_);
  const std::time_t now = std::time(nullptr);
  std::tm local = {};
  localtime_r(&now, &local);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

void NativeSaver::Shutdown() {
  if (shutdownDone_) return;
  shutdownDone_ = true;
  music_.ShutdownSound();
  log_.Write("Sound closed.");
  if (device_) device_->SetGammaRamp(D3DSGR_CALIBRATE, &foundGamma_);
  log_.Write("Gamma restored.");
  gTextureTable.ReleaseAll();
  scene_.passes.observer = nullptr;
  passCounts_.reset();  // its queries go while the context is still there
  if (device_) scene_.ReleaseDeviceObjects(device_);
  if (device_) device_->Release();
  device_ = nullptr;
  if (d3d_) d3d_->Release();
  d3d_ = nullptr;
  display_.Close();
  log_.Close();
}

}  // namespace skv
