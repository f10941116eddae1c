// SoundSystem against a library that records its calls.
#include "sound/sound_system.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "sound/tests/recording_library.h"

namespace skv {
namespace {

using Calls = std::vector<std::string>;
using test::Recorded;
using test::RecordingLibrary;
using test::RecordingLibraryHost;

// A made-up handle that is never used as a window: the fake Init only compares it with null.
HWND FakeWindow() { return reinterpret_cast<HWND>(0x1234); }

// Never runs; the tests need only its address.
void BASS_CALLBACK Handler(HSYNC, DWORD, DWORD, DWORD) {}

class SoundSystemTest : public testing::Test {
 protected:
  // The record is shared by the whole test program, so each test starts from a fresh one with the
  // default answers.
  void SetUp() override { Recorded() = RecordingLibrary{}; }

  // Opens and forgets the calls Open made.
  void OpenQuietly() {
    sound.Open(FakeWindow());
    Recorded().calls.clear();
  }

  // Declared before sound, which keeps a reference to it.
  RecordingLibraryHost host;
  SoundSystem sound{host};
};

TEST_F(SoundSystemTest, StartsEnabledAtFullVolumeWithNoStreams) {
  EXPECT_TRUE(sound.enabled);
  EXPECT_EQ(sound.masterVolume, 100);
  EXPECT_TRUE(sound.streams.empty());
}

TEST_F(SoundSystemTest, OpenStartsTheOutputAtTheMasterVolume) {
  // Assigned directly, because SetMasterVolume would look for a library that is not loaded yet;
  // Open applies the value.
  sound.masterVolume = 75;
  sound.Open(FakeWindow());
  // The 4 is BASS_DEVICE_3D. GetVolume has to come before SetVolume, so that savedVolume gets the
  // fake's 30 and not 75.
  EXPECT_EQ(Recorded().calls, (Calls{"Init(1,44100,4,window,null)", "Start", "GetVolume", "SetVolume(75)",
                                     "Set3DFactors(-1,1,-1)", "Apply3D"}));
  EXPECT_TRUE(sound.enabled);
  EXPECT_EQ(sound.savedVolume, 30);
  EXPECT_EQ(host.loads, 1);
}

TEST_F(SoundSystemTest, LoadingResolvesEveryExportByNameAndKeepsMissingOnesNull) {
  host.missing = {"BASS_MusicLoad"};
  // A missing entry point does not make loading fail; its pointer just stays null.
  ASSERT_TRUE(sound.LoadSoundLibrary());
  const auto& names = Recorded().resolved;
  for (const char* name : {"BASS_Init", "BASS_ChannelSetSync", "BASS_MusicLoad", "BASS_SampleLoad", "BASS_ChannelSetFX",
                           "BASS_RecordInit"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
  // The 14 are the entry points SoundSystem calls, the same ones the fake table holds. The exact
  // total also catches a name that is looked up twice.
  EXPECT_EQ(names.size(), 14u + kUncalledBassExports.size());
}

TEST_F(SoundSystemTest, WithoutThreeDSupportStaysEnabledButNothingStarts) {
  Recorded().initResult = FALSE;
  // This is the one error code that leaves enabled set after a failed Init.
  Recorded().initError = BASS_ERROR_NO3D;
  sound.Open(FakeWindow());
  EXPECT_EQ(Recorded().calls,
            (Calls{"Init(1,44100,4,window,null)", "ErrorGetCode", "Set3DFactors(-1,1,-1)", "Apply3D"}));
  EXPECT_TRUE(sound.enabled);

  Recorded().calls.clear();
  sound.Close();  // runs all its steps
  // Open never got as far as GetVolume, so savedVolume still has its initial 100 and not the
  // fake's 30. There are no streams to free.
  EXPECT_EQ(Recorded().calls, (Calls{"SetVolume(100)", "Stop", "Free"}));
  EXPECT_EQ(host.unloads, 1);
}

TEST_F(SoundSystemTest, OtherInitFailureDisablesButCloseStillUnloadsTheLibrary) {
  Recorded().initResult = FALSE;
  Recorded().initError = BASS_ERROR_DRIVER;
  sound.Open(FakeWindow());
  EXPECT_EQ(Recorded().calls,
            (Calls{"Init(1,44100,4,window,null)", "ErrorGetCode", "Set3DFactors(-1,1,-1)", "Apply3D"}));
  EXPECT_FALSE(sound.enabled);

  Recorded().calls.clear();
  sound.SetMasterVolume(50);
  // A disabled system returns before storing the value, so the field keeps its default.
  EXPECT_EQ(sound.masterVolume, 100);
  sound.Close();
  // Close skips the library calls when disabled, but the unload depends on whether the library was
  // loaded, so it still happens.
  EXPECT_TRUE(Recorded().calls.empty());
  EXPECT_EQ(host.unloads, 1);  // the library and its temporary file do not outlive the saver
}

TEST_F(SoundSystemTest, LibraryThatCannotBeLoadedIsNeverCalled) {
  host.loadable = false;
  sound.Open(FakeWindow());
  EXPECT_FALSE(sound.enabled);
  // Even without a library an entry is appended and gets index 0. Its handle stays 0, so
  // PlayStream treats it as invalid.
  EXPECT_EQ(sound.CreateStreamFromMemory("A", 2, 0), 0);
  sound.PlayStream(0, false);
  sound.Close();
  EXPECT_TRUE(Recorded().calls.empty());
  // Load failed, so there is nothing to undo and Unload must not be called.
  EXPECT_EQ(host.unloads, 0);
}

TEST_F(SoundSystemTest, LibraryWithoutInitIsTreatedAsNotLoaded) {
  host.missing = {"BASS_Init"};
  sound.Open(FakeWindow());
  EXPECT_FALSE(sound.enabled);
  EXPECT_TRUE(Recorded().calls.empty());
  sound.Close();
  // Here Load itself succeeded and only the lookup of BASS_Init failed, so one unload is due.
  EXPECT_EQ(host.unloads, 1);
}

TEST_F(SoundSystemTest, StreamsAreAppendedAlsoWhenRefused) {
  OpenQuietly();
  EXPECT_EQ(sound.CreateStreamFromMemory("first", 6, 0), 0);
  Recorded().nextStream = 0;
  EXPECT_EQ(sound.CreateStreamFromMemory("second", 7, 4), 1);
  // The leading 1 is TRUE, for a stream from memory. The lengths 6 and 7 count the terminating
  // zero of each string.
  EXPECT_EQ(Recorded().calls, (Calls{"StreamCreateFile(1,first,0,6,0)", "StreamCreateFile(1,second,0,7,4)"}));
  ASSERT_EQ(sound.streams.size(), 2u);
  EXPECT_STREQ(sound.streams[0].name, "Stream");
  EXPECT_EQ(sound.streams[0].handle, 0x100u);
  EXPECT_TRUE(sound.streams[0].valid);
  EXPECT_STREQ(sound.streams[1].name, "Stream");
  EXPECT_EQ(sound.streams[1].handle, 0u);
  EXPECT_FALSE(sound.streams[1].valid);
}

TEST_F(SoundSystemTest, PlayStreamRestartsAndSetsTheLoopFlag) {
  OpenQuietly();
  sound.CreateStreamFromMemory("a", 2, 0);
  Recorded().calls.clear();
  sound.PlayStream(0, true);
  sound.PlayStream(0, false);
  // 256 is the fake's first handle, 0x100. The 1 is TRUE, for a restart, and 4 is
  // BASS_SAMPLE_LOOP. The flags are written on each play, so playing without the loop clears an
  // earlier one.
  EXPECT_EQ(Recorded().calls,
            (Calls{"ChannelPlay(256,1)", "ChannelSetFlags(256,4)", "ChannelPlay(256,1)", "ChannelSetFlags(256,0)"}));
}

TEST_F(SoundSystemTest, IndexesThatNameNoValidStreamDoNothing) {
  OpenQuietly();
  sound.CreateStreamFromMemory("a", 2, 0);
  Recorded().nextStream = 0;
  sound.CreateStreamFromMemory("b", 2, 0);
  Recorded().calls.clear();
  // Index 0 is left out because it is the one valid stream. MusicChain uses -1 for a missing
  // piece, so that value has to be harmless too.
  for (int index : {-1, 1 /* refused */, 2 /* the count */, 1000}) {
    sound.PlayStream(index, false);
    sound.SetStreamEndHandler(index, &Handler);
  }
  EXPECT_TRUE(Recorded().calls.empty());
}

TEST_F(SoundSystemTest, EndHandlerIsAnEndOfStreamSync) {
  OpenQuietly();
  sound.CreateStreamFromMemory("a", 2, 0);
  Recorded().calls.clear();
  sound.SetStreamEndHandler(0, &Handler);
  // The 2 is BASS_SYNC_END; the zeros are the sync's parameter and user value.
  EXPECT_EQ(Recorded().calls, (Calls{"ChannelSetSync(256,2,0,proc,0)"}));
}

TEST_F(SoundSystemTest, CloseRestoresTheVolumeFreesEverythingAndUnloads) {
  sound.masterVolume = 80;
  OpenQuietly();
  sound.CreateStreamFromMemory("a", 2, 0);
  sound.CreateStreamFromMemory("b", 2, 0);
  Recorded().calls.clear();
  sound.Close();
  // The volume goes back to the fake's 30, not to 80, and does so while the output still exists.
  // Streams are freed in the order they were made, before Stop and Free.
  EXPECT_EQ(Recorded().calls, (Calls{"SetVolume(30)", "StreamFree(256)", "StreamFree(257)", "Stop", "Free"}));
  EXPECT_FALSE(sound.enabled);
  EXPECT_EQ(host.unloads, 1);

  Recorded().calls.clear();
  // Entry 0 is still in the list and marked valid; the cleared function pointers are what stops
  // the call.
  sound.PlayStream(0, false);  // the library is gone: nothing is called
  sound.Close();
  EXPECT_TRUE(Recorded().calls.empty());
  // The first Close cleared both enabled and the loaded flag, so the second one does not unload
  // again.
  EXPECT_EQ(host.unloads, 1);
}

}  // namespace
}  // namespace skv
