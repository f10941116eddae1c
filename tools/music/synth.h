// A small offline synthesiser for the saver's music: band-limited wavetable oscillators, drums,
// a formant choir, a stereo reverb and a mix bus. Deterministic: no clock, fixed noise seeds.
#pragma once
#include <cstdint>
#include <vector>

namespace skv::music {

inline constexpr int kSampleRate = 44100;

struct StereoBuffer {
  std::vector<float> left;
  std::vector<float> right;
  explicit StereoBuffer(double seconds);
  std::size_t Frames() const { return left.size(); }
};

// One period of a waveform, sampled densely enough for linear interpolation.
class Wavetable {
 public:
  // harmonicGain(k, fundamentalHz) gives the amplitude of harmonic k (1-based).
  template <typename Gain>
  static Wavetable Additive(double fundamentalHz, int harmonics, Gain harmonicGain);
  float Sample(double phase) const;  // phase in periods, any value

 private:
  std::vector<float> table_;
};

double NoteHz(int midiNote);

// Deterministic white noise (xorshift).
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
  float Next();

 private:
  std::uint32_t state_;
};

struct Voice {
  double start;   // seconds
  double length;  // seconds, before release
  double gain;
  double pan;  // -1 left .. 1 right
};

void AddDrum(StereoBuffer& out, const Voice& v, double pitchHz, double decayPerSecond, std::uint32_t seed);
void AddHorn(StereoBuffer& out, const Voice& v, int midiNote);
void AddChoir(StereoBuffer& out, const Voice& v, int midiNote, std::uint32_t seed);
void AddShaker(StereoBuffer& out, const Voice& v, std::uint32_t seed);

void ApplyReverb(StereoBuffer& buffer, double wet);
// Soft-limits, normalises the peak to `peak` and fades both ends so the piece loops without a click.
void Master(StereoBuffer& buffer, double peak, double fadeInSeconds, double fadeOutSeconds);

}  // namespace skv::music
