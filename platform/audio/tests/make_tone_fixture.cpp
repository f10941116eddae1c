// Writes a generated tone as an Ogg Vorbis file: the fixtures of the Windows-side tests, which
// have no encoder. Usage: make_tone_fixture OUT.ogg FRAMES FREQUENCY AMPLITUDE
#include <cstdio>
#include <cstdlib>

#include "platform/audio/tests/tone_encoder.h"

namespace skv {

int Main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s OUT.ogg FRAMES FREQUENCY AMPLITUDE\n", argv[0]);
    return 2;
  }
  skv::audio::test::Tone tone;
  tone.frames = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
  tone.frequency = std::strtof(argv[3], nullptr);
  tone.amplitude = std::strtof(argv[4], nullptr);
  const auto bytes = skv::audio::test::EncodeTone(tone);
  std::FILE* file = std::fopen(argv[1], "wb");
  if (!file || bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) return 1;
  return std::fclose(file) == 0 ? 0 : 1;
}

}  // namespace skv

int main(int argc, char** argv) { return skv::Main(argc, argv); }
