/*
 * Wraps stb_vorbis so that a stream is decoded into chunk_ and added from there to a stereo sum.
 * Open checks the headers before the decoder sees them and must succeed before the other steps
 * run; Fill then refills the chunk when it is empty and MixInto uses it up, possibly over several
 * calls.
 */
#include "platform/audio/vorbis_decoder.h"

#include "platform/audio/vorbis_header_check.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace skv::audio {
namespace {
constexpr uint32_t kChunkFrames = 1024;
// The decoder works inside one fixed arena per stream: no allocation outside it, so nothing can
// leak when damaged headers abort the set-up half way. 44.1 kHz stereo streams need ~200 KB.
constexpr size_t kArenaBytes = 1 << 20;
}  // namespace

VorbisDecoder::~VorbisDecoder() {
  // Runs before the members are destroyed, so the arena holding the decoder still exists.
  if (vorbis_) stb_vorbis_close(vorbis_);
}

bool VorbisDecoder::Open(const unsigned char* data, int length) {
  if (length <= 0 || !CommentHeaderFits(data, static_cast<size_t>(length)) ||
      !CodebooksFit(data, static_cast<size_t>(length)))
    return false;
  arena_.resize(kArenaBytes);
  // The decoder lives inside these bytes, so arena_ must not be resized while vorbis_ is in use.
  stb_vorbis_alloc alloc{arena_.data(), static_cast<int>(arena_.size())};
  int error = 0;
  vorbis_ = stb_vorbis_open_memory(data, length, &error, &alloc);
  if (!vorbis_) return false;
  const stb_vorbis_info info = stb_vorbis_get_info(vorbis_);
  // The decoder stays in vorbis_ on this path too, and the destructor closes it.
  if (info.channels < 1 || info.channels > 2 || info.sample_rate == 0) return false;
  channels_ = info.channels;
  sampleRate_ = info.sample_rate;
  chunk_.resize(kChunkFrames * static_cast<uint32_t>(channels_));
  return true;
}

bool VorbisDecoder::Fill() {
  if (buffered() > 0) return true;
  const int frames =
      stb_vorbis_get_samples_float_interleaved(vorbis_, channels_, chunk_.data(), static_cast<int>(chunk_.size()));
  decoded_ = frames > 0 ? static_cast<uint32_t>(frames) : 0;
  consumed_ = 0;
  return decoded_ > 0;
}

void VorbisDecoder::MixInto(float* stereo, uint32_t frames) {
  // Skips what earlier calls took: after 100 stereo frames, reading resumes at float 200.
  const float* in = chunk_.data() + static_cast<size_t>(consumed_) * static_cast<uint32_t>(channels_);
  if (channels_ == 2) {
    for (uint32_t i = 0; i < frames * 2; ++i) stereo[i] += in[i];
  } else {
    for (uint32_t i = 0; i < frames; ++i) {
      stereo[2 * i] += in[i];
      stereo[2 * i + 1] += in[i];
    }
  }
  consumed_ += frames;
}

void VorbisDecoder::Rewind() {
  stb_vorbis_seek_start(vorbis_);
  // Without this, frames decoded before the seek would be mixed ahead of the first one.
  decoded_ = consumed_ = 0;
}

}  // namespace skv::audio
