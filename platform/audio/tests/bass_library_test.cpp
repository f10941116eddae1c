// The entry points as a program sees them, driven by the virtual clock.
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/bass.h"
#include "platform/audio/tests/tone_encoder.h"
#include "platform/audio/virtual_clock.h"

namespace skv::audio {
namespace {

// Runs each test without a playback thread: the clock is made virtual before BASS_Init, which then
// opens no output, and the test pulls frames itself with Advance.
class BassLibraryTest : public testing::Test {
 protected:
  void SetUp() override { virtual_clock::Enable(true); }
  void TearDown() override {
    // The library outlives each test, so a mixer left behind would make the next BASS_Init fail
    // with BASS_ERROR_ALREADY. In a test that never initialised, this just sets the init error.
    BASS_Free();
    virtual_clock::Enable(false);
  }

  HSTREAM CreateTone(uint32_t frames) {
    test::Tone tone;
    tone.frames = frames;
    ogg_.push_back(test::EncodeTone(tone));
    auto& bytes = ogg_.back();
    return BASS_StreamCreateFile(TRUE, bytes.data(), 0, static_cast<DWORD>(bytes.size()), 0);
  }

  // Keeps the encoded bytes in place until after TearDown, since the library is handed just a
  // pointer to them. When the outer vector grows, the inner ones are moved and their buffers stay
  // where they were.
  std::vector<std::vector<unsigned char>> ogg_;
};

TEST_F(BassLibraryTest, CallsBeforeInitFailWithTheInitError) {
  EXPECT_FALSE(BASS_Start());
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
  EXPECT_EQ(BASS_GetVolume(), 0xFFFFFFFFu);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
  EXPECT_FALSE(BASS_SetVolume(50));
  // The check for a mixer comes before any look at the data, so the bytes need not be a real
  // stream.
  EXPECT_EQ(BASS_StreamCreateFile(TRUE, ogg_.emplace_back(100, 0).data(), 0, 100, 0), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
}

TEST_F(BassLibraryTest, InitChecksDeviceAndState) {
  // With the virtual clock, devices -1 to 1 are accepted. The refusal leaves no mixer behind, so
  // the next call can succeed.
  EXPECT_FALSE(BASS_Init(7, 44100, 0, nullptr, nullptr));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DEVICE);
  ASSERT_TRUE(BASS_Init(1, 44100, BASS_DEVICE_3D, nullptr, nullptr));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_OK);
  EXPECT_FALSE(BASS_Init(1, 44100, BASS_DEVICE_3D, nullptr, nullptr));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
}

TEST_F(BassLibraryTest, ThreeDFactorsNeedThreeDAtInit) {
  ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
  EXPECT_FALSE(BASS_Set3DFactors(-1.0f, 1.0f, -1.0f));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NO3D);
  // The 3D flag is read in BASS_Init alone, so changing it takes a free and a new init.
  BASS_Free();
  ASSERT_TRUE(BASS_Init(1, 44100, BASS_DEVICE_3D, nullptr, nullptr));
  EXPECT_TRUE(BASS_Set3DFactors(-1.0f, 1.0f, -1.0f));
  BASS_Apply3D();
}

TEST_F(BassLibraryTest, VolumeIsKeptAcrossFreeLikeADeviceSetting) {
  ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
  EXPECT_TRUE(BASS_SetVolume(40));
  EXPECT_FALSE(BASS_SetVolume(101));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
  BASS_Free();
  ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
  EXPECT_EQ(BASS_GetVolume(), 40u);
  // The volume would otherwise stay at 40 for later tests in the same process.
  BASS_SetVolume(100);
}

TEST_F(BassLibraryTest, StreamsComeFromMemoryAtTheGivenOffset) {
  ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
  test::Tone tone;
  const auto ogg = test::EncodeTone(tone);
  std::vector<unsigned char> padded(16, 0xEE);
  padded.insert(padded.end(), ogg.begin(), ogg.end());
  EXPECT_NE(BASS_StreamCreateFile(TRUE, padded.data(), 16, static_cast<DWORD>(ogg.size()), 0), 0u);
  // From offset 0 the data starts with the 16 padding bytes, so the decoder refuses it.
  EXPECT_EQ(BASS_StreamCreateFile(TRUE, padded.data(), 0, static_cast<DWORD>(padded.size()), 0), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
  EXPECT_EQ(BASS_StreamCreateFile(FALSE, const_cast<char*>("music.ogg"), 0, 0, 0), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
}

TEST_F(BassLibraryTest, StopSilencesEverythingUntilStart) {
  ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
  const HSTREAM a = CreateTone(20000);
  ASSERT_TRUE(BASS_ChannelPlay(a, TRUE));
  std::vector<int16_t> out;
  virtual_clock::Advance(2048, &out);
  EXPECT_EQ(out.size(), 2048u * 2);
  EXPECT_TRUE(BASS_Stop());
  EXPECT_FALSE(virtual_clock::IsPlaying(a));
  virtual_clock::Advance(2048, &out);
  EXPECT_EQ(out.size(), 2048u * 2);  // a stopped output produces nothing
  EXPECT_FALSE(BASS_ChannelPlay(a, TRUE));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_START);
  EXPECT_TRUE(BASS_Start());
  // BASS_Stop cleared the stream's playing flag, so BASS_Start alone would bring back silence.
  EXPECT_TRUE(BASS_ChannelPlay(a, TRUE));
  virtual_clock::Advance(1000, &out);
  // The stopped Advance appended nothing, so the 1000 new frames begin at frame 2048.
  EXPECT_GT(test::Rms(out, 2048, 3048), 0.2);
}

TEST_F(BassLibraryTest, OutputVolumeScalesWhatIsPlayed) {
  ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
  const HSTREAM a = CreateTone(6000);
  std::vector<int16_t> full, reduced;
  BASS_ChannelPlay(a, TRUE);
  virtual_clock::Advance(6000, &full);
  BASS_SetVolume(60);
  // Restarting rewinds the stream, so both runs measure the same 6000 frames and differ just by
  // the gain, 60 / 100 = 0.6.
  BASS_ChannelPlay(a, TRUE);
  virtual_clock::Advance(6000, &reduced);
  BASS_SetVolume(100);
  EXPECT_NEAR(test::Rms(reduced, 0, 6000) / test::Rms(full, 0, 6000), 0.6, 0.003);
}

// A handler that blocks until released, to catch a free that does not wait for it.
struct BlockingHandler {
  std::promise<void> entered;
  std::shared_future<void> release;
  std::atomic<bool> freeReturned{false};
  std::atomic<bool> freeReturnedWhileRunning{false};
  std::atomic<int> calls{0};
  // Stays -1 until the free returns, a value no real call count can equal.
  std::atomic<int> callsWhenFreed{-1};
};
BlockingHandler* blocking = nullptr;

void BASS_CALLBACK BlockUntilReleased(HSYNC, DWORD, DWORD, DWORD) {
  // Only the first call signals and waits: a second set_value on the same promise would throw.
  if (blocking->calls++ == 0) {
    blocking->entered.set_value();
    blocking->release.wait();
  }
  // Read after the wait, so a free that returned while this call was still blocked is caught here.
  if (blocking->freeReturned) blocking->freeReturnedWhileRunning = true;
}

// Whether a thread of this process sleeps in the kernel (a wait on a lock or condition).
bool ThreadIsBlocked(long thread) {
  std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // Searches from the end because the name may itself hold a parenthesis: in "12 (a) b) S 1" the
  // last one is followed by a space and then the state.
  const std::size_t close = text.rfind(')');  // the state follows the name in parentheses
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'S';
}

class FreeWaitsForHandler : public BassLibraryTest, public testing::WithParamInterface<bool> {};

// Holds a sync open inside Mix, starts a free on another thread, then checks that the free
// returned after the sync finished and that no further sync followed. The parameter chooses
// between BASS_Free and BASS_StreamFree.
TEST_P(FreeWaitsForHandler, NoHandlerRunsAfterFreeHasReturned) {
  const bool freeWholeLibrary = GetParam();
  ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
  const HSTREAM a = CreateTone(3000);
  BlockingHandler handler;
  std::promise<void> release;
  handler.release = release.get_future().share();
  blocking = &handler;
  BASS_ChannelSetSync(a, BASS_SYNC_END, 0, &BlockUntilReleased, 0);
  BASS_ChannelSetFlags(a, BASS_SAMPLE_LOOP);  // it would end again and again
  BASS_ChannelPlay(a, TRUE);

  std::thread playback([] { virtual_clock::Advance(20000, nullptr); });  // stands in for the library's thread
  // From here the playback thread is inside the sync and holds the library's lock, so the free has
  // to wait for it.
  handler.entered.get_future().wait();
  std::atomic<long> freeingThread{0};
  std::thread freeing([&] {
    freeingThread = static_cast<long>(syscall(SYS_gettid));
    if (freeWholeLibrary) {
      BASS_Free();
    } else {
      BASS_StreamFree(a);
    }
    // Recorded rather than assumed to be 1: Advance drops the lock between blocks, so the looping
    // stream may end again before the free gets its turn.
    handler.callsWhenFreed = handler.calls.load();
    handler.freeReturned = true;
  });
  // The handler is released once the free has returned (it did not wait) or has blocked waiting.
  while (!handler.freeReturned && !(freeingThread != 0 && ThreadIsBlocked(freeingThread))) std::this_thread::yield();
  release.set_value();
  freeing.join();
  playback.join();
  // Gives a stream that survived the free time to end again; after BASS_Free there is no mixer and
  // this returns at once.
  virtual_clock::Advance(20000, nullptr);

  EXPECT_FALSE(handler.freeReturnedWhileRunning);
  EXPECT_EQ(handler.calls, handler.callsWhenFreed);
  blocking = nullptr;
}

// Bool() yields false for BASS_StreamFree and true for BASS_Free.
INSTANTIATE_TEST_SUITE_P(StreamFreeAndFree, FreeWaitsForHandler, testing::Bool());

}  // namespace
}  // namespace skv::audio
