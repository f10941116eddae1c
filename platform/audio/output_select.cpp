// Picks the output BASS_Init asked for.
#include <cstdlib>
#include <string>

#include "platform/audio/audio_output.h"

namespace skv::audio {

#if defined(_WIN32)
std::unique_ptr<AudioOutput> MakeWaveOutOutput(uint32_t sampleRate);  // waveout_output.cpp
#elif defined(SKV_AUDIO_SDL)
std::unique_ptr<AudioOutput> MakeSdlOutput(uint32_t sampleRate);  // sdl_output.cpp
#elif defined(SKV_AUDIO_WEB)
std::unique_ptr<AudioOutput> MakeWebAudioOutput(uint32_t sampleRate);  // web_audio_output.cpp
#endif

namespace {

// The WAV file that replaces the device, or empty.
std::string WavPathFromEnvironment() {
#if defined(_WIN32)
  // Read from the process environment block, which sees changes made after start-up.
  char path[MAX_PATH];
  const DWORD n = GetEnvironmentVariableA("SKARNVALE_AUDIO_WAV", path, sizeof(path));
  return n > 0 && n < sizeof(path) ? std::string(path, n) : std::string();
#else
  const char* path = std::getenv("SKARNVALE_AUDIO_WAV");
  return path ? std::string(path) : std::string();
#endif
}

}  // namespace

std::unique_ptr<AudioOutput> OpenOutput(int device, uint32_t sampleRate, DWORD* error) {
  *error = BASS_OK;
  if (device == 0) return MakeSilentOutput(sampleRate);
  if (device != -1 && device != 1) {
    *error = BASS_ERROR_DEVICE;
    return nullptr;
  }
  const std::string wavPath = WavPathFromEnvironment();
  if (!wavPath.empty()) {
    auto output = MakeWavOutput(wavPath.c_str(), sampleRate);
    if (!output) *error = BASS_ERROR_CREATE;
    return output;
  }
#if defined(_WIN32)
  auto output = MakeWaveOutOutput(sampleRate);
  if (!output) *error = BASS_ERROR_DRIVER;
  return output;
#elif defined(SKV_AUDIO_SDL)
  auto output = MakeSdlOutput(sampleRate);
  if (!output) *error = BASS_ERROR_DRIVER;
  return output;
#elif defined(SKV_AUDIO_WEB)
  auto output = MakeWebAudioOutput(sampleRate);
  if (!output) *error = BASS_ERROR_DRIVER;
  return output;
#else
  *error = BASS_ERROR_DRIVER;  // no sound device in this native build
  return nullptr;
#endif
}

}  // namespace skv::audio
