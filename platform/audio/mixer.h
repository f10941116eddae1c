// The library's core: a fixed table of streams decoded from memory and mixed into one stereo
// 16-bit output, with end-of-stream syncs run at the exact frame where a stream ends.
// Single-threaded: the caller serialises every call (the library holds one lock around them).
// Sync procedures run inside Mix and may call back into the mixer (play, free, set flags).
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/bass.h"
#include "platform/audio/vorbis_decoder.h"

namespace skv::audio {

constexpr int kMaxStreams = 64;
constexpr int kMaxSyncsPerStream = 8;

class Mixer {
 public:
  explicit Mixer(uint32_t sampleRate);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;
  ~Mixer();

  // Each returns BASS_OK or a BASS error code.
  DWORD CreateStream(const void* data, DWORD length, DWORD flags, HSTREAM* handle);
  DWORD FreeStream(HSTREAM handle);
  DWORD Play(HSTREAM handle, bool restart);
  DWORD SetFlags(HSTREAM handle, DWORD flags);
  DWORD SetSync(HSTREAM handle, DWORD type, SYNCPROC* proc, DWORD user, HSYNC* sync);
  void StopAll();

  // Output gain applied to the sum, 1.0 = unchanged.
  void SetGain(float gain) { gain_ = gain; }
  bool IsPlaying(HSTREAM handle) const;

  // Writes `frames` interleaved stereo frames. Streams that end inside the block stop (or loop)
  // at their last frame; their syncs run there, so streams they start begin at that frame.
  void Mix(int16_t* out, uint32_t frames);
  // Frames mixed since construction, counting the part of the current block already done.
  uint64_t position() const { return position_; }

 private:
  struct Sync {
    HSYNC handle = 0;
    DWORD type = 0;
    SYNCPROC* proc = nullptr;
    DWORD user = 0;
  };
  struct Stream {
    HSTREAM handle = 0;
    VorbisDecoder decoder;
    DWORD flags = 0;
    bool playing = false;
    uint64_t framesSinceStart = 0;
    std::array<Sync, kMaxSyncsPerStream> syncs{};
  };

  Stream* Find(HSTREAM handle) const;
  void ReachEnd(HSTREAM handle);

  uint32_t sampleRate_;
  float gain_ = 1.0f;
  uint32_t nextSerial_ = 1;
  HSYNC nextSync_ = 1;
  uint64_t position_ = 0;
  std::array<std::unique_ptr<Stream>, kMaxStreams> streams_;
  std::vector<float> sum_;
};

}  // namespace skv::audio
