/*
 * Creates a WAV file and appends 16-bit samples to it. Creating the file writes a header for zero
 * data bytes; each later write appends its samples, adds to the byte count and rebuilds the header
 * from that count. The file handle is null while no file is open, and writing or closing then does
 * nothing.
 */
#include "platform/audio/wav_file.h"

#include <algorithm>
#include <array>

namespace skv::audio {
namespace {

constexpr uint32_t kHeaderBytes = 44;

// Keeps the low 16 bits, low byte first: 0x1234 is stored as 34 12. Put32 relies on the higher
// bits being dropped.
void Put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

}  // namespace

WavFile::~WavFile() { Close(); }

bool WavFile::Create(const std::string& path, uint32_t sampleRate, uint16_t channels) {
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return false;
  sampleRate_ = sampleRate;
  channels_ = channels;
  dataBytes_ = 0;
  WriteHeader();
  return true;
}

void WavFile::Write(const int16_t* samples, uint32_t frames) {
  if (!file_) return;
  const uint32_t count = frames * channels_;
  // Little-endian samples, whatever the host.
  std::array<uint8_t, 4096> bytes;
  for (uint32_t i = 0; i < count;) {
    uint32_t n = 0;
    for (; i < count && n + 2 <= bytes.size(); ++i, n += 2) Put16(bytes.data() + n, static_cast<uint16_t>(samples[i]));
    std::fwrite(bytes.data(), 1, n, file_);
  }
  dataBytes_ += count * 2;
  WriteHeader();
}

void WavFile::Close() {
  if (!file_) return;
  std::fclose(file_);
  file_ = nullptr;
}

void WavFile::WriteHeader() {
  std::array<uint8_t, kHeaderBytes> h{};
  const uint32_t blockAlign = channels_ * 2u;
  std::copy_n("RIFF", 4, h.begin());
  // This size leaves out the tag and the size field themselves: 44 - 8 = 36.
  Put32(&h[4], 36 + dataBytes_);
  std::copy_n("WAVEfmt ", 8, h.begin() + 8);
  Put32(&h[16], 16);
  Put16(&h[20], 1);  // PCM
  Put16(&h[22], channels_);
  Put32(&h[24], sampleRate_);
  Put32(&h[28], sampleRate_ * blockAlign);
  Put16(&h[32], blockAlign);
  Put16(&h[34], 16);
  std::copy_n("data", 4, h.begin() + 36);
  Put32(&h[40], dataBytes_);
  std::fseek(file_, 0, SEEK_SET);
  std::fwrite(h.data(), 1, h.size(), file_);
  // The next Write appends at the current position, so it must be the end again.
  std::fseek(file_, 0, SEEK_END);
  std::fflush(file_);
}

}  // namespace skv::audio
