/*
 * Tests the mixer by pulling blocks from it on the test's own thread, then checking the level of
 * the samples and the frames at which end syncs fire. A test encodes a tone in memory, hands the
 * bytes to Create, starts the handle and calls Run, whose output it measures with Rms. Syncs fire
 * inside Run and act through the shared syncLog, so that record must be filled in before the run
 * that reaches a stream's end.
 */
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/tests/tone_encoder.h"

namespace skv::audio {
namespace {

using test::EncodeTone;
using test::Rms;
using test::Tone;

// Sync procedures get no context but the user value: they report through this record.
struct SyncLog {
  Mixer* mixer = nullptr;
  std::vector<std::pair<DWORD, uint64_t>> calls;  // (user, frame)
  HSTREAM startOnSync = 0;
  bool freeOnSync = false;
};
SyncLog syncLog;

// Notes the position before acting, so the entry holds the frame of the end that fired. It calls
// back into the mixer from within Mix, which therefore has to bear streams being started or freed
// during its own pass.
void BASS_CALLBACK RecordSync(HSYNC, DWORD channel, DWORD, DWORD user) {
  syncLog.calls.emplace_back(user, syncLog.mixer->position());
  if (syncLog.startOnSync) syncLog.mixer->Play(syncLog.startOnSync, true);
  if (syncLog.freeOnSync) syncLog.mixer->FreeStream(channel);
}

class MixerTest : public testing::Test {
 protected:
  void SetUp() override {
    // The record is global and outlives each fixture, so it is cleared before it is pointed at the
    // new mixer.
    syncLog = SyncLog{};
    syncLog.mixer = &mixer;
  }

  // The mixer reads the bytes in place: the fixture keeps them.
  HSTREAM Create(std::vector<unsigned char> bytes, DWORD flags = 0) {
    // When kept_ grows, the inner vectors are moved and their heap buffers stay put, so pointers
    // given to the mixer earlier remain valid.
    const auto& ogg = kept_.emplace_back(std::move(bytes));
    HSTREAM handle = 0;
    EXPECT_EQ(mixer.CreateStream(ogg.data(), static_cast<DWORD>(ogg.size()), flags, &handle), BASS_OK);
    return handle;
  }

  std::vector<int16_t> Run(uint32_t frames, uint32_t block = 1000) {
    std::vector<int16_t> out;
    std::vector<int16_t> part;
    for (uint32_t done = 0; done < frames; done += block) {
      // The last block is cut to fit: 9000 frames in blocks of 777 make 11 full blocks and one of
      // 453.
      const uint32_t n = std::min(block, frames - done);
      part.resize(n * 2);
      mixer.Mix(part.data(), n);
      out.insert(out.end(), part.begin(), part.end());
    }
    return out;
  }

  // Declared before mixer, so it is destroyed after it and the bytes outlive the streams that read
  // them.
  std::vector<std::vector<unsigned char>> kept_;
  Mixer mixer{44100};
};

Tone MakeTone(uint32_t frames, float frequency, float amplitude) {
  Tone tone;
  tone.frames = frames;
  tone.frequency = frequency;
  tone.amplitude = amplitude;
  return tone;
}

TEST_F(MixerTest, PlaysAStreamAndThenSilence) {
  const HSTREAM a = Create(EncodeTone(MakeTone(8000, 440, 0.5f)));
  ASSERT_EQ(mixer.Play(a, true), BASS_OK);
  const auto out = Run(12000);
  // A sine's RMS is its amplitude over the root of 2, here about 0.354. The window leaves out 500
  // frames at either end, and the tolerance allows for lossy coding.
  EXPECT_NEAR(Rms(out, 500, 7500), 0.5 / std::sqrt(2.0), 0.02);
  EXPECT_EQ(Rms(out, 8000, 12000), 0.0);
  EXPECT_FALSE(mixer.IsPlaying(a));
}

TEST_F(MixerTest, MixesSeveralStreamsAtOnce) {
  const HSTREAM a = Create(EncodeTone(MakeTone(8000, 440, 0.3f)));
  const HSTREAM b = Create(EncodeTone(MakeTone(8000, 1250, 0.2f)));
  mixer.Play(a, true);
  mixer.Play(b, true);
  const auto out = Run(8000);
  // Tones of different frequency add in power: the root of (0.09 + 0.04) / 2 is about 0.255.
  EXPECT_NEAR(Rms(out, 500, 7500), std::sqrt((0.3 * 0.3 + 0.2 * 0.2) / 2.0), 0.02);
}

TEST_F(MixerTest, GainScalesTheOutput) {
  const auto ogg = EncodeTone(MakeTone(6000, 440, 0.5f));
  const HSTREAM a = Create(ogg);
  mixer.Play(a, true);
  const auto full = Run(6000);
  mixer.SetGain(0.25f);
  mixer.Play(a, true);
  const auto quarter = Run(6000);
  // Both runs decode the same bytes, so coding error cancels in the ratio and the tolerance can be
  // tight.
  EXPECT_NEAR(Rms(quarter, 0, 6000) / Rms(full, 0, 6000), 0.25, 0.002);
}

TEST_F(MixerTest, EndSyncRunsAtTheLastFrameAndWhatItStartsBeginsThere) {
  const HSTREAM a = Create(EncodeTone(MakeTone(5000, 440, 0.5f)));
  const HSTREAM b = Create(EncodeTone(MakeTone(3000, 880, 0.5f)));
  HSYNC sync = 0;
  ASSERT_EQ(mixer.SetSync(a, BASS_SYNC_END, &RecordSync, 1, &sync), BASS_OK);
  EXPECT_NE(sync, 0u);
  ASSERT_EQ(mixer.SetSync(b, BASS_SYNC_END, &RecordSync, 2, &sync), BASS_OK);
  syncLog.startOnSync = b;  // a's end starts b (b's end restarts b too; stop after two ends)
  mixer.Play(a, true);
  Run(9000, 777);  // blocks that do not line up with the streams
  // The ends at 5000 and 5000 + 3000 = 8000 fall inside the blocks 4662 to 5439 and 7770 to 8547.
  // The next would come at 11000, past the run.
  ASSERT_GE(syncLog.calls.size(), 2u);
  EXPECT_EQ(syncLog.calls[0], std::make_pair(DWORD{1}, uint64_t{5000}));
  EXPECT_EQ(syncLog.calls[1], std::make_pair(DWORD{2}, uint64_t{8000}));
}

TEST_F(MixerTest, LoopFlagRepeatsTheStreamAndSignalsEveryEnd) {
  const HSTREAM a = Create(EncodeTone(MakeTone(4000, 440, 0.5f)));
  HSYNC sync = 0;
  mixer.SetSync(a, BASS_SYNC_END, &RecordSync, 7, &sync);
  ASSERT_EQ(mixer.SetFlags(a, BASS_SAMPLE_LOOP), BASS_OK);
  mixer.Play(a, true);
  const auto out = Run(14000);
  EXPECT_TRUE(mixer.IsPlaying(a));
  EXPECT_NEAR(Rms(out, 12500, 13500), 0.5 / std::sqrt(2.0), 0.02);
  // Ends at 4000, 8000 and 12000 lie within the 14000 frames; the window measured above is in the
  // fourth pass.
  ASSERT_EQ(syncLog.calls.size(), 3u);
  EXPECT_EQ(syncLog.calls[2].second, 12000u);

  mixer.SetFlags(a, 0);  // looping off: it ends at its next end
  Run(4000);
  EXPECT_FALSE(mixer.IsPlaying(a));
}

TEST_F(MixerTest, StreamCreatedLoopingLoops) {
  const HSTREAM a = Create(EncodeTone(MakeTone(3000, 440, 0.5f)), BASS_SAMPLE_LOOP);
  mixer.Play(a, true);
  const auto out = Run(7000);
  EXPECT_NEAR(Rms(out, 6200, 6800), 0.5 / std::sqrt(2.0), 0.02);
}

TEST_F(MixerTest, OneTimeSyncRunsOnce) {
  const HSTREAM a = Create(EncodeTone(MakeTone(2000, 440, 0.5f)), BASS_SAMPLE_LOOP);
  HSYNC sync = 0;
  mixer.SetSync(a, BASS_SYNC_END | BASS_SYNC_ONETIME, &RecordSync, 1, &sync);
  mixer.Play(a, true);
  Run(7000);
  // The loop passes its end at 2000, 4000 and 6000, and only the first may call.
  EXPECT_EQ(syncLog.calls.size(), 1u);
}

TEST_F(MixerTest, SyncMayFreeItsOwnStream) {
  const HSTREAM a = Create(EncodeTone(MakeTone(2000, 440, 0.5f)));
  HSYNC sync = 0;
  mixer.SetSync(a, BASS_SYNC_END, &RecordSync, 1, &sync);
  syncLog.freeOnSync = true;
  mixer.Play(a, true);
  Run(5000);
  EXPECT_EQ(syncLog.calls.size(), 1u);
  // The procedure freed the stream at frame 2000, in the middle of a run, so the handle is dead by
  // now.
  EXPECT_EQ(mixer.Play(a, true), BASS_ERROR_HANDLE);
}

TEST_F(MixerTest, PlayWithoutRestartContinuesWhereItWas) {
  const HSTREAM a = Create(EncodeTone(MakeTone(6000, 440, 0.5f)));
  HSYNC sync = 0;
  mixer.SetSync(a, BASS_SYNC_END, &RecordSync, 1, &sync);
  mixer.Play(a, true);
  Run(2000);
  mixer.Play(a, false);
  Run(5000);
  // A restart at 2000 would move the end to 8000, past the 7000 frames run, and leave the log
  // empty.
  ASSERT_EQ(syncLog.calls.size(), 1u);
  EXPECT_EQ(syncLog.calls[0].second, 6000u);
}

TEST_F(MixerTest, RefusesBadData) {
  const auto tone = EncodeTone(MakeTone(1000, 440, 0.5f));
  const std::vector<unsigned char> junk(2000, 0x11);
  Tone otherRate = MakeTone(1000, 440, 0.5f);
  otherRate.sampleRate = 22050;
  const auto slow = EncodeTone(otherRate);
  // Starts nonzero so that the check for 0 proves that the failed call writes the handle.
  HSTREAM handle = 123;
  EXPECT_EQ(mixer.CreateStream(junk.data(), static_cast<DWORD>(junk.size()), 0, &handle), BASS_ERROR_FILEFORM);
  EXPECT_EQ(handle, 0u);
  EXPECT_EQ(mixer.CreateStream(slow.data(), static_cast<DWORD>(slow.size()), 0, &handle), BASS_ERROR_FORMAT);
  EXPECT_EQ(mixer.CreateStream(tone.data(), 0, 0, &handle), BASS_ERROR_ILLPARAM);
  EXPECT_EQ(mixer.CreateStream(nullptr, 100, 0, &handle), BASS_ERROR_ILLPARAM);
}

TEST_F(MixerTest, UnknownAndFreedHandlesAreRefused) {
  const auto ogg = EncodeTone(MakeTone(1000, 440, 0.5f));
  const HSTREAM a = Create(ogg);
  ASSERT_EQ(mixer.FreeStream(a), BASS_OK);
  const HSTREAM reused = Create(ogg);  // same slot, new handle
  EXPECT_NE(reused, a);
  HSYNC sync = 0;
  for (HSTREAM bad : {a, HSTREAM{0}, HSTREAM{0xFFFFFFFF}, reused + 0x100}) {
    EXPECT_EQ(mixer.Play(bad, true), BASS_ERROR_HANDLE);
    EXPECT_EQ(mixer.SetFlags(bad, 0), BASS_ERROR_HANDLE);
    EXPECT_EQ(mixer.SetSync(bad, BASS_SYNC_END, &RecordSync, 0, &sync), BASS_ERROR_HANDLE);
    EXPECT_EQ(mixer.FreeStream(bad), BASS_ERROR_HANDLE);
  }
  EXPECT_EQ(mixer.SetSync(reused, 0 /* position sync */, &RecordSync, 0, &sync), BASS_ERROR_ILLTYPE);
  EXPECT_EQ(mixer.SetSync(reused, BASS_SYNC_END, nullptr, 0, &sync), BASS_ERROR_ILLTYPE);
}

TEST_F(MixerTest, TableHoldsAFixedNumberOfStreams) {
  const auto ogg = EncodeTone(MakeTone(1000, 440, 0.5f));
  for (int i = 0; i < kMaxStreams; ++i) Create(ogg);
  HSTREAM handle = 0;
  EXPECT_EQ(mixer.CreateStream(ogg.data(), static_cast<DWORD>(ogg.size()), 0, &handle), BASS_ERROR_NOCHAN);
}

}  // namespace
}  // namespace skv::audio
