/*
 * Runs the saver on a device that its body created, from set-up through loading and frames to the
 * release. Control goes back and forth: the session calls the body's operations, whose defaults
 * call the session's own scene steps, so a body can put work around any of them. Loading and
 * frames share one Present, which counts, captures, times and then notifies the body. The
 * inFrames_ flag tells that path which of the two it is serving. The texture table and the buffer
 * pool are globals that AttachDevice binds to the device and Release unbinds again.
 */
#include "host/saver_session.h"

#include <cstdio>
#include <ctime>

#include "gfx/texture_table.h"
#include "gfx/vertex_buffer_pool.h"
#include "host/frame_capture.h"
#include "host/gamma_ramp.h"
#include "host/scene_overlay_layout.h"
#include "host/scene_texture_source.h"
#include "scene/archive_assets.h"
#include "settings/archive_keys.h"

namespace skv {

namespace {

constexpr std::uint64_t kFrameRateWindowMs = 1000;

// The scene's asset source during loading, answering "no such entry" once the body asks to stop:
// the set-up then runs to its end quickly, with nothing more to decode.
class StoppableAssets final : public AssetSource {
 public:
  // Both references are only borrowed, so the wrapped source and the body must outlive this
  // object.
  StoppableAssets(AssetSource& inner, SessionBody& body) : inner_(inner), body_(body) {}
  bool Extract(const char* entryName, void** block, std::size_t* size) override {
    // Asked anew for each entry, so a stop takes effect at the next request.
    if (body_.StopRequested()) return false;
    return inner_.Extract(entryName, block, size);
  }

 private:
  AssetSource& inner_;
  SessionBody& body_;
};

// Both variants fill the caller's own struct instead of the library's shared one. Their arguments
// come in opposite order.
std::tm LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local = {};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return local;
}

}  // namespace

// The defaults hand each operation straight back to the session. An override that still wants the
// normal behaviour calls the same session method; calling the operation from inside that session
// method would recurse without end.
void SessionBody::RestoreDeviceObjects(SaverSession& session) { session.RestoreSceneStates(); }
void SessionBody::ShowLoadingScreen(SaverSession& session) { session.ShowLoadingPicture(); }
void SessionBody::InitScene(SaverSession& session) { session.LoadScene(); }
void SessionBody::FrameMove(SaverSession& session, float elapsedMs) { session.MoveScene(elapsedMs); }
void SessionBody::Render(SaverSession& session) { session.RenderScene(); }

SaverSession::SaverSession(SessionBody& body, const SaverSettings& settings, const RecordingOptions& recording)
    : body_(body), settings_(settings), recording_(recording) {
  ApplySceneOverlayLayout(overlay);
}

// Defined here and not in the header, because the unique_ptr members need the complete types of
// what they delete.
SaverSession::~SaverSession() = default;

void SaverSession::AttachDevice(IDirect3D8* d3d, IDirect3DDevice8* device, D3DFORMAT backBufferFormat, HWND window) {
  device_ = device;
  gTextureTable.Init(d3d, device, backBufferFormat, body_.LendReporter());
  gVertexBufferPool.Init(device, window);
  D3DGAMMARAMP ramp = {};
  // All three channels get the same curve, so the gamma setting changes brightness without tinting
  // the picture.
  for (auto* channel : {&ramp.red, &ramp.green, &ramp.blue}) BuildGammaRamp(settings_.gamma, *channel);
  device->SetGammaRamp(D3DSGR_CALIBRATE, &ramp);
  // A list with an unknown name leaves every pass in: measuring never changes an ordinary run.
  if (!recording_.skipPasses.empty())
    skipListUnknown_ = !ParseRenderPassList(recording_.skipPasses.c_str(), scene_.passes.skipped);

  // Must come before the phases below: until this call RunTiming ignores phase marks.
  timing.MarkDeviceCreated();
  const Reporter reporter = body_.LendReporter();
  reporter.Log("Create D3D_Device Complete");
  {
    PhaseScope phase(reporter, "restore_states");
    body_.RestoreDeviceObjects(*this);
  }
  reporter.Log("Init D3D_Device Complete");
  PhaseScope phase(reporter, "loading_screen");
  body_.ShowLoadingScreen(*this);
}

bool SaverSession::Load() {
  const Reporter phases = body_.LendReporter();
  if (body_.StopRequested()) return false;
  {
    PhaseScope phase(phases, "digits");
    LoadDigitTextures(overlay, gTextureTable, ArchivePassword("digits"), body_.LendReporter());
  }
  if (body_.StopRequested()) return false;
  {
    PhaseScope phase(phases, "scene");
    body_.InitScene(*this);
  }
  // Asked once more after the scene, because a stop during InitScene only makes its assets fail
  // and shows in no return value.
  return !body_.StopRequested();
}

void SaverSession::StartFrames(std::uint64_t nowMs) {
  inFrames_ = true;
  // Restarted so that the time spent loading does not turn up as the first frame's elapsed time.
  clock_.Restart(nowMs);
  rateWindowStart_ = nowMs;
}

void SaverSession::Step(std::uint64_t nowMs) {
  const float elapsed = Elapsed(nowMs);
  // The window is closed before the new frame is drawn, so only finished frames count. With a
  // window started at 5000, a step at 6016 samples the rate and the next window runs from 6016,
  // not from 6000.
  if (nowMs - rateWindowStart_ >= kFrameRateWindowMs) {
    SampleFrameRate();
    rateWindowStart_ = nowMs;
  }
  Frame(elapsed);
}

float SaverSession::Elapsed(std::uint64_t nowMs) {
  // The clock is advanced even when a fixed step replaces its result, so its last reading stays
  // current.
  const float measured = clock_.Advance(nowMs);
  if (!recording_.hasStep) return measured;
  framesPerSecond = static_cast<std::int32_t>(RecordedFrameRate(recording_.stepMs));
  return recording_.stepMs;
}

void SaverSession::SampleFrameRate() {
  // A recording with a fixed step shows its own rate (set in Elapsed), not the wall clock's.
  if (!recording_.hasStep) framesPerSecond = frameCounter;
  frameCounter = 0;
}

void SaverSession::Frame(float elapsedMs) {
  timing.BeginFrame();
  body_.FrameMove(*this, elapsedMs);
  timing.MarkFrameMoved();
  // Added between the move and the render, so a recorded clock drawn in this frame already
  // includes this frame's step.
  sceneTimeMs += elapsedMs;
  body_.Render(*this);
  timing.EndFrame();
  ++frameCounter;
  // Raised only after Render, which is why Present, called from within it, numbers the current
  // frame as framesRendered + 1.
  ++framesRendered;
}

bool SaverSession::RecordingDone() const {
  // A limit of 0 means no limit. With a limit of 300 this turns true once the 300th frame is
  // finished.
  return recording_.frameLimit != 0 && framesRendered >= recording_.frameLimit;
}

void SaverSession::BeforeDeviceReset() {
  gTextureTable.ReleaseDeviceTargets();
  scaledWorld_.Release();
}

void SaverSession::AfterDeviceReset() {
  // The scaled world target is not remade here: its release cleared the stored size, so its next
  // Begin creates it on demand.
  gTextureTable.RestoreDeviceTargets();
  body_.RestoreDeviceObjects(*this);
}

SaverSession::Resize SaverSession::FollowDrawableSize(D3DPRESENT_PARAMETERS& params, int width, int height) {
  // A size of zero cannot be a back buffer, so it leaves the present one in place.
  if (!device_ || width <= 0 || height <= 0) return Resize::kUnchanged;
  const UINT w = static_cast<UINT>(width), h = static_cast<UINT>(height);
  if (w == params.BackBufferWidth && h == params.BackBufferHeight) return Resize::kUnchanged;
  // Only the latest refused size is remembered. Without this test the same size would cause a
  // reset attempt on each call.
  if (w == refusedWidth_ && h == refusedHeight_) return Resize::kUnchanged;
  BeforeDeviceReset();
  // Reset works on a copy, so the caller's parameters keep describing the old buffer if it fails.
  D3DPRESENT_PARAMETERS resized = params;
  resized.BackBufferWidth = w;
  resized.BackBufferHeight = h;
  const bool reset = SUCCEEDED(device_->Reset(&resized));
  if (reset) {
    params = resized;
  } else {
    refusedWidth_ = w;
    refusedHeight_ = h;
  }
  // A refused Reset put every state back at its default too, the kept swap chain's.
  AfterDeviceReset();
  return reset ? Resize::kResized : Resize::kRefused;
}

void SaverSession::DetachDevice() {
  gTextureTable.device = nullptr;
  gVertexBufferPool.device = nullptr;
}

void SaverSession::Release() {
  if (released_) return;
  released_ = true;
  gTextureTable.ReleaseAll();
  scaledWorld_.Release();
  // The scene still needs the device here, so the pointers are cleared only at the end. The device
  // itself is not released: device_ is just borrowed.
  scene_.ReleaseDeviceObjects(device_);
  gVertexBufferPool.ReleaseAll();
  DetachDevice();
  device_ = nullptr;
}

void SaverSession::RestoreSceneStates() {
  // Copied on each call, before the scene restores its objects, so that a restore after a reset
  // sees the current setting.
  scene_.useAdvLight = settings_.useAdvLight != 0;
  scene_.RestoreDeviceObjects(device_);
}

void SaverSession::ShowLoadingPicture() {
  // The loading screen presents through the session's own Present, so its pictures are counted and
  // captured as well.
  ShowLoadingScreen(device_, overlay, gVertexBufferPool, body_.LendReporter(), [this] { Present(); });
}

void SaverSession::LoadScene() {
  // Each source is built on the one before it. The header declares them in the same order, so they
  // are destroyed in reverse and none outlives what it reads from.
  archive_ = std::make_unique<ArchiveAssetSource>(body_.LendReporter());
  // The archive's entries are decoded on a thread of their own while this thread sets up.
  archive_->StartPrefetch();
  assets_ = std::make_unique<StoppableAssets>(*archive_, body_);
  textures_ = std::make_unique<TableTextureSource>(*assets_, gTextureTable);
  SceneServices services;
  services.assets = assets_.get();
  services.textures = textures_.get();
  services.pool = &gVertexBufferPool;
  services.reporter = body_.LendReporter();
  scene_.InitScene(device_, services, Seed());
  // Textures decoded on worker threads during the set-up are made on this thread now, and the
  // archive's extracted bytes are no longer needed.
  {
    PhaseScope phase(services.reporter, "textures_left");
    gTextureTable.FinishDeferred();
  }
  archive_->ForgetExtracted();
}

void SaverSession::MoveScene(float elapsedMs) { scene_.FrameMove(device_, elapsedMs); }

void SaverSession::RenderScene() {
  device_->BeginScene();
  const bool scaled = scaledWorld_.Begin(device_, worldScale_);
  scene_.Render(device_);
  // End may follow only a successful Begin. Otherwise the world went straight into the back
  // buffer. The overlay comes after it and is therefore drawn at full resolution.
  if (scaled) scaledWorld_.End(device_);
  if (scene_.passes.Begin(RenderPass::Overlay)) {
    DrawOverlay();
    scene_.passes.End(RenderPass::Overlay);
  }
  device_->EndScene();
  Present();
}

void SaverSession::DrawOverlay() {
  // The qualifier is needed because the member of the same name hides the free function. The
  // temporary clock string lives until the call returns.
  skv::DrawOverlay(device_, overlay, gTextureTable, gVertexBufferPool, settings_, framesPerSecond, ClockText().c_str());
}

void SaverSession::Present() {
  // Counted first, so the first loading picture is loading_1.png.
  ++presentCount;
  if (!recording_.captureDir.empty()) {
    char name[64];
    bool due = false;
    if (!inFrames_) {
      std::snprintf(name, sizeof name, "loading_%u.png", static_cast<unsigned>(presentCount));
      due = true;
    } else {
      const std::uint64_t frame = framesRendered + 1;
      std::snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(frame));
      due = recording_.CaptureDue(frame);
    }
    if (due) {
      D3DGAMMARAMP shown = {};
      if (body_.GammaInPicture()) device_->GetGammaRamp(&shown);
      CaptureBackBuffer(device_, recording_.captureDir, name, body_.GammaInPicture() ? &shown : nullptr);
    }
  }
  // Marked after the capture, so the cost of writing a PNG falls into the render time and not the
  // present time.
  timing.MarkPresentCall();
  device_->Present(nullptr, nullptr, nullptr, nullptr);
  timing.MarkPresent(inFrames_);
  body_.Presented();
}

std::string SaverSession::ClockText() const {
  if (recording_.hasClock) return ClockTextAt(recording_.clockStartSeconds, sceneTimeMs);
  const std::tm local = LocalTimeNow();
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

std::uint32_t SaverSession::Seed() const {
  // A flag marks a recorded seed, so 0 is usable as one. Without it, two runs started within the
  // same second get the same seed.
  return recording_.hasSeed ? recording_.seed : static_cast<std::uint32_t>(std::time(nullptr));
}

}  // namespace skv
