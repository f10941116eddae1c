// Audio library benchmark: how much faster than real time the mixer decodes and mixes the
// saver's worst case (three pieces at once). The library builds as the preset says (Debug natively).
//   audio_bench [FILE.ogg...]   (without files: three generated 20 s tones)
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/tests/tone_encoder.h"

namespace skv {

namespace {

std::vector<unsigned char> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int Main(int argc, char** argv) {
  std::vector<std::vector<unsigned char>> pieces;
  for (int i = 1; i < argc; ++i) pieces.push_back(ReadFile(argv[i]));
  if (pieces.empty()) {
    for (float frequency : {220.0f, 330.0f, 495.0f}) {
      skv::audio::test::Tone tone;
      tone.frames = 20 * 44100;
      tone.frequency = frequency;
      pieces.push_back(skv::audio::test::EncodeTone(tone));
    }
  }

  skv::audio::Mixer mixer(44100);
  for (const auto& piece : pieces) {
    HSTREAM stream = 0;
    if (mixer.CreateStream(piece.data(), static_cast<DWORD>(piece.size()), BASS_SAMPLE_LOOP, &stream) != BASS_OK) {
      std::fprintf(stderr, "a piece was refused\n");
      return 1;
    }
    mixer.Play(stream, true);
  }

  constexpr uint32_t kBlock = 1024;
  constexpr double kSeconds = 60.0;
  std::vector<int16_t> block(kBlock * 2);
  const auto start = std::chrono::steady_clock::now();
  uint64_t frames = 0;
  while (frames < kSeconds * 44100) {
    mixer.Mix(block.data(), kBlock);
    frames += kBlock;
  }
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double audio = static_cast<double>(frames) / 44100.0;
  std::printf("streams mixed at once:   %zu (looping)\n", pieces.size());
  std::printf("audio mixed:             %.1f s in %.3f s\n", audio, elapsed);
  std::printf("faster than real time:   %.0fx\n", audio / elapsed);
  std::printf("playback thread load:    %.2f %% of one core\n", 100.0 * elapsed / audio);
  return 0;
}

}  // namespace skv

int main(int argc, char** argv) { return skv::Main(argc, argv); }
