/*
 * Runs the render-and-write loop on its own thread; the library's render function takes its lock
 * for one block, and Write, which may sleep, runs after that lock is released.
 */
#include "platform/audio/playback_thread.h"

#include <array>
#include <chrono>

namespace skv::audio {

// thread_ is declared last, so what Run uses is already built when it starts.
PlaybackThread::PlaybackThread(std::unique_ptr<AudioOutput> output, Render render)
    : output_(std::move(output)), render_(std::move(render)), thread_([this] { Run(); }) {}

PlaybackThread::~PlaybackThread() {
  quit_ = true;
  thread_.join();
}

void PlaybackThread::Run() {
  std::array<int16_t, kBlockFrames * 2> block{};
  while (!quit_) {
    if (render_(block.data(), kBlockFrames)) {
      output_->Write(block.data(), kBlockFrames);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
}

}  // namespace skv::audio
