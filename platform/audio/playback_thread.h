// The library's own thread: mixes a block, hands it to the output, repeats until stopped.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "platform/audio/audio_output.h"

namespace skv::audio {

class PlaybackThread {
 public:
  // render fills one block and returns false while the output is stopped.
  using Render = std::function<bool(int16_t* out, uint32_t frames)>;

  PlaybackThread(std::unique_ptr<AudioOutput> output, Render render);
  PlaybackThread(const PlaybackThread&) = delete;
  PlaybackThread& operator=(const PlaybackThread&) = delete;
  // Ends the loop and waits for it: once this returns, render is never called again.
  ~PlaybackThread();

  bool IsCurrentThread() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  void Run();

  std::unique_ptr<AudioOutput> output_;
  Render render_;
  std::atomic<bool> quit_{false};
  std::thread thread_;
};

}  // namespace skv::audio
