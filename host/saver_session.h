// One run of the saver on a device its body made: the scene and the services lent to it, the
// load sequence, the frame, the present with its capture, the clock text and the release order.
// A body (the Win32 framework, the Linux program, a browser page) keeps only what is its
// platform's: windows, message loop or main loop, device creation and reset, sound, signals.
//
// The session has no loop of its own and never waits: a body calls Frame (or Step) once per
// frame from whatever loop it runs.
//
// Call order (one thread): AttachDevice (ends with the fixed states and the loading screen), Load,
// StartFrames, then Step / Frame per frame; BeforeDeviceReset and AfterDeviceReset around a
// device Reset; EndFrames, then Release before the body releases the device.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "gfx/overlay.h"
#include "host/frame_clock.h"
#include "host/recording_options.h"
#include "host/run_timing.h"
#include "host/scaled_world.h"
#include "platform/d3d8.h"
#include "platform/win32.h"
#include "report/reporter.h"
#include "scene/scene.h"
#include "settings/saver_settings.h"

namespace skv {

class ArchiveAssetSource;
class AssetSource;
class SaverSession;
class TableTextureSource;

// What a body lends its session. The scene operations have the session's own behaviour by
// default; a framework with operations of its own (the Win32 SaverFramework's virtual hooks)
// routes them through those, which forward back to the session's scene calls.
class SessionBody {
 public:
  virtual ~SessionBody() = default;
  // Log lines into the body's run log; messages as the body shows them.
  virtual Reporter LendReporter() = 0;
  // True once the run is to end: the load stops between steps and the asset source answers "no
  // such entry", so the scene's set-up ends within moments.
  virtual bool StopRequested() { return false; }
  // After every present, the loading screen's included.
  virtual void Presented() {}
  // The device applies its gamma ramp to the picture it presents (not to the display): captured
  // frames are written through that ramp too.
  virtual bool GammaInPicture() const { return false; }

  virtual void RestoreDeviceObjects(SaverSession& session);
  virtual void ShowLoadingScreen(SaverSession& session);
  virtual void InitScene(SaverSession& session);
  virtual void FrameMove(SaverSession& session, float elapsedMs);
  virtual void Render(SaverSession& session);
};

class SaverSession {
 public:
  // Settings and recording stay the body's and are read when used (the Win32 framework reads its
  // registry and command line after the session is made).
  SaverSession(SessionBody& body, const SaverSettings& settings, const RecordingOptions& recording);
  ~SaverSession();
  SaverSession(const SaverSession&) = delete;
  SaverSession& operator=(const SaverSession&) = delete;

  // ---- Start-up ----
  // Hands the device to the texture table and the buffer pool (the pool reads the window's
  // viewport; null natively), sets the gamma ramp of the settings, reads the recording's skip
  // list, then sets the fixed states and shows the loading screen (through the body).
  void AttachDevice(IDirect3D8* d3d, IDirect3DDevice8* device, D3DFORMAT backBufferFormat, HWND window);
  // The clock digits, then the scene (through the body) and the textures left; false when the
  // body asked to stop on the way.
  bool Load();

  // ---- Frames ----
  // The frame loop begins (presents after this are frames, not the loading screen) at `nowMs`.
  void StartFrames(std::uint64_t nowMs);
  void EndFrames() { inFrames_ = false; }
  // One frame at `nowMs` (milliseconds of any steady clock), with the frame rate counted over
  // one-second windows: for bodies without a timer of their own.
  void Step(std::uint64_t nowMs);
  // The milliseconds for the frame at `nowMs`: the recording's fixed step, or the time since the
  // previous reading (never negative).
  float Elapsed(std::uint64_t nowMs);
  void RestartClock(std::uint64_t nowMs) { clock_.Restart(nowMs); }
  // The rate shown: the frames since the last sample (a fixed step shows its own rate).
  void SampleFrameRate();
  // Move and render (through the body), then the counters.
  void Frame(float elapsedMs);
  // The recording's frame limit is reached: the body ends the run.
  bool RecordingDone() const;

  // ---- Device reset ----
  // Reset refuses while default-pool targets are alive: they go before it and come back after.
  void BeforeDeviceReset();
  // The targets made again and the fixed states set again (Reset put every state at its default).
  void AfterDeviceReset();
  enum class Resize { kUnchanged, kResized, kRefused };
  // A windowed body's back buffer follows its drawable's size: Reset between the two calls above.
  // A size the device refused is not asked for again; a refused Reset left the old buffer.
  Resize FollowDrawableSize(D3DPRESENT_PARAMETERS& params, int width, int height);

  // ---- End ----
  // An exit during loading: the texture table and buffer pool let go of the device, so the rest
  // of the loading makes nothing (and warns about nothing).
  void DetachDevice();
  // Every texture, then the scene's own objects, then every pooled buffer; the body releases the
  // device and the Direct3D object after it. Once.
  void Release();

  // ---- The scene's own steps, which the body's operations forward to ----
  // The scene's fixed states and its path decision, with the settings' advanced lighting.
  void RestoreSceneStates();
  void ShowLoadingPicture();
  void LoadScene();
  void MoveScene(float elapsedMs);
  // One scene per frame: the world and the cross-fade (the scene clears), the overlay; then the
  // present with its capture.
  void RenderScene();
  // The framework's default frame pieces.
  void DrawOverlay();
  // Presents the whole back buffer; when the recording asks for this frame, writes it to PNG first
  // (the back buffer is the reliable source: front-buffer reads are black under Wine).
  void Present();

  // "HH:MM:SS" for the overlay clock: local time, or the recorded clock advanced by scene time.
  std::string ClockText() const;
  // The scene's random seed: the recording's seed, else the current time.
  std::uint32_t Seed() const;

  IDirect3DDevice8* Device() const { return device_; }
  Scene& scene() { return scene_; }
  // The share of the back buffer's size the world is drawn at (scaled up under the overlay); 1.0,
  // the default, draws it straight into the back buffer.
  void SetWorldScale(float scale) { worldScale_ = scale; }
  float WorldScale() const { return worldScale_; }
  // The skip list named a pass that does not exist; every pass stays in.
  bool skipListUnknown() const { return skipListUnknown_; }

  ScreenOverlay overlay;  // the scene saver's layout; digit textures and rectangle
  RunTiming timing;
  std::int32_t framesPerSecond = 0;
  std::int32_t frameCounter = 0;     // frames since the last rate sample
  std::uint64_t framesRendered = 0;  // frames since the loop started
  std::uint64_t presentCount = 0;    // every present, loading screen included
  double sceneTimeMs = 0.0;          // the sum of the elapsed times the scene moved by

 private:
  SessionBody& body_;
  const SaverSettings& settings_;
  const RecordingOptions& recording_;
  IDirect3DDevice8* device_ = nullptr;
  UINT refusedWidth_ = 0, refusedHeight_ = 0;  // a size Reset refused
  Scene scene_;
  std::unique_ptr<ArchiveAssetSource> archive_;
  std::unique_ptr<AssetSource> assets_;
  std::unique_ptr<TableTextureSource> textures_;
  FrameClock clock_;
  std::uint64_t rateWindowStart_ = 0;
  bool inFrames_ = false;
  bool skipListUnknown_ = false;
  bool released_ = false;
  float worldScale_ = 1.0f;
  ScaledWorldTarget scaledWorld_;
};

}  // namespace skv
