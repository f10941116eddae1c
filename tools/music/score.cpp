/*
 * Composes three pieces by adding notes to a silent buffer at times given in seconds. The chord
 * and drum helpers expand one musical event into several synth voices, which mix by addition and
 * may overlap freely. Each composer then applies the reverb, which must hear all the notes, and
 * finally Master, which sets the level and fades of the finished mix. Seeds are fixed or derived
 * from the bar number, so a piece comes out the same on each run.
 */
#include "score.h"

#include <vector>

namespace skv::music {

namespace {

// A beat lasts 0.75 s and a bar 3 s.
constexpr double kBeat = 60.0 / 80.0;  // 80 beats per minute
constexpr double kBar = 4.0 * kBeat;

// Chords as MIDI notes (root position, low register).
struct Chord {
  int notes[3];
};
// The helpers pick notes by index, so keep the order root, third, fifth: here D, F, A.
constexpr Chord kDm{{50, 53, 57}};
constexpr Chord kBb{{46, 50, 53}};
constexpr Chord kC{{48, 52, 55}};
constexpr Chord kAm{{45, 48, 52}};
constexpr Chord kGm{{43, 46, 50}};

// Spreads the three notes from left to right and adds the root an octave down in the centre.
// octave lifts only the triad: kDm with octave 1 plays 62, 65, 69 over an unmoved 38.
void HornChord(StereoBuffer& out, double start, double length, const Chord& chord, double gain, int octave) {
  const double pans[3] = {-0.5, 0.0, 0.5};
  for (int i = 0; i < 3; ++i) {
    AddHorn(out, {start, length, gain, pans[i]}, chord.notes[i] + 12 * octave);
  }
  AddHorn(out, {start, length, gain * 0.8, 0.0}, chord.notes[0] - 12);  // the drone below
}

// Sings only root and fifth, an octave up and on opposite sides. The shifted seed gives the second
// voice its own detuning and vibrato phases.
void ChoirChord(StereoBuffer& out, double start, double length, const Chord& chord, double gain, std::uint32_t seed) {
  AddChoir(out, {start, length, gain, -0.35}, chord.notes[0] + 12, seed);
  AddChoir(out, {start, length, gain * 0.8, 0.35}, chord.notes[2] + 12, seed + 7);
}

// One bar of war drums. `intensity` 0..3 adds toms and shakers.
void DrumBar(StereoBuffer& out, double start, int intensity, std::uint32_t seed) {
  // The zero is the note length, which AddDrum does not use: a hit's duration comes from its decay
  // argument. Each sound in the bar takes its own seed offset, so no two share a noise sequence.
  AddDrum(out, {start, 0.0, 0.9, 0.0}, 52.0, 4.0, seed);
  if (intensity >= 1) {
    AddDrum(out, {start + 2.0 * kBeat, 0.0, 0.75, 0.0}, 52.0, 4.5, seed + 1);
    AddDrum(out, {start + 3.5 * kBeat, 0.0, 0.45, -0.4}, 78.0, 6.0, seed + 2);
  }
  if (intensity >= 2) {
    AddDrum(out, {start + 1.0 * kBeat, 0.0, 0.4, 0.45}, 96.0, 7.0, seed + 3);
    AddDrum(out, {start + 3.0 * kBeat, 0.0, 0.4, -0.45}, 110.0, 7.0, seed + 4);
    // Eight strokes half a beat (0.375 s) apart, with those on the beat louder than those between.
    for (int i = 0; i < 8; ++i) AddShaker(out, {start + i * kBeat / 2.0, 0.0, i % 2 ? 0.05 : 0.09, 0.6}, seed + 10 + i);
  }
  if (intensity >= 3) {
    AddDrum(out, {start + 2.5 * kBeat, 0.0, 0.5, 0.3}, 64.0, 5.0, seed + 5);
    AddDrum(out, {start + 3.75 * kBeat, 0.0, 0.35, 0.3}, 120.0, 8.0, seed + 6);
  }
}

}  // namespace

StereoBuffer ComposeMainTheme() {
  constexpr int kBars = 35;
  StereoBuffer out(kBars * kBar);
  const Chord progression[4] = {kDm, kBb, kC, kAm};
  for (int bar = 0; bar < kBars; ++bar) {
    const double t = bar * kBar;
    const std::uint32_t seed = 1000u + static_cast<std::uint32_t>(bar) * 31u;
    // Each chord lasts two bars: bars 12 and 13 both give index 2, kC. The two-bar notes below
    // start on even bars, so they end with their chord.
    const Chord& chord = progression[(bar / 2) % 4];
    if (bar < 4) {
      // Opening: a low drone swells; one distant drum per bar.
      if (bar == 0) HornChord(out, 0.3, 4.0 * kBar - 0.8, kDm, 0.22, 0);
      AddDrum(out, {t, 0.0, 0.55, 0.0}, 48.0, 3.5, seed);
    } else if (bar < 32) {
      const int intensity = bar < 12 ? 1 : (bar < 24 ? 2 : 3);
      DrumBar(out, t, intensity, seed);
      if (bar % 2 == 0) HornChord(out, t, 2.0 * kBar - 0.3, chord, bar < 24 ? 0.22 : 0.28, bar >= 24 ? 1 : 0);
      if (bar >= 12 && bar % 2 == 0) ChoirChord(out, t + 0.1, 2.0 * kBar - 0.4, chord, bar < 24 ? 0.18 : 0.24, seed);
    } else {
      // Resolution: the last chord rings out over a closing drum roll that thins away.
      if (bar == 32) {
        HornChord(out, t, 2.0 * kBar, kDm, 0.25, 0);
        ChoirChord(out, t, 2.0 * kBar, kDm, 0.2, seed);
      }
      // Bars 32, 33 and 34 get gains of 0.7, 0.55 and 0.4.
      AddDrum(out, {t, 0.0, 0.7 - 0.15 * (bar - 32), 0.0}, 50.0, 3.5, seed);
    }
  }
  ApplyReverb(out, 0.35);
  Master(out, 0.89, 0.02, 2.5);
  return out;
}

StereoBuffer ComposeHornCall() {
  StereoBuffer out(4.4);
  // D - A - d: a call from the walls, rising a fifth and an octave.
  AddHorn(out, {0.05, 0.45, 0.5, -0.2}, 50);
  AddHorn(out, {0.6, 0.45, 0.5, -0.1}, 57);
  // The top note sounds together with its lower octave and the drum; it ends at 3.1 s, before the
  // closing fade begins at 3.5 s.
  AddHorn(out, {1.2, 1.9, 0.6, 0.0}, 62);
  AddHorn(out, {1.2, 1.9, 0.35, 0.2}, 50);
  AddDrum(out, {1.2, 0.0, 0.8, 0.0}, 50.0, 3.0, 77);
  ApplyReverb(out, 0.4);
  Master(out, 0.89, 0.01, 0.9);
  return out;
}

StereoBuffer ComposeMarch() {
  constexpr int kBars = 28;
  // The extra second leaves room for the last bar's tail: 28 bars of 3 s plus 1 s make 85 s.
  StereoBuffer out(kBars * kBar + 1.0);
  const Chord progression[4] = {kDm, kGm, kDm, kAm};
  for (int bar = 0; bar < kBars; ++bar) {
    const double t = bar * kBar;
    const std::uint32_t seed = 5000u + static_cast<std::uint32_t>(bar) * 17u;
    const Chord& chord = progression[bar % 4];
    DrumBar(out, t, bar < 4 ? 1 : (bar < 20 ? 2 : 3), seed);
    // A stepping brass ostinato on every beat, with the chord held above it.
    for (int beat = 0; beat < 4; ++beat) {
      // Alternates root and fifth an octave down: 38, 45, 38, 45 over kDm.
      const int note = chord.notes[beat % 2 == 0 ? 0 : 2] - 12;
      AddHorn(out, {t + beat * kBeat, kBeat * 0.55, 0.16, -0.3}, note);
    }
    // The layers enter in steps: held chords from bar 4 and choir from bar 12, which drops out for
    // the last two bars.
    if (bar >= 4) HornChord(out, t, kBar - 0.2, chord, 0.14, 0);
    if (bar >= 12 && bar < 26) ChoirChord(out, t + 0.05, kBar - 0.3, chord, 0.16, seed);
  }
  ApplyReverb(out, 0.3);
  Master(out, 0.89, 0.02, 2.0);
  return out;
}

}  // namespace skv::music
