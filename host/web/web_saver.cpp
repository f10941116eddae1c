/*
 * Runs the saver session in a browser page. The constructor turns the page's query into settings,
 * Start opens the canvas, makes the device, loads the content and starts the sound, and Frame then
 * advances the session once per call. The session does the loading and drawing, while the code
 * here owns the canvas, device and sound around it. Frame refuses to run while there is no device,
 * and the destructor takes everything down through Shutdown.
 */
#include "host/windowed_present_params.h"
#include "host/web/web_saver.h"

#include <cstdio>

#include "resources/resource_ids.h"
#include "settings/resource_text.h"

namespace skv {

namespace {

SoundResource FindCarriedSound(int number) {
  const auto bytes = LoadModuleResource(number, SKV_RT_SOUND);
  // Passes on a pointer and a size, not a copy, so the bytes must stay in place for as long as the
  // sound is read.
  return {bytes.data(), static_cast<DWORD>(bytes.size())};
}

DefaultSettings LoadPageDefaults() {
  DefaultsTable table;
  LoadDefaultsText(LoadModuleResource(IDR_TEXT_DEFAULTS, SKV_RT_CUSTOM), table);
  return BuildDefaultSettings(table);
}

void Log(const char* line) { std::printf("skarnvale: %s\n", line); }

}  // namespace

WebSaver::WebSaver(const std::string& query)
    : page_(ParsePageSettings(query)), defaults_(LoadPageDefaults()), settings_(defaults_.settings) {
  // The query is laid over a copy, so defaults_ keeps the shipped values.
  ApplyPageSettings(page_, settings_);
  // A bad address still plays: each problem is a console message and the default stays.
  for (const std::string& problem : page_.problems) std::fprintf(stderr, "skarnvale: %s\n", problem.c_str());
}

WebSaver::~WebSaver() { Shutdown(); }

Reporter WebSaver::LendReporter() {
  return Reporter{[](const char* line) { Log(line); },
                  [](const char* text, const char* caption, MessageIcon) {
                    // A null pointer is not valid for %s, so missing text prints as an empty
                    // string.
                    std::fprintf(stderr, "skarnvale: %s: %s\n", caption ? caption : "", text ? text : "");
                  },
                  session_.timing.PhaseMarks()};
}

bool WebSaver::Start(std::uint64_t nowMs) {
  // Recordings keep the canvas's picture after each frame, so the page can read it back.
  if (!canvas_.Open(page_.recording.hasStep)) {
    std::fprintf(stderr, "skarnvale: this browser makes no WebGL 2 context\n");
    return false;
  }
  if (!CreateDevice()) return false;
  // If Load returns false the sound is skipped, but the frames still start.
  if (session_.Load()) {
    const Reporter phases = LendReporter();
    PhaseScope phase(phases, "sound");
    StartSound();
  }
  Log("All Data Was Loaded.");
  session_.StartFrames(nowMs);
  return true;
}

bool WebSaver::CreateDevice() {
  d3d_ = skv::gl::CreateGlDirect3D8(&canvas_);
  if (!d3d_) return false;
  int width = 0, height = 0;
  canvas_.DrawableSize(&width, &height);
  // Each side falls back on its own, which keeps a zero or negative size out of the cast to UINT:
  // a drawable of 0 x 600 gives a 1024 x 600 back buffer.
  presentParams_ = GlBodyPresentParams(static_cast<UINT>(width > 0 ? width : 1024),
                                       static_cast<UINT>(height > 0 ? height : 768), true);
  D3DPRESENT_PARAMETERS& pp = presentParams_;
  if (FAILED(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device_))) {
    // Frame and Shutdown take null to mean no device. d3d_ stays set here and is released by
    // Shutdown.
    device_ = nullptr;
    std::fprintf(stderr, "skarnvale: the Direct3D device could not be made\n");
    return false;
  }
  session_.AttachDevice(d3d_, device_, pp.BackBufferFormat, nullptr);
  return true;
}

void WebSaver::StartSound() {
  SoundSettings sound;
  sound.music = settings_.music != 0;
  sound.sfx = settings_.sfx != 0;
  sound.musicVolume = static_cast<DWORD>(settings_.musicVolume);
  music_.InitSound(sound, nullptr, &FindCarriedSound, [](const char* line) { Log(line); });
}

bool WebSaver::Frame(std::uint64_t nowMs) {
  if (!device_) return false;
  // The size is settled before the step, so the frame is drawn at the canvas's current size.
  FollowCanvasSize();
  session_.Step(nowMs);
  return !session_.RecordingDone();
}

// The page's size changes with the browser's window and full screen: the back buffer follows it.
void WebSaver::FollowCanvasSize() {
  canvas_.FollowPageSize();
  int width = 0, height = 0;
  canvas_.DrawableSize(&width, &height);
  session_.FollowDrawableSize(presentParams_, width, height);
}

void WebSaver::Shutdown() {
  if (shutdownDone_) return;
  shutdownDone_ = true;
  session_.EndFrames();
  music_.ShutdownSound();
  // The session lets go of its objects while the device still exists; then the device goes, and
  // last the object that made it.
  session_.Release();
  if (device_) device_->Release();
  device_ = nullptr;
  if (d3d_) d3d_->Release();
  d3d_ = nullptr;
}

}  // namespace skv
