// The native program: the saver session (host/saver_session.h) over an SDL2 display and our
// Direct3D 8, with the settings the command line chooses, the music lock, the signals that stop
// it and the drawable's size that its back buffer follows.
#pragma once
#include <cstdint>
#include <memory>

#include "host/linux/music_lock.h"
#include "host/linux/native_options.h"
#include "host/linux/pass_count_recorder.h"
#include "host/linux/sdl_display.h"
#include "host/run_log.h"
#include "host/render_scale.h"
#include "host/saver_session.h"
#include "sound/linked_sound_library.h"
#include "platform/d3d8.h"
#include "report/reporter.h"
#include "settings/defaults_text.h"
#include "sound/music_chain.h"
#include "sound/sound_system.h"

namespace skv {

// The defaults the program starts from: the shipped defaults text.
DefaultSettings LoadProgramDefaults();

class NativeSaver final : public SessionBody {
 public:
  explicit NativeSaver(NativeOptions options);
  NativeSaver(const NativeSaver&) = delete;
  NativeSaver& operator=(const NativeSaver&) = delete;
  ~NativeSaver() override;

  // The whole run; the process exit code.
  int Run();

 private:
  // Log lines go to the run log; messages meant for a box go to standard error, as a Linux
  // program without a dialog of its own shows them.
  Reporter LendReporter() override;
  bool StopRequested() override;
  bool GammaInPicture() const override { return true; }
  // The GPU's counters are charged to the frame's passes around the frame's scene.
  void Render(SaverSession& session) override;

  bool CreateDevice();
  void StartPassCounts();
  void StartSound();
  // A window handed over may be resized by its owner: the back buffer follows its size.
  void FollowDrawableSize();
  void Shutdown();

  NativeOptions options_;
  DefaultSettings defaults_;
  SaverSettings settings_;
  RunLog log_;

  SdlDisplay display_;
  IDirect3D8* d3d_ = nullptr;
  IDirect3DDevice8* device_ = nullptr;
  D3DPRESENT_PARAMETERS presentParams_ = {};
  D3DGAMMARAMP foundGamma_ = {};  // the device's ramp before the setting, given back at the end

  SaverSession session_{*this, settings_, options_.recording};
  std::unique_ptr<skv::PassCountRecorder> passCounts_;  // with --pass-counts

  MusicLock musicLock_;
  LinkedSoundLibrary soundLibrary_;
  skv::SoundSystem sound_{soundLibrary_};
  skv::MusicChain music_{sound_};

  std::int64_t setUpResidentKb_ = -1;  // resident once the scene is set up and the freed pages returned
  bool shutdownDone_ = false;
  // The world's render scale (--render-scale): fixed, or following the frame time.
  RenderScaleChoice renderScaleChoice_;
  RenderScaleController renderScale_;
  std::uint64_t lastRenderTick_ = 0;
  double renderScaleSum_ = 0.0;  // over the frames drawn, for --timing
  std::uint64_t renderScaleFrames_ = 0;
};

}  // namespace skv
