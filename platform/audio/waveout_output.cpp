// The system's sound device through the waveOut API: a ring of blocks queued to the device; a
// write waits until the oldest block has played.
#include <array>
#include <cstring>

#include "platform/audio/audio_output.h"  // brings in windows.h, which mmsystem.h needs first
#include <mmsystem.h>

namespace skv::audio {
namespace {

constexpr int kQueuedBlocks = 4;

class WaveOutOutput : public AudioOutput {
 public:
  WaveOutOutput() = default;
  // The headers point into the object's own blocks, so a copy would hand the device the other
  // object's memory.
  WaveOutOutput(const WaveOutOutput&) = delete;
  WaveOutOutput& operator=(const WaveOutOutput&) = delete;

  ~WaveOutOutput() override {
    if (device_) {
      // The reset gives back the blocks still queued; until then they cannot be unprepared, nor
      // the device closed.
      waveOutReset(device_);
      for (WAVEHDR& header : headers_) waveOutUnprepareHeader(device_, &header, sizeof(header));
      waveOutClose(device_);
    }
    if (done_) CloseHandle(done_);
  }

  bool Open(uint32_t sampleRate) {
    // An auto-reset event: the wait that a signal wakes also clears it, so Write never has to
    // reset it.
    done_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!done_) return false;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = sampleRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = sampleRate * 4;
    if (waveOutOpen(&device_, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(done_), 0, CALLBACK_EVENT) !=
        MMSYSERR_NOERROR) {
      // Null tells the destructor that there is no device to reset or close.
      device_ = nullptr;
      return false;
    }
    for (int i = 0; i < kQueuedBlocks; ++i) {
      headers_[i].lpData = reinterpret_cast<LPSTR>(blocks_[i].data());
      headers_[i].dwBufferLength = sizeof(blocks_[i]);
      // On failure the device stays open here; the destructor closes it when MakeWaveOutOutput
      // drops the object.
      if (waveOutPrepareHeader(device_, &headers_[i], sizeof(WAVEHDR)) != MMSYSERR_NOERROR) return false;
    }
    return true;
  }

  void Write(const int16_t* frames, uint32_t count) override {
    WAVEHDR& header = headers_[next_];
    while (queued_[next_] && !(header.dwFlags & WHDR_DONE)) WaitForSingleObject(done_, 100);
    std::memcpy(blocks_[next_].data(), frames, count * 4);
    header.dwBufferLength = count * 4;
    // Only the done bit is cleared: the prepared bit must stay, or waveOutWrite refuses the
    // header.
    header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
    // A block the device refused will never be marked done, so it counts as not queued and the
    // next round does not wait for it.
    queued_[next_] = waveOutWrite(device_, &header, sizeof(header)) == MMSYSERR_NOERROR;
    // Slots go 0, 1, 2, 3, 0, so the next one is always the one filled longest ago.
    next_ = (next_ + 1) % kQueuedBlocks;
  }

 private:
  HWAVEOUT device_ = nullptr;
  HANDLE done_ = nullptr;
  std::array<std::array<int16_t, kBlockFrames * 2>, kQueuedBlocks> blocks_{};
  std::array<WAVEHDR, kQueuedBlocks> headers_{};
  std::array<bool, kQueuedBlocks> queued_{};
  int next_ = 0;
};

}  // namespace

std::unique_ptr<AudioOutput> MakeWaveOutOutput(uint32_t sampleRate) {
  auto output = std::make_unique<WaveOutOutput>();
  if (!output->Open(sampleRate)) return nullptr;
  return output;
}

}  // namespace skv::audio
