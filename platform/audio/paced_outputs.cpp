// The outputs without a device: nothing plays the frames, so a clock paces them at real time.
#include <chrono>
#include <thread>

#include "platform/audio/audio_output.h"
#include "platform/audio/wav_file.h"

namespace skv::audio {
namespace {

// Sleeps to a deadline counted from one fixed start, not for a block's length each time, so time
// spent mixing or writing does not add up to drift.
class RealTimePacer {
 public:
  explicit RealTimePacer(uint32_t sampleRate) : sampleRate_(sampleRate) {}
  // A deadline already past returns at once, so after a stall the next blocks go through unpaced
  // until the clock is caught up.
  void Wait(uint32_t frames) {
    frames_ += frames;
    // Worked out from the running total, so the rounding never accumulates: 1024 frames at 44100
    // Hz give 23219 µs, 44100 frames exactly 1000000. The rate must not be 0, which BASS_Init
    // refuses.
    std::this_thread::sleep_until(start_ + std::chrono::microseconds(frames_ * 1000000 / sampleRate_));
  }

 private:
  uint32_t sampleRate_;
  uint64_t frames_ = 0;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

class SilentOutput : public AudioOutput {
 public:
  explicit SilentOutput(uint32_t sampleRate) : pacer_(sampleRate) {}
  void Write(const int16_t*, uint32_t count) override { pacer_.Wait(count); }

 private:
  RealTimePacer pacer_;
};

class WavOutput : public AudioOutput {
 public:
  explicit WavOutput(uint32_t sampleRate) : pacer_(sampleRate) {}
  bool Create(const char* path, uint32_t sampleRate) { return file_.Create(path, sampleRate, 2); }
  void Write(const int16_t* frames, uint32_t count) override {
    file_.Write(frames, count);
    pacer_.Wait(count);
  }

 private:
  WavFile file_;
  RealTimePacer pacer_;
};

}  // namespace

std::unique_ptr<AudioOutput> MakeSilentOutput(uint32_t sampleRate) {
  return std::make_unique<SilentOutput>(sampleRate);
}

std::unique_ptr<AudioOutput> MakeWavOutput(const char* path, uint32_t sampleRate) {
  auto output = std::make_unique<WavOutput>(sampleRate);
  // OpenOutput turns this null into BASS_ERROR_CREATE.
  if (!output->Create(path, sampleRate)) return nullptr;
  return output;
}

}  // namespace skv::audio
