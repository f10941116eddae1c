// The saver in a web page: the same run as the Linux program's (defaults, device, loading screen,
// clock digits, scene, music, frames), driven one frame per call of the browser's main loop over
// the page's canvas, with the settings the page's address chooses.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "gfx/overlay.h"
#include "host/page_settings.h"
#include "host/run_timing.h"
#include "host/web/web_canvas.h"
#include "platform/d3d8.h"
#include "report/reporter.h"
#include "scene/archive_assets.h"
#include "scene/scene.h"
#include "settings/defaults_text.h"
#include "sound/linked_sound_library.h"
#include "sound/music_chain.h"
#include "sound/sound_system.h"

namespace skv {

class TableTextureSource;

class WebSaver {
 public:
  explicit WebSaver(const std::string& query);
  WebSaver(const WebSaver&) = delete;
  WebSaver& operator=(const WebSaver&) = delete;
  ~WebSaver();

  // The context, the device, the loading screen, the content and the music; false (with a
  // message on the console) when the page cannot play.
  bool Start();
  // One frame at `nowMs` (the page's clock); false once a recording's frame limit is reached.
  bool Frame(double nowMs);

  std::uint64_t FramesRendered() const { return framesRendered_; }
  bool UseAdvLight() const { return scene_.useAdvLight; }
  bool BumpPath() const { return scene_.BumpPath(); }
  const SaverSettings& Settings() const { return settings_; }

 private:
  Reporter LendReporter();
  bool CreateDevice();
  void LoadScene();
  void StartSound();
  void FollowCanvasSize();
  void Present();
  std::string OverlayClockText() const;
  void Shutdown();

  PageSettings page_;
  DefaultSettings defaults_;
  SaverSettings settings_;
  RunTiming timing_;
  WebCanvas canvas_;
  IDirect3D8* d3d_ = nullptr;
  IDirect3DDevice8* device_ = nullptr;
  D3DPRESENT_PARAMETERS presentParams_ = {};

  ScreenOverlay overlay_;
  Scene scene_;
  std::unique_ptr<ArchiveAssetSource> archive_;
  std::unique_ptr<TableTextureSource> textures_;
  LinkedSoundLibrary soundLibrary_;
  SoundSystem sound_{soundLibrary_};
  MusicChain music_{sound_};

  bool inFrames_ = false;
  double lastMs_ = 0.0;
  double rateWindowStartMs_ = 0.0;
  double sceneTimeMs_ = 0.0;
  std::int32_t framesPerSecond_ = 0;
  std::int32_t frameCounter_ = 0;
  std::uint64_t framesRendered_ = 0;
  UINT refusedWidth_ = 0, refusedHeight_ = 0;
  bool shutdownDone_ = false;
};

}  // namespace skv
