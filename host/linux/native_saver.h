// The native program's run: the same steps as the Windows saver's full-screen run (defaults,
// device, loading screen, clock digits, scene, music, frame loop, release), over an SDL2 display
// and our Direct3D 8, with the settings the command line chooses.
#pragma once
#include "report/reporter.h"
#include <cstdint>
#include <memory>
#include <string>

#include "gfx/overlay.h"
#include "host/linux/linked_sound_library.h"
#include "host/linux/music_lock.h"
#include "host/linux/native_options.h"
#include "host/linux/pass_count_recorder.h"
#include "host/linux/sdl_display.h"
#include "host/run_log.h"
#include "host/run_timing.h"
#include "platform/d3d8.h"
#include "scene/archive_assets.h"
#include "scene/scene.h"
#include "settings/defaults_text.h"
#include "sound/music_chain.h"
#include "sound/sound_system.h"

namespace skv {

class StoppableAssets;
class TableTextureSource;

// The defaults the program starts from: the shipped defaults text.
DefaultSettings LoadProgramDefaults();

class NativeSaver {
 public:
  explicit NativeSaver(NativeOptions options);
  NativeSaver(const NativeSaver&) = delete;
  NativeSaver& operator=(const NativeSaver&) = delete;
  ~NativeSaver();

  // The whole run; the process exit code.
  int Run();

 private:
  // Log lines go to the run log; messages meant for a box go to standard error, as a Linux
  // program without a dialog of its own shows them.
  Reporter LendReporter();
  bool CreateDevice();
  void StartPassCounts();
  void LoadScene();
  void StartSound();
  void FrameStep();
  // A window handed over may be resized by its owner: the back buffer follows its size.
  void FollowDrawableSize();
  void PresentFrame();
  void Shutdown();
  std::string OverlayClockText() const;

  NativeOptions options_;
  DefaultSettings defaults_;
  SaverSettings settings_;
  bool useAdvLight_ = false;
  RunLog log_;
  RunTiming timing_;

  SdlDisplay display_;
  IDirect3D8* d3d_ = nullptr;
  IDirect3DDevice8* device_ = nullptr;
  D3DPRESENT_PARAMETERS presentParams_ = {};
  D3DGAMMARAMP foundGamma_ = {};  // the device's ramp before the setting, given back at the end

  ScreenOverlay overlay_;
  Scene scene_;
  std::unique_ptr<skv::PassCountRecorder> passCounts_;  // with --pass-counts
  std::unique_ptr<ArchiveAssetSource> archive_;
  std::unique_ptr<StoppableAssets> assets_;
  std::unique_ptr<TableTextureSource> textures_;

  MusicLock musicLock_;
  LinkedSoundLibrary soundLibrary_;
  skv::SoundSystem sound_{soundLibrary_};
  skv::MusicChain music_{sound_};

  bool inFrameLoop_ = false;
  std::uint64_t framesRendered_ = 0;
  std::uint64_t presentCount_ = 0;
  std::int64_t setUpResidentKb_ = -1;  // resident once the scene is set up and the freed pages returned
  double sceneTimeMs_ = 0.0;
  std::uint64_t lastTick_ = 0;
  std::uint64_t rateWindowStart_ = 0;
  std::int32_t frameCounter_ = 0;
  std::int32_t framesPerSecond_ = 0;
  bool shutdownDone_ = false;
  UINT refusedWidth_ = 0, refusedHeight_ = 0;  // a size Reset refused, not asked for again
};

}  // namespace skv
