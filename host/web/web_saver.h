// The saver in a web page: a body of the saver session (host/saver_session.h) over the page's
// canvas and our Direct3D 8 on WebGL 2, with the settings the page's address chooses, the music
// through Web Audio, and one frame per call of the browser's main loop.
#pragma once
#include <cstdint>
#include <string>

#include "host/page_settings.h"
#include "host/saver_session.h"
#include "host/web/web_canvas.h"
#include "platform/d3d8.h"
#include "report/reporter.h"
#include "settings/defaults_text.h"
#include "sound/linked_sound_library.h"
#include "sound/music_chain.h"
#include "sound/sound_system.h"

namespace skv {

class WebSaver final : public SessionBody {
 public:
  explicit WebSaver(const std::string& query);
  WebSaver(const WebSaver&) = delete;
  WebSaver& operator=(const WebSaver&) = delete;
  ~WebSaver() override;

  // The context, the device, the loading screen, the content and the music; false (with a
  // message on the console) when the page cannot play.
  bool Start(std::uint64_t nowMs);
  // One frame at `nowMs` (the page's clock); false once a recording's frame limit is reached.
  bool Frame(std::uint64_t nowMs);

  std::uint64_t FramesRendered() const { return session_.framesRendered; }
  bool BumpPath() { return session_.scene().BumpPath(); }
  const SaverSettings& Settings() const { return settings_; }

  Reporter LendReporter() override;
  bool GammaInPicture() const override { return true; }

 private:
  bool CreateDevice();
  void StartSound();
  void FollowCanvasSize();
  void Shutdown();

  PageSettings page_;
  DefaultSettings defaults_;
  SaverSettings settings_;
  WebCanvas canvas_;
  IDirect3D8* d3d_ = nullptr;
  IDirect3DDevice8* device_ = nullptr;
  D3DPRESENT_PARAMETERS presentParams_ = {};
  SaverSession session_{*this, settings_, page_.recording};
  LinkedSoundLibrary soundLibrary_;
  SoundSystem sound_{soundLibrary_};
  MusicChain music_{sound_};
  bool shutdownDone_ = false;
};

}  // namespace skv
