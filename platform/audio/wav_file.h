// Writes 16-bit PCM to a WAV file. The header is rewritten after every block, so the file is
// complete at any moment, even when the process is ended without closing it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace skv::audio {

class WavFile {
 public:
  WavFile() = default;
  WavFile(const WavFile&) = delete;
  WavFile& operator=(const WavFile&) = delete;
  ~WavFile();

  bool Create(const std::string& path, uint32_t sampleRate, uint16_t channels);
  void Write(const int16_t* samples, uint32_t frames);
  void Close();

 private:
  void WriteHeader();

  std::FILE* file_ = nullptr;
  uint32_t sampleRate_ = 0;
  uint16_t channels_ = 0;
  uint32_t dataBytes_ = 0;
};

}  // namespace skv::audio
