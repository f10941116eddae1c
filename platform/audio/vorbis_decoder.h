// Decodes one Ogg Vorbis stream held in memory into stereo float frames, a chunk at a time.
// The decoder reads the caller's bytes in place: they must outlive it. Its own memory is one
// fixed arena; a stream that needs more is refused.
#pragma once
#include <cstdint>
#include <vector>

struct stb_vorbis;

namespace skv::audio {

class VorbisDecoder {
 public:
  VorbisDecoder() = default;
  VorbisDecoder(const VorbisDecoder&) = delete;
  VorbisDecoder& operator=(const VorbisDecoder&) = delete;
  ~VorbisDecoder();

  // Returns false when the bytes are not an Ogg Vorbis stream of one or two channels.
  bool Open(const unsigned char* data, int length);
  unsigned sampleRate() const { return sampleRate_; }

  // Frames decoded and not yet consumed; Fill decodes the next chunk when none are left and
  // returns false once the stream is exhausted.
  uint32_t buffered() const { return decoded_ - consumed_; }
  bool Fill();
  // Adds the next `frames` buffered frames (frames <= buffered()) to an interleaved stereo sum.
  void MixInto(float* stereo, uint32_t frames);
  // Back to the first frame.
  void Rewind();

 private:
  std::vector<char> arena_;  // all the decoder's memory
  stb_vorbis* vorbis_ = nullptr;
  int channels_ = 0;
  unsigned sampleRate_ = 0;
  std::vector<float> chunk_;  // interleaved, channels_ samples per frame
  uint32_t decoded_ = 0;
  uint32_t consumed_ = 0;
};

}  // namespace skv::audio
