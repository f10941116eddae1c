// The page's entry points. The page's script fetches the content (with its progress bar), hands
// each file over with skv_web_add_block, then calls skv_web_start with the address's query: the
// saver loads and the browser's main loop calls one frame per display refresh. Nothing here
// loops or waits on the page's thread; the threads (texture workers, archive prefetch, music)
// run in Web Workers.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <span>
#include <string>

#include "host/web/web_saver.h"
#include "media/media_resource.h"
#include "resources/resource_ids.h"
#include "settings/resource_text.h"

namespace skv {
namespace {

std::unique_ptr<WebSaver> gSaver;

std::uint64_t NowMs() { return static_cast<std::uint64_t>(emscripten_get_now()); }

void RunFrame() {
  if (!gSaver->Frame(NowMs())) emscripten_cancel_main_loop();
}

void ToggleFullScreen() {
  EmscriptenFullscreenChangeEvent state;
  if (emscripten_get_fullscreen_status(&state) == EMSCRIPTEN_RESULT_SUCCESS && state.isFullscreen) {
    emscripten_exit_fullscreen();
    return;
  }
  EmscriptenFullscreenStrategy strategy = {};
  strategy.scaleMode = EMSCRIPTEN_FULLSCREEN_SCALE_STRETCH;
  strategy.canvasResolutionScaleMode = EMSCRIPTEN_FULLSCREEN_CANVAS_SCALE_NONE;
  strategy.filteringMode = EMSCRIPTEN_FULLSCREEN_FILTERING_DEFAULT;
  emscripten_request_fullscreen_strategy("#canvas", EM_FALSE, &strategy);
}

// Full screen on a double-click or F; requests made inside the event's handler are allowed.
EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* event, void*) {
  if (std::strcmp(event->key, "f") == 0 || std::strcmp(event->key, "F") == 0) {
    ToggleFullScreen();
    return EM_TRUE;
  }
  return EM_FALSE;
}

EM_BOOL OnDoubleClick(int, const EmscriptenMouseEvent*, void*) {
  ToggleFullScreen();
  return EM_TRUE;
}

}  // namespace
}  // namespace skv

// Registers one content file under its resource number and type, as the other builds carry it.
// `bytes` stays the program's for the whole run.
// `type` is the caller's for the call only: the register keeps its own copy.
extern "C" EMSCRIPTEN_KEEPALIVE void skv_web_add_block(int number, const char* type, const std::uint8_t* bytes,
                                                       std::uint32_t size) {
  static std::set<std::string> types;
  const char* kept = types.insert(type).first->c_str();
  if (std::strcmp(kept, SKV_RT_MEDIA) == 0)
    skv::RegisterMediaResource(number, bytes, size);
  else
    skv::RegisterModuleResource(number, kept, std::span<const std::uint8_t>(bytes, size));
}

// Loads and starts the frames; 0 when the page cannot play (the reason is on the console).
extern "C" EMSCRIPTEN_KEEPALIVE int skv_web_start(const char* query) {
  skv::gSaver = std::make_unique<skv::WebSaver>(query ? query : "");
  if (!skv::gSaver->Start(skv::NowMs())) return 0;
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, &skv::OnKey);
  emscripten_set_dblclick_callback("#canvas", nullptr, EM_FALSE, &skv::OnDoubleClick);
  emscripten_set_main_loop(&skv::RunFrame, 0, EM_FALSE);
  return 1;
}

// What the page and its tests read: frames drawn, the lighting path in use and the settings.
extern "C" EMSCRIPTEN_KEEPALIVE double skv_web_frames() {
  return skv::gSaver ? static_cast<double>(skv::gSaver->FramesRendered()) : 0.0;
}
extern "C" EMSCRIPTEN_KEEPALIVE int skv_web_bump_path() { return skv::gSaver && skv::gSaver->BumpPath() ? 1 : 0; }
extern "C" EMSCRIPTEN_KEEPALIVE int skv_web_setting(const char* name) {
  if (!skv::gSaver) return -1;
  const skv::SaverSettings& s = skv::gSaver->Settings();
  const std::string key = name ? name : "";
  if (key == "volume") return s.music ? s.musicVolume : 0;
  if (key == "gamma") return s.gamma;
  if (key == "fps") return s.showFps;
  if (key == "clock") return s.showTime ? (s.clock24h ? 24 : 12) : 0;
  if (key == "advanced") return s.useAdvLight ? 1 : 0;
  return -1;
}
