// libFuzzer target: bytes handed to the audio library as an Ogg Vorbis stream from memory are
// opened, played (looping) and mixed for a bounded number of frames.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/mixer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  skv::audio::Mixer mixer(44100);
  // The stream reads the bytes in place: keep a copy that outlives it.
  const std::vector<uint8_t> bytes(data, data + size);
  HSTREAM stream = 0;
  if (mixer.CreateStream(bytes.data(), static_cast<DWORD>(bytes.size()), BASS_SAMPLE_LOOP, &stream) != BASS_OK) {
    return 0;
  }
  if (stream == 0 || mixer.Play(stream, true) != BASS_OK) __builtin_trap();
  std::vector<int16_t> out(2 * 4096);
  for (int block = 0; block < 8; ++block) mixer.Mix(out.data(), 4096);
  return 0;
}
