// The music chain on the real audio library, linked in and driven by its virtual clock.
#include "sound/music_chain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/tests/tone_encoder.h"
#include "platform/audio/virtual_clock.h"
#include "sound/tests/linked_library_host.h"

namespace skv {
namespace {

namespace clock = skv::audio::virtual_clock;
using skv::audio::test::Rms;

// Lengths in frames. B is shorter than C, so a test can see B end while C still plays: A ends at
// 6000, B at 8000 and C at 10000.
constexpr uint32_t kLengthA = 6000;
constexpr uint32_t kLengthB = 2000;
constexpr uint32_t kLengthC = 4000;
// The amplitudes differ so that the RMS tells which pieces sound: about 0.283 for A, 0.255 for B
// with C, and 0.212 for C alone.
constexpr double kAmplitudeA = 0.4, kAmplitudeB = 0.2, kAmplitudeC = 0.3;

std::vector<unsigned char> Tone(uint32_t frames, float frequency, double amplitude) {
  skv::audio::test::Tone tone;
  tone.frames = frames;
  tone.frequency = frequency;
  tone.amplitude = static_cast<float>(amplitude);
  return skv::audio::test::EncodeTone(tone);
}

// RMS of a sum of sines with these amplitudes (different frequencies).
double ExpectedRms(std::initializer_list<double> amplitudes, double volume = 1.0) {
  double sum = 0.0;
  // A sine of amplitude a has a mean square of a * a / 2, and sines of different frequencies add
  // in mean square. For 0.2 and 0.3 that is 0.02 + 0.045, whose root is about 0.255.
  for (double a : amplitudes) sum += a * a / 2.0;
  return std::sqrt(sum) * volume;
}

class MusicChainTest : public testing::Test {
 protected:
  void SetUp() override {
    clock::Enable(true);
    resources[kFirstPieceResource] = Tone(kLengthA, 440, kAmplitudeA);
    resources[kBridgeResource] = Tone(kLengthB, 660, kAmplitudeB);
    resources[kSecondPieceResource] = Tone(kLengthC, 990, kAmplitudeC);
  }
  void TearDown() override {
    // Some tests shut down by themselves, so ShutdownSound has to bear a second call here.
    chain.ShutdownSound();
    clock::Enable(false);
  }

  void Init(bool music, bool sfx, DWORD volume = 100) {
    SoundSettings settings;
    settings.music = music;
    settings.sfx = sfx;
    settings.musicVolume = volume;
    chain.InitSound(
        settings, nullptr, [this](int number) { return Find(number); },
        [this](const char* line) { log.push_back(line); });
  }

  SoundResource Find(int number) {
    auto it = resources.find(number);
    // An unknown number gives an empty resource, which is how a test makes a piece missing.
    if (it == resources.end()) return {};
    // Points into the map without copying, so an entry must stay unchanged while a stream plays
    // from it. TearDown shuts the chain down before the map is destroyed.
    return {it->second.data(), static_cast<DWORD>(it->second.size())};
  }

  // at() throws for an index outside the list, so a stream that was never made fails the test
  // instead of reading past the end.
  bool Playing(int index) { return clock::IsPlaying(sound.streams.at(index).handle); }

  std::vector<int16_t> Play(uint32_t frames) {
    std::vector<int16_t> out;
    clock::Advance(frames, &out);
    return out;
  }

  std::map<int, std::vector<unsigned char>> resources;
  std::vector<std::string> log;
  // The order of these three matters: sound is built from host and chain from sound, and members
  // are destroyed in reverse.
  test::LinkedLibraryHost host;
  SoundSystem sound{host};
  MusicChain chain{sound};
};

TEST_F(MusicChainTest, PlaysAThenBAndCTogetherThenAAgain) {
  Init(true, false);
  ASSERT_EQ(chain.streamA(), 0);
  ASSERT_EQ(chain.streamB(), 1);
  ASSERT_EQ(chain.streamC(), 2);
  EXPECT_TRUE(Playing(0));
  EXPECT_FALSE(Playing(1));
  EXPECT_FALSE(Playing(2));

  // 17000 frames: A up to 6000, B with C to 8000, C alone to 10000, A again to 16000, then 1000
  // frames of the next B and C.
  const auto out = Play(kLengthA + kLengthC + kLengthA + 1000);
  const uint32_t cEnds = kLengthA + kLengthC;
  // Margins keep the edges of each piece out of the measured windows.
  EXPECT_NEAR(Rms(out, 100, kLengthA - 100), ExpectedRms({kAmplitudeA}), 0.02);
  EXPECT_NEAR(Rms(out, kLengthA + 100, kLengthA + kLengthB - 100), ExpectedRms({kAmplitudeB, kAmplitudeC}), 0.02);
  EXPECT_NEAR(Rms(out, kLengthA + kLengthB + 100, cEnds - 100), ExpectedRms({kAmplitudeC}), 0.02);
  EXPECT_NEAR(Rms(out, cEnds + 100, cEnds + kLengthA - 100), ExpectedRms({kAmplitudeA}), 0.02);
  // This window lies after the second A, so it shows that the end handlers still work on a second
  // round.
  EXPECT_NEAR(Rms(out, cEnds + kLengthA + 100, cEnds + kLengthA + 900), ExpectedRms({kAmplitudeB, kAmplitudeC}), 0.02);
}

TEST_F(MusicChainTest, BAndCStartAtTheFrameWhereAEnds) {
  Init(true, false);
  // The clock stands at 6000, 6001, 8000, 8001, 8002, 10000 and 10001 after the successive Play
  // calls. An end shows only once a later frame is mixed, so B still counts as playing at 8000 and
  // C at 10000.
  Play(kLengthA);
  Play(1);  // the end of A is settled as the next frame is mixed
  EXPECT_FALSE(Playing(0));
  EXPECT_TRUE(Playing(1));
  EXPECT_TRUE(Playing(2));
  // B and C started at A's last frame: B ends exactly kLengthB later, and that starts nothing.
  Play(kLengthB - 1);
  EXPECT_TRUE(Playing(1));
  Play(1);
  Play(1);
  EXPECT_FALSE(Playing(0));
  EXPECT_FALSE(Playing(1));
  EXPECT_TRUE(Playing(2));
  // C ends kLengthC after A did and starts A again.
  Play(kLengthC - kLengthB - 2);
  EXPECT_TRUE(Playing(2));
  Play(1);
  EXPECT_FALSE(Playing(2));
  EXPECT_TRUE(Playing(0));
}

TEST_F(MusicChainTest, LoopFlagRepeatsAStream) {
  Init(true, false);
  // The 5000 frames played below stay short of A's 6000, so the chain has not started B itself.
  // The sound of B at 4100 to 4900, its third pass, can only come from the loop flag.
  sound.PlayStream(chain.streamB(), true);  // B loops, alongside A
  const auto out = Play(kLengthB * 2 + 1000);
  EXPECT_TRUE(Playing(1));
  EXPECT_NEAR(Rms(out, kLengthB * 2 + 100, kLengthB * 2 + 900), ExpectedRms({kAmplitudeA, kAmplitudeB}), 0.02);
}

TEST_F(MusicChainTest, StreamIndexEqualToTheCountDoesNothing) {
  Init(true, false);
  Play(kLengthA + 1);  // A over: B and C play
  // Three streams have the indexes 0 to 2, so 3 is the first one out of range.
  sound.PlayStream(static_cast<int>(sound.streams.size()), false);
  sound.SetStreamEndHandler(static_cast<int>(sound.streams.size()), &MusicChain::OnFirstPieceEnd);
  EXPECT_FALSE(Playing(0));
  // One frame of B has gone by, and 1800 more still end before B does, so both pieces sound in the
  // whole window.
  const auto out = Play(kLengthB - 200);
  EXPECT_NEAR(Rms(out, 100, kLengthB - 300), ExpectedRms({kAmplitudeB, kAmplitudeC}), 0.02);
}

TEST_F(MusicChainTest, MusicVolumeScalesTheOutputAndTheEarlierVolumeComesBack) {
  // The output volume before the saver runs.
  ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
  // This level has to survive BASS_Free, because Open reads it back as savedVolume.
  BASS_SetVolume(40);
  BASS_Free();

  Init(true, false, 75);
  EXPECT_EQ(sound.savedVolume, 40);
  const auto out = Play(kLengthA - 100);
  // Volume 75 scales A's RMS from about 0.283 to 0.212.
  EXPECT_NEAR(Rms(out, 100, kLengthA - 200), ExpectedRms({kAmplitudeA}, 0.75), 0.015);
  chain.ShutdownSound();

  ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
  EXPECT_EQ(BASS_GetVolume(), 40u);
  // The volume belongs to the library and not to the fixture, so it is set back to 100 for tests
  // that run later in the same process.
  BASS_SetVolume(100);
  BASS_Free();
}

TEST_F(MusicChainTest, MissingPieceLeavesItsIndexAtMinusOneAndTheRestPlays) {
  resources.erase(kBridgeResource);
  Init(true, false);
  EXPECT_EQ(chain.streamA(), 0);
  EXPECT_EQ(chain.streamB(), -1);
  // No stream is appended for the missing bridge, so C moves up to index 1.
  EXPECT_EQ(chain.streamC(), 1);
  const auto out = Play(kLengthA + 1000);
  EXPECT_NEAR(Rms(out, kLengthA + 100, kLengthA + 900), ExpectedRms({kAmplitudeC}), 0.02);
}

// The two settings and what they should lead to. Sound effects alone load the library but make no
// stream; music brings the three pieces.
struct FlagCase {
  bool music;
  bool sfx;
  int loads;
  size_t streams;
};

class MusicChainFlags : public MusicChainTest, public testing::WithParamInterface<FlagCase> {};

TEST_P(MusicChainFlags, OpensOnlyWhenAskedAndAlwaysLogs) {
  const FlagCase c = GetParam();
  Init(c.music, c.sfx, 60);
  EXPECT_EQ(host.loads, c.loads);
  EXPECT_EQ(sound.streams.size(), c.streams);
  // One line is logged in each case, also when nothing was opened.
  EXPECT_EQ(log, std::vector<std::string>{"SoundSys Init Comlete."});
  if (c.loads) {
    EXPECT_EQ(BASS_GetVolume(), 60u);
  } else {
    EXPECT_EQ(BASS_GetVolume(), 0xFFFFFFFFu);  // never started
  }
  chain.ShutdownSound();
  // Only a library that was loaded is unloaded, so the case with both settings off expects 0.
  EXPECT_EQ(host.unloads, c.loads);
  EXPECT_EQ(BASS_GetVolume(), 0xFFFFFFFFu);  // freed
}

INSTANTIATE_TEST_SUITE_P(MusicAndSfx, MusicChainFlags,
                         testing::Values(FlagCase{false, false, 0, 0}, FlagCase{false, true, 1, 0},
                                         FlagCase{true, false, 1, 3}, FlagCase{true, true, 1, 3}));

TEST_F(MusicChainTest, InitFailureStillUnloadsAtShutdown) {
  // Another user of the library holds the output: BASS_Init fails with "already".
  ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
  Init(true, false);
  // The error is not BASS_ERROR_NO3D, so Open clears enabled. The library stays loaded all the
  // same, and Close goes by that when it unloads.
  EXPECT_FALSE(sound.enabled);
  EXPECT_EQ(log.size(), 1u);
  chain.ShutdownSound();
  EXPECT_EQ(host.unloads, 1);
  // Releases the output this test started itself; a disabled SoundSystem does not call BASS_Free.
  BASS_Free();
}

}  // namespace
}  // namespace skv
