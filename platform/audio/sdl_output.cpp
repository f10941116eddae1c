// The system's sound device through SDL2 audio (native Linux program). Blocks are queued and
// Write waits while more than a few are still waiting to play, so the playback thread mixes at
// the device's pace without an audio callback.
#include <SDL2/SDL.h>

#include "platform/audio/audio_output.h"

namespace skv::audio {
namespace {

constexpr uint32_t kBytesPerFrame = 4;  // 16-bit stereo
constexpr uint32_t kQueuedBlocks = 3;
// A device that stops consuming (suspended, unplugged) must not hold the playback thread for
// ever: after this long without room the block is dropped.
constexpr uint64_t kMaxWaitMs = 500;

class SdlOutput : public AudioOutput {
 public:
  ~SdlOutput() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool Open(uint32_t sampleRate) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    subsystemStarted_ = true;
    SDL_AudioSpec wanted = {};
    wanted.freq = static_cast<int>(sampleRate);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = static_cast<Uint16>(kBlockFrames);
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);  // SDL converts if it must
    if (device_ == 0) return false;
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void Write(const int16_t* frames, uint32_t count) override {
    const uint64_t start = SDL_GetTicks64();
    while (SDL_GetQueuedAudioSize(device_) > kQueuedBlocks * kBlockFrames * kBytesPerFrame) {
      if (SDL_GetTicks64() - start > kMaxWaitMs) return;
      SDL_Delay(5);
    }
    SDL_QueueAudio(device_, frames, count * kBytesPerFrame);
  }

 private:
  SDL_AudioDeviceID device_ = 0;
  bool subsystemStarted_ = false;
};

}  // namespace

std::unique_ptr<AudioOutput> MakeSdlOutput(uint32_t sampleRate) {
  auto output = std::make_unique<SdlOutput>();
  if (!output->Open(sampleRate)) return nullptr;
  return output;
}

}  // namespace skv::audio
