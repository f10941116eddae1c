/*
 * Carries one native run from start to teardown. The constructor settles the settings and the log;
 * Run then opens the display, makes the device, loads the scene, starts the sound and steps the
 * session until a stop is requested or the display reports a quit. The session is built on this
 * object and reaches the drawing, the reporter and the stop test through its overrides. Shutdown
 * undoes the set-up in a fixed order, and takes effect once even though both Run and the
 * destructor call it.
 */
#include "host/windowed_present_params.h"
#include "host/linux/native_saver.h"

#include <cstdio>
#include <cstdlib>

#include "host/linux/direct3d_factory.h"
#include "host/linux/embedded_content.h"
#include "host/linux/process_memory.h"
#include "host/linux/stop_request.h"
#include "resources/resource_ids.h"
#include "settings/resource_text.h"

namespace skv {

namespace {

// The result points at the carried bytes themselves; nothing is copied here.
skv::SoundResource FindCarriedSound(int number) {
  const auto bytes = LoadModuleResource(number, SKV_RT_SOUND);
  return {bytes.data(), static_cast<DWORD>(bytes.size())};
}

}  // namespace

// Reads the defaults from the carried resources, so RegisterEmbeddedContent must have run before a
// NativeSaver is constructed, as Main does.
DefaultSettings LoadProgramDefaults() {
  DefaultsTable table;
  LoadDefaultsText(LoadModuleResource(IDR_TEXT_DEFAULTS, SKV_RT_CUSTOM), table);
  return BuildDefaultSettings(table);
}

// settings_ starts from defaults_, so defaults_ has to stay declared before it in the class. The
// options go over the settings here, before Run loads or draws anything.
NativeSaver::NativeSaver(NativeOptions options)
    : options_(std::move(options)), defaults_(LoadProgramDefaults()), settings_(defaults_.settings) {
  ApplyOptions(options_, settings_);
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
  // The early returns do no teardown of their own: the destructor calls Shutdown, which copes with
  // a device or Direct3D object that was never made.
  if (StopRequested()) return 0;
  // A device that cannot be made because the run is ending (its window taken away) is no fault.
  if (!CreateDevice()) return StopRequested() ? 0 : 1;
  if (session_.Load()) {
    const Reporter phases = LendReporter();
    PhaseScope phase(phases, "sound");
    StartSound();
  }
  log_.Write(StopRequested() ? "Loading stopped." : "All Data Was Loaded.");
  ReturnFreedHeapPages();  // the set-up's images and archive bytes are gone
  ReleaseCarriedArchivePages();
  // Measured after the freed heap pages and the archive pages have been given back, so the figure
  // shows what the frame loop starts with.
  setUpResidentKb_ = ResidentKb();

  session_.StartFrames(display_.Ticks());
  while (!StopRequested()) {
    if (display_.PollQuit()) break;
    // The size is followed before the step, so a resized window already gets this frame at its new
    // size.
    FollowDrawableSize();
    session_.Step(display_.Ticks());
    // A finished recording ends through the same stop request as a signal, and the loop condition
    // sees it.
    if (session_.RecordingDone()) RequestStop();
  }
  session_.EndFrames();
  if (options_.recording.reportTiming) {
    session_.timing.Report(stdout);
    std::printf("peak_resident_kb %lld\n", static_cast<long long>(skv::PeakResidentKb()));
    std::printf("set_up_resident_kb %lld\n", static_cast<long long>(setUpResidentKb_));
    std::printf("end_resident_kb %lld\n", static_cast<long long>(skv::ResidentKb()));
    // With no frame drawn the mean is printed as 1.0, which avoids dividing by zero.
    std::printf("render_scale %s mean %.3f\n", renderScaleChoice_.automatic ? "auto" : "fixed",
                renderScaleFrames_ ? renderScaleSum_ / static_cast<double>(renderScaleFrames_) : 1.0);
    std::fflush(stdout);
  }
  // The counts must be reported before Shutdown, which destroys the recorder.
  if (passCounts_) passCounts_->Report(stdout);
  Shutdown();
  return 0;
}

Reporter NativeSaver::LendReporter() {
  return Reporter{[this](const char* line) { log_.Write(line); },
                  [](const char* text, const char* caption, MessageIcon) {
                    std::fprintf(stderr, "skarnvale: %s: %s\n", caption ? caption : "", text ? text : "");
                  },
                  session_.timing.PhaseMarks()};
}

bool NativeSaver::StopRequested() { return skv::StopRequested(); }

bool NativeSaver::CreateDevice() {
  d3d_ = CreateProgramDirect3D(display_);
  if (!d3d_) {
    std::fprintf(stderr, "skarnvale: no Direct3D 8 over OpenGL\n");
    return false;
  }
  int width = 0, height = 0;
  display_.DrawableSize(&width, &height);
  // The drawable's own size wins; a width or height of 0 falls back to the one from the options.
  presentParams_ = GlBodyPresentParams(static_cast<UINT>(width > 0 ? width : options_.width),
                                       static_cast<UINT>(height > 0 ? height : options_.height),
                                       options_.display != DisplayTarget::FullScreen);
  D3DPRESENT_PARAMETERS& pp = presentParams_;
  if (FAILED(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device_))) {
    // Shutdown releases whatever is not null, so a failed creation must leave a null pointer
    // behind.
    device_ = nullptr;
    std::fprintf(stderr, "skarnvale: the Direct3D device could not be made\n");
    return false;
  }
  device_->GetGammaRamp(&foundGamma_);
  // The passes are counted from the loading screen on.
  if (options_.passCounts) StartPassCounts();
  // The device applies the ramp to the picture it presents (the display's own ramp is left
  // alone), so the setting shows in every display mode and in the captured frames.
  D3DADAPTER_IDENTIFIER8 adapter{};
  d3d_->GetAdapterIdentifier(0, 0, &adapter);
  renderScaleChoice_ = ResolveRenderScale(options_.renderScale ? &*options_.renderScale : nullptr, adapter.Description,
                                          options_.recording.hasStep);
  renderScale_ = RenderScaleController(30.0f, renderScaleChoice_.fixed);
  session_.AttachDevice(d3d_, device_, pp.BackBufferFormat, nullptr);
  if (session_.skipListUnknown())
    std::fprintf(stderr, "skarnvale: unknown pass in --skip-passes %s; none skipped\n",
                 options_.recording.skipPasses.c_str());
  return true;
}

// Without counters passCounts_ stays null, and the tests in Render and Run then skip the counting
// while the saver runs on as usual.
void NativeSaver::StartPassCounts() {
  std::unique_ptr<skv::gl::PassCounters> counters =
      skv::gl::CreatePassCounters(device_, skv::PassCountRecorder::kAccounts);
  if (!counters) {
    std::fprintf(stderr, "skarnvale: the GPU's counters cannot be read here; no pass counts\n");
    return;
  }
  passCounts_ = std::make_unique<skv::PassCountRecorder>(
      std::move(counters), std::uint64_t{presentParams_.BackBufferWidth} * presentParams_.BackBufferHeight);
  // The scene holds a plain pointer to the recorder, which Shutdown has to clear before the
  // recorder goes.
  session_.scene().passes.observer = passCounts_.get();
}

void NativeSaver::StartSound() {
  skv::SoundSettings sound;
  sound.music = settings_.music != 0;
  // In XScreenSaver's windows one process runs per screen: the first one plays the music.
  const bool hack = options_.display == DisplayTarget::Root || options_.display == DisplayTarget::WindowId;
  // The lock is tried only when music is wanted, so a process set to silence does not take it from
  // one that would play. musicLock_ is a member, so a lock once taken is held until this object is
  // destroyed.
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

void NativeSaver::Render(SaverSession& session) {
  // The scale is set before the scene is drawn; this frame's time can therefore change only the
  // next frame's scale.
  session.SetWorldScale(renderScale_.Scale());
  renderScaleSum_ += renderScale_.Scale();
  ++renderScaleFrames_;
  if (passCounts_) passCounts_->BeginFrame();
  session.RenderScene();
  if (passCounts_) passCounts_->EndFrame();
  // The automatic scale follows the time from one frame's end to the next.
  const std::uint64_t now = display_.Ticks();
  // A last tick of 0 means no frame has ended yet, so the first frame only records its time. With
  // frame ends at 1000 and 1016, the second frame adds 16.
  if (renderScaleChoice_.automatic && lastRenderTick_ != 0)
    renderScale_.AddFrame(static_cast<float>(now - lastRenderTick_));
  lastRenderTick_ = now;
}

void NativeSaver::FollowDrawableSize() {
  int width = 0, height = 0;
  display_.DrawableSize(&width, &height);
  const auto resize = session_.FollowDrawableSize(presentParams_, width, height);
  // This runs before each frame, so an unchanged size returns without a log line.
  if (resize == SaverSession::Resize::kUnchanged) return;
  char line[64];
  std::snprintf(line, sizeof line,
                resize == SaverSession::Resize::kResized ? "Back buffer resized to %dx%d." : "Resize to %dx%d refused.",
                width, height);
  log_.Write(line);
}

// The order matters: the gamma ramp needs the device, the device goes before the Direct3D object
// that made it, and the display closes after both because they draw through its context. The log
// closes last so that the earlier steps can still write to it.
void NativeSaver::Shutdown() {
  if (shutdownDone_) return;
  shutdownDone_ = true;
  music_.ShutdownSound();
  log_.Write("Sound closed.");
  if (device_) device_->SetGammaRamp(D3DSGR_CALIBRATE, &foundGamma_);
  log_.Write("Gamma restored.");
  session_.Release();
  // Cleared before the recorder is destroyed, or the scene would keep a dangling pointer.
  session_.scene().passes.observer = nullptr;
  passCounts_.reset();  // its queries go while the context is still there
  if (device_) device_->Release();
  device_ = nullptr;
  if (d3d_) d3d_->Release();
  d3d_ = nullptr;
  display_.Close();
  log_.Close();
}

}  // namespace skv
