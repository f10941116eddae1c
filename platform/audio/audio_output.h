// Where the library's mixed frames go: the sound device, a WAV file, or nowhere.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/audio/bass.h"

namespace skv::audio {

constexpr uint32_t kBlockFrames = 1024;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Takes interleaved stereo frames (at most kBlockFrames) and returns when there is room for
  // the next block, so the playback thread mixes at the pace the output consumes.
  virtual void Write(const int16_t* frames, uint32_t count) = 0;
};

// device 0 plays nowhere (in real time); -1 and 1 play on the system's device, or into the WAV
// file named by the environment variable SKARNVALE_AUDIO_WAV when it is set. On failure returns
// null with a BASS error code.
std::unique_ptr<AudioOutput> OpenOutput(int device, uint32_t sampleRate, DWORD* error);

// Outputs that are not tied to a platform.
std::unique_ptr<AudioOutput> MakeSilentOutput(uint32_t sampleRate);
std::unique_ptr<AudioOutput> MakeWavOutput(const char* path, uint32_t sampleRate);  // null if not created

}  // namespace skv::audio
