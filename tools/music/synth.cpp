/*
 * A small software synthesiser. Each Add function renders one voice frame by frame and mixes it
 * into the buffer through Pan: horns and choir read a Wavetable summed from harmonics, while drums
 * and shakers draw on seeded Noise. Starts and lengths in seconds become frame counts at
 * kSampleRate. ApplyReverb and Master rework the whole buffer in place, so they belong after the
 * last note, in that order.
 */
#include "synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace skv::music {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kTableSize = 2048;

void Pan(StereoBuffer& out, std::size_t frame, float sample, double pan) {
  // Voices render their full tails without knowing the buffer's length; whatever falls past the
  // end is dropped here.
  if (frame >= out.Frames()) return;
  // Maps pan -1..1 to an angle of 0..90 degrees. The squares of the two gains add up to 1, so
  // loudness holds across the stage: the centre gets 0.707 on each side.
  const double angle = (pan + 1.0) * kPi / 4.0;  // equal-power
  out.left[frame] += static_cast<float>(sample * std::cos(angle));
  out.right[frame] += static_cast<float>(sample * std::sin(angle));
}

// Attack-decay-sustain-release envelope over a note of `length` seconds plus its release.
double Envelope(double t, double length, double attack, double release, double sustain) {
  // The pieces meet without a jump only when length is at least attack.
  if (t < attack) return t / attack;
  if (t < length) return sustain + (1.0 - sustain) * std::exp(-(t - attack) * 1.5);
  // The release starts from the level the decay had reached, not from sustain, which would click
  // on short notes. A horn of 0.4125 s with attack 0.18 and sustain 0.75 ends at about 0.93 and
  // falls from there.
  const double atEnd = sustain + (1.0 - sustain) * std::exp(-(length - attack) * 1.5);
  return atEnd * std::exp(-(t - length) / release);
}

}  // namespace

StereoBuffer::StereoBuffer(double seconds)
    : left(static_cast<std::size_t>(seconds * kSampleRate), 0.0f),
      right(static_cast<std::size_t>(seconds * kSampleRate), 0.0f) {}

template <typename Gain>
Wavetable Wavetable::Additive(double fundamentalHz, int harmonics, Gain harmonicGain) {
  Wavetable w;
  // One entry more than the cycle needs: it repeats the first, so Sample can read i + 1 at the
  // last index without wrapping.
  w.table_.assign(kTableSize + 1, 0.0f);
  for (int k = 1; k <= harmonics; ++k) {
    // Higher notes get fewer harmonics, which avoids aliasing: at 440 Hz the sum stops after the
    // 36th, 15840 Hz.
    if (fundamentalHz * k > 16000.0) break;  // stay below Nyquist with a margin
    const double a = harmonicGain(k, fundamentalHz);
    if (a == 0.0) continue;
    for (int i = 0; i < kTableSize; ++i) {
      w.table_[i] += static_cast<float>(a * std::sin(2.0 * kPi * k * i / kTableSize));
    }
  }
  w.table_[kTableSize] = w.table_[0];
  return w;
}

float Wavetable::Sample(double phase) const {
  // Only the fraction of the phase counts, so callers can let it grow without resetting it. Phase
  // 3.25 reads table position 512.
  const double p = (phase - std::floor(phase)) * kTableSize;
  const int i = static_cast<int>(p);
  const float f = static_cast<float>(p - i);
  return table_[i] + (table_[i + 1] - table_[i]) * f;
}

// Equal temperament around note 69 at 440 Hz; 12 notes lower, 57 gives 220 Hz.
double NoteHz(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

float Noise::Next() {
  // A xorshift step: the same seed repeats the same sequence. A state of zero would stay zero and
  // give a constant -1 instead of noise.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_) / 2147483648.0f - 1.0f;
}

void AddDrum(StereoBuffer& out, const Voice& v, double pitchHz, double decay, std::uint32_t seed) {
  Noise noise(seed);
  const std::size_t first = static_cast<std::size_t>(v.start * kSampleRate);
  // By 7 / decay seconds the body has fallen to exp(-7), under a thousandth, so the cut is not
  // heard. Decay 4 gives 1.75 s; it must be above zero.
  const std::size_t frames = static_cast<std::size_t>((7.0 / decay) * kSampleRate);
  double phase = 0.0;
  float low = 0.0f;
  for (std::size_t n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / kSampleRate;
    // The skin's pitch drops quickly after the hit; a short filtered noise burst is the beater.
    const double hz = pitchHz * (1.0 + 1.2 * std::exp(-t * 35.0));
    // The phase is accumulated because the pitch moves: computing it as hz * t would bend the wave
    // wrongly. A 52 Hz drum starts at 114.4 Hz and settles towards 52.
    phase += hz / kSampleRate;
    // A one-pole low-pass that takes 8 % of each new noise value, leaving a dull thump rather than
    // a hiss.
    low += 0.08f * (noise.Next() - low);
    const double body = std::sin(2.0 * kPi * phase) * std::exp(-t * decay);
    const double click = low * 2.5 * std::exp(-t * 70.0);
    Pan(out, first + n, static_cast<float>(v.gain * (body + click)), v.pan);
  }
}

void AddShaker(StereoBuffer& out, const Voice& v, std::uint32_t seed) {
  Noise noise(seed);
  const std::size_t first = static_cast<std::size_t>(v.start * kSampleRate);
  const std::size_t frames = static_cast<std::size_t>(0.12 * kSampleRate);
  float previous = 0.0f;
  for (std::size_t n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / kSampleRate;
    const float white = noise.Next();
    const float high = white - previous;  // a crude high-pass: metal and gravel
    previous = white;
    Pan(out, first + n, static_cast<float>(v.gain * high * std::exp(-t * 40.0)), v.pan);
  }
}

void AddHorn(StereoBuffer& out, const Voice& v, int midiNote) {
  const double hz = NoteHz(midiNote);
  // A brassy spectrum: saw-like, slightly weaker even harmonics.
  static std::array<std::unique_ptr<Wavetable>, 128> cache;
  // The table depends only on the note, so it is built once and kept for the life of the program.
  // The mask keeps the index inside the array, and notes 0..127 map to themselves. The cache has
  // no lock, so calls must stay on one thread.
  if (!cache[midiNote & 127]) {
    cache[midiNote & 127] = std::make_unique<Wavetable>(
        Wavetable::Additive(hz, 40, [](int k, double) { return (k % 2 == 0 ? 0.7 : 1.0) / k; }));
  }
  const Wavetable& table = *cache[midiNote & 127];
  const std::size_t first = static_cast<std::size_t>(v.start * kSampleRate);
  const double release = 0.6;
  // Five release times take the tail below 1 % before it is cut.
  const std::size_t frames = static_cast<std::size_t>((v.length + release * 5.0) * kSampleRate);
  // Three oscillators slightly apart in pitch beat slowly against each other: at 220 Hz the second
  // runs at about 220.7 Hz. Their different start phases keep the peaks from lining up at the
  // attack.
  const double detune[3] = {1.0, 1.0031, 0.9968};
  double phases[3] = {0.0, 0.33, 0.71};
  double state1 = 0.0;
  double state2 = 0.0;
  for (std::size_t n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / kSampleRate;
    const double env = Envelope(t, v.length, 0.18, release, 0.75);
    double s = 0.0;
    for (int o = 0; o < 3; ++o) {
      phases[o] += hz * detune[o] / kSampleRate;
      s += table.Sample(phases[o]);
    }
    // The brass opens up as it swells: the filter follows the envelope.
    const double cutoff = 250.0 + 1600.0 * env;
    // Turns the cutoff into a one-pole coefficient, anew for each frame because the cutoff moves
    // between 250 and 1850 Hz. Two such stages in series give a steeper slope than one.
    const double a = 1.0 - std::exp(-2.0 * kPi * cutoff / kSampleRate);
    state1 += a * (s - state1);
    state2 += a * (state1 - state2);
    Pan(out, first + n, static_cast<float>(v.gain * env * state2 / 3.0), v.pan);
  }
}

void AddChoir(StereoBuffer& out, const Voice& v, int midiNote, std::uint32_t seed) {
  const double hz = NoteHz(midiNote);
  // A low "ah": harmonics shaped by three formant resonances.
  const Wavetable table = Wavetable::Additive(hz, 60, [](int k, double f0) {
    // The resonances stay at fixed frequencies whatever the note, which keeps the vowel the same.
    // At 220 Hz the third harmonic, 660 Hz, lies almost on the 650 Hz peak. The small 0.08 / k
    // term keeps harmonics between peaks from vanishing.
    const double f = k * f0;
    auto peak = [f](double centre, double width, double gain) {
      const double d = (f - centre) / width;
      return gain * std::exp(-d * d);
    };
    return (peak(650.0, 120.0, 1.0) + peak(1080.0, 140.0, 0.5) + peak(2650.0, 220.0, 0.15) + 0.08 / k);
  });
  Noise noise(seed);
  const std::size_t first = static_cast<std::size_t>(v.start * kSampleRate);
  const double release = 1.2;
  const std::size_t frames = static_cast<std::size_t>((v.length + release * 5.0) * kSampleRate);
  constexpr int kSingers = 4;
  double phases[kSingers];
  double vibratoPhase[kSingers];
  double detune[kSingers];
  for (int i = 0; i < kSingers; ++i) {
    // Noise in -1..1 is mapped to a phase in 0..1. Each singer takes three draws in this order, so
    // reordering them changes the sound for a given seed.
    phases[i] = 0.5 + 0.5 * noise.Next();
    vibratoPhase[i] = 0.5 + 0.5 * noise.Next();
    detune[i] = 1.0 + 0.004 * noise.Next();
  }
  for (std::size_t n = 0; n < frames; ++n) {
    const double t = static_cast<double>(n) / kSampleRate;
    const double env = Envelope(t, v.length, 0.9, release, 0.85);
    double s = 0.0;
    for (int i = 0; i < kSingers; ++i) {
      // The singers' vibrato runs at 4.6, 4.9, 5.2 and 5.5 Hz, so they drift apart instead of
      // wobbling as one voice.
      vibratoPhase[i] += (4.6 + 0.3 * i) / kSampleRate;
      const double vibrato = 1.0 + 0.006 * std::sin(2.0 * kPi * vibratoPhase[i]);
      phases[i] += hz * detune[i] * vibrato / kSampleRate;
      s += table.Sample(phases[i]);
    }
    Pan(out, first + n, static_cast<float>(v.gain * env * s / kSingers), v.pan);
  }
}

void ApplyReverb(StereoBuffer& buffer, double wet) {
  // Parallel feedback combs into series all-passes per channel; channel delays differ a little so
  // the tail is wide.
  struct Line {
    std::vector<float> data;
    std::size_t pos = 0;
    explicit Line(std::size_t n) : data(n, 0.0f) {}
  };
  // Unequal lengths keep the echoes from piling up on one pitch. The combs are doubled below: the
  // first is 3114 samples on the left and 3160 on the right.
  const std::size_t combLengths[4] = {1557, 1617, 1491, 1422};
  const std::size_t allpassLengths[2] = {556, 441};
  for (int channel = 0; channel < 2; ++channel) {
    std::vector<float>& samples = channel == 0 ? buffer.left : buffer.right;
    const std::size_t spread = channel == 0 ? 0 : 23;
    std::vector<Line> combs;
    for (std::size_t len : combLengths) combs.emplace_back((len + spread) * 2);
    std::vector<Line> allpasses;
    for (std::size_t len : allpassLengths) allpasses.emplace_back(len + spread);
    std::vector<float> damp(combs.size(), 0.0f);
    for (float& sample : samples) {
      const float input = sample * 0.015f;
      float sum = 0.0f;
      for (std::size_t c = 0; c < combs.size(); ++c) {
        Line& line = combs[c];
        // Read before the write below: this slot still holds what went in one full line length
        // ago, which is the delay.
        const float delayed = line.data[line.pos];
        // A low-pass inside the feedback loop makes high frequencies die away sooner. Its gain
        // does not exceed 1, so the 0.86 feedback keeps the loop decaying.
        damp[c] = delayed * 0.6f + damp[c] * 0.4f;
        line.data[line.pos] = input + damp[c] * 0.86f;
        line.pos = (line.pos + 1) % line.data.size();
        sum += delayed;
      }
      for (Line& line : allpasses) {
        const float delayed = line.data[line.pos];
        const float out = -sum + delayed;
        line.data[line.pos] = sum + delayed * 0.5f;
        line.pos = (line.pos + 1) % line.data.size();
        sum = out;
      }
      // A wet value of 0.35 leaves the dry sound at 0.895 and scales the tail by 2.8, which makes
      // up for the 0.015 input gain. The buffer does not grow, so the tail needs room before its
      // end.
      sample = static_cast<float>(sample * (1.0 - wet * 0.3) + sum * wet * 8.0);
    }
  }
}

void Master(StereoBuffer& buffer, double peak, double fadeIn, double fadeOut) {
  float loudest = 0.0f;
  for (auto* channel : {&buffer.left, &buffer.right}) {
    for (float& s : *channel) {
      // Soft saturation rounds off peaks. The loudest value is measured after it and over both
      // channels, so the single scale below hits the requested peak without shifting the stereo
      // balance.
      s = std::tanh(s * 1.2f);
      loudest = std::max(loudest, std::fabs(s));
    }
  }
  // A silent buffer keeps a scale of 1 instead of dividing by zero.
  const float scale = loudest > 0.0f ? static_cast<float>(peak) / loudest : 1.0f;
  const std::size_t frames = buffer.Frames();
  const std::size_t inFrames = static_cast<std::size_t>(fadeIn * kSampleRate);
  const std::size_t outFrames = static_cast<std::size_t>(fadeOut * kSampleRate);
  for (std::size_t n = 0; n < frames; ++n) {
    float g = scale;
    if (n < inFrames) g *= static_cast<float>(n) / static_cast<float>(inFrames);
    // Written as a sum because frames - outFrames would wrap when the fade is longer than the
    // buffer. The gain falls to 1 / outFrames on the last frame; a fade of zero length never
    // enters the branch.
    if (n + outFrames > frames) g *= static_cast<float>(frames - n) / static_cast<float>(outFrames);
    buffer.left[n] *= g;
    buffer.right[n] *= g;
  }
}

}  // namespace skv::music
