// The page's sound through Web Audio. The playback thread (a Web Worker) writes its blocks into
// a ring in the program's shared memory; the page's AudioWorklet reads the ring on the browser's
// audio thread, so neither waits on the page's main thread. Browsers keep audio suspended until
// the first click or key: until the page says the worklet is consuming, Write keeps the mixer's
// pace in real time and lets the blocks go, so the music stays where it would have been.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/audio/audio_output.h"

namespace skv::audio {
namespace {

constexpr uint32_t kRingFrames = 16384;  // a power of two: positions wrap by masking
// A consumer that stops (tab hidden, context suspended again) must not hold the playback
// thread for ever: after this long without room the block is dropped.
constexpr auto kMaxWait = std::chrono::milliseconds(500);

// The layout the worklet reads (host/web/skarnvale_audio_worklet.js): four 32-bit words, then
// the interleaved 16-bit stereo frames. Positions count frames and wrap at 2^32.
struct Ring {
  std::atomic<uint32_t> written{0};
  std::atomic<uint32_t> read{0};
  std::atomic<uint32_t> consuming{0};  // set by the page once its AudioContext runs
  std::atomic<uint32_t> sampleRate{0};
  int16_t frames[kRingFrames * 2] = {};
};
static_assert(sizeof(std::atomic<uint32_t>) == 4, "the worklet reads the ring's words as 32-bit integers");

Ring gRing;

class WebAudioOutput : public AudioOutput {
 public:
  explicit WebAudioOutput(uint32_t sampleRate) : sampleRate_(sampleRate) { gRing.sampleRate = sampleRate; }

  void Write(const int16_t* frames, uint32_t count) override {
    count = std::min(count, kBlockFrames);
    if (!gRing.consuming.load(std::memory_order_acquire)) {
      std::this_thread::sleep_for(std::chrono::microseconds(1000000ull * count / sampleRate_));
      return;
    }
    const auto start = std::chrono::steady_clock::now();
    while (gRing.written.load(std::memory_order_relaxed) - gRing.read.load(std::memory_order_acquire) + count >
           kRingFrames) {
      if (std::chrono::steady_clock::now() - start > kMaxWait) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    uint32_t at = gRing.written.load(std::memory_order_relaxed);
    for (uint32_t i = 0; i < count; ++i, ++at) std::memcpy(&gRing.frames[(at % kRingFrames) * 2], &frames[i * 2], 4);
    gRing.written.store(at, std::memory_order_release);
  }

 private:
  uint32_t sampleRate_;
};

}  // namespace

std::unique_ptr<AudioOutput> MakeWebAudioOutput(uint32_t sampleRate) {
  if (sampleRate == 0) return nullptr;
  return std::make_unique<WebAudioOutput>(sampleRate);
}

}  // namespace skv::audio

// The ring's address and size for the page's script.
extern "C" EMSCRIPTEN_KEEPALIVE void* skv_web_audio_ring() { return &skv::audio::gRing; }
extern "C" EMSCRIPTEN_KEEPALIVE uint32_t skv_web_audio_ring_frames() { return skv::audio::kRingFrames; }
