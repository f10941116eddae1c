// The sound system as the saver runs it on Windows: the library DLL carried as resource 471 is
// written to a temporary file, loaded and played into the WAV file named by
// SKARNVALE_AUDIO_WAV; nothing is left in the temporary folder afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sound/music_chain.h"
#include "sound/win32_library_host.h"
#include "sound/win32_sound_resources.h"

namespace skv {
namespace {

constexpr uint32_t kToneFrames = 22050;  // the fixture: 440 Hz, amplitude 0.5, stereo
constexpr double kToneRms = 0.5 / 1.4142135623730951;

HANDLE streamEnded = nullptr;
void BASS_CALLBACK SignalEnd(HSYNC, DWORD, DWORD, DWORD) { SetEvent(streamEnded); }

struct Wav {
  uint32_t sampleRate = 0;
  uint16_t channels = 0;
  uint16_t bits = 0;
  std::vector<int16_t> samples;
};

Wav ReadWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  Wav wav;
  if (b.size() < 44) return wav;
  auto u32 = [&](size_t at) { return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t{b[at + 3]} << 24); };
  wav.channels = static_cast<uint16_t>(b[22] | (b[23] << 8));
  wav.sampleRate = u32(24);
  wav.bits = static_cast<uint16_t>(b[34] | (b[35] << 8));
  const uint32_t bytes = std::min<uint32_t>(u32(40), static_cast<uint32_t>(b.size() - 44));
  for (uint32_t i = 0; i + 1 < bytes; i += 2) wav.samples.push_back(static_cast<int16_t>(b[44 + i] | (b[45 + i] << 8)));
  return wav;
}

double Rms(const std::vector<int16_t>& stereo, size_t firstFrame, size_t lastFrame) {
  double sum = 0.0;
  size_t n = 0;
  for (size_t i = firstFrame * 2; i < lastFrame * 2 && i < stereo.size(); ++i, ++n)
    sum += std::pow(stereo[i] / 32767.0, 2);
  return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

class WindowsSoundTest : public testing::Test {
 protected:
  void SetUp() override {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    savedTmp_ = Variable("TMP");
    savedTemp_ = Variable("TEMP");
    folder_ = std::string(base) + "skv_sound_test_" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(folder_.c_str(), nullptr);
    // The library's temporary copy goes to the folder GetTempPathA names, which follows TMP.
    SetEnvironmentVariableA("TMP", folder_.c_str());
    SetEnvironmentVariableA("TEMP", folder_.c_str());
    wavPath_ = folder_ + "output.wav";
    SetEnvironmentVariableA("SKARNVALE_AUDIO_WAV", wavPath_.c_str());
    streamEnded = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  }

  void TearDown() override {
    CloseHandle(streamEnded);
    DeleteFileA(wavPath_.c_str());
    RemoveDirectoryA(folder_.c_str());
    SetEnvironmentVariableA("SKARNVALE_AUDIO_WAV", nullptr);
    SetEnvironmentVariableA("TMP", savedTmp_.empty() ? nullptr : savedTmp_.c_str());
    SetEnvironmentVariableA("TEMP", savedTemp_.empty() ? nullptr : savedTemp_.c_str());
  }

  static std::string Variable(const char* name) {
    char value[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA(name, value, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::string(value, n) : std::string();
  }

  // The first frame the output carries sound: the output runs (silent) before anything plays.
  static size_t FirstSoundingFrame(const std::vector<int16_t>& stereo) {
    for (size_t i = 0; i < stereo.size(); ++i) {
      if (stereo[i] != 0) return i / 2;
    }
    return stereo.size() / 2;
  }

  // Frames the output file holds from the first sounding one on, while it is still being written
  // (its header's sizes are filled in when it is closed).
  static size_t SoundingFramesWritten(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (b.size() <= 44) return 0;
    std::vector<int16_t> samples;
    for (size_t i = 44; i + 1 < b.size(); i += 2) samples.push_back(static_cast<int16_t>(b[i] | (b[i + 1] << 8)));
    return samples.size() / 2 - FirstSoundingFrame(samples);
  }

  int CountLibraryCopies() const {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder_ + "bas*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    int count = 0;
    do ++count;
    while (FindNextFileA(search, &found));
    FindClose(search);
    return count;
  }

  std::string savedTmp_;
  std::string savedTemp_;
  std::string folder_;
  std::string wavPath_;
  Win32LibraryHost host_;
  SoundSystem sound_{host_};
};

TEST_F(WindowsSoundTest, PlaysAStreamFromTheCarriedLibraryAtTheSetVolume) {
  sound_.masterVolume = 50;
  sound_.Open(nullptr);
  ASSERT_TRUE(sound_.enabled);
  EXPECT_EQ(CountLibraryCopies(), 1);
  const std::string copy = host_.temporaryFile();
  EXPECT_EQ(copy.rfind(folder_ + "bas", 0), 0u) << copy;
  EXPECT_EQ(copy.substr(copy.size() - 4), ".tmp");

  const SoundResource tone = FindSoundResourceInProgram(kFirstPieceResource);
  ASSERT_NE(tone.data, nullptr);
  const int index = sound_.CreateStreamFromMemory(tone.data, tone.size, 0);
  ASSERT_TRUE(sound_.streams.at(index).valid);
  sound_.SetStreamEndHandler(index, &SignalEnd);
  sound_.PlayStream(index, false);
  ASSERT_EQ(WaitForSingleObject(streamEnded, 20000), WAIT_OBJECT_0) << "the end-of-stream handler never ran";
  sound_.Close();

  EXPECT_EQ(CountLibraryCopies(), 0);
  const Wav wav = ReadWav(wavPath_);
  EXPECT_EQ(wav.sampleRate, 44100u);
  EXPECT_EQ(wav.channels, 2);
  EXPECT_EQ(wav.bits, 16);
  const size_t start = FirstSoundingFrame(wav.samples);
  ASSERT_GE(wav.samples.size(), 2u * (start + kToneFrames));
  EXPECT_NEAR(Rms(wav.samples, start + 500, start + kToneFrames - 500), kToneRms * 0.5, 0.02);
  EXPECT_EQ(Rms(wav.samples, start + kToneFrames, wav.samples.size() / 2), 0.0);
}

TEST_F(WindowsSoundTest, FailedInitStillLeavesNoCopyBehind) {
  // An output file that cannot be created: BASS_Init fails (not for lack of 3D support).
  SetEnvironmentVariableA("SKARNVALE_AUDIO_WAV", (folder_ + "missing\\output.wav").c_str());
  sound_.Open(nullptr);
  EXPECT_FALSE(sound_.enabled);
  EXPECT_EQ(CountLibraryCopies(), 1);
  sound_.Close();
  EXPECT_EQ(CountLibraryCopies(), 0);
}

TEST_F(WindowsSoundTest, MusicChainRunsThroughItsPiecesAtTheMusicVolume) {
  MusicChain chain(sound_);
  std::vector<std::string> log;
  SoundSettings settings;
  settings.music = true;
  settings.musicVolume = 50;
  chain.InitSound(settings, nullptr, &FindSoundResourceInProgram, [&](const char* line) { log.push_back(line); });
  ASSERT_TRUE(sound_.enabled);
  // A, then B and C together, then A again: wait until the output holds all three.
  const size_t wanted = 2 * kToneFrames + 2000;
  const DWORD end = GetTickCount() + 20000;
  while (SoundingFramesWritten(wavPath_) < wanted && static_cast<LONG>(end - GetTickCount()) > 0) Sleep(20);
  chain.ShutdownSound();

  EXPECT_EQ(log, std::vector<std::string>{"SoundSys Init Comlete."});
  EXPECT_EQ(CountLibraryCopies(), 0);
  const Wav wav = ReadWav(wavPath_);
  const size_t a = FirstSoundingFrame(wav.samples);
  ASSERT_GE(wav.samples.size(), 2u * (a + 2 * kToneFrames + 2000));
  EXPECT_NEAR(Rms(wav.samples, a + 500, a + kToneFrames - 500), kToneRms * 0.5, 0.02);
  // B and C are the same tone, started at the same frame: twice the amplitude.
  EXPECT_NEAR(Rms(wav.samples, a + kToneFrames + 500, a + 2 * kToneFrames - 500), 2 * kToneRms * 0.5, 0.03);
  EXPECT_NEAR(Rms(wav.samples, a + 2 * kToneFrames + 200, a + 2 * kToneFrames + 1800), kToneRms * 0.5, 0.03);
}

}  // namespace
}  // namespace skv
