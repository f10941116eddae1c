// Ogg Vorbis test material: a sine tone encoded in memory with libvorbis.
#pragma once
#include <cstdint>
#include <vector>

namespace skv::audio::test {

struct Tone {
  uint32_t frames = 4410;
  uint32_t sampleRate = 44100;
  int channels = 2;
  float frequency = 440.0f;
  float amplitude = 0.5f;
};

std::vector<unsigned char> EncodeTone(const Tone& tone);

// The identification and comment headers libvorbis writes for `tone`, then `setupPacket` in place
// of its setup header, each on a page of its own: a stream whose setup header a test writes.
std::vector<unsigned char> HeadersWithSetup(const Tone& tone, const std::vector<unsigned char>& setupPacket);

// Root mean square of interleaved samples [first, last) frames, both channels, in 0...1.
double Rms(const std::vector<int16_t>& stereo, uint64_t firstFrame, uint64_t lastFrame);

}  // namespace skv::audio::test
