#include "platform/audio/mixer.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace skv::audio {
namespace {

// Handles carry the slot in the low byte and a serial above it, so a freed handle stays dead
// when its slot is reused.
HSTREAM MakeHandle(uint32_t serial, int slot) { return (serial << 8) | static_cast<DWORD>(slot + 1); }
int SlotOf(HSTREAM handle) { return static_cast<int>(handle & 0xFF) - 1; }

int16_t ToPcm(float v) {
  const long scaled = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
  return static_cast<int16_t>(scaled);
}

}  // namespace

Mixer::Mixer(uint32_t sampleRate) : sampleRate_(sampleRate) {}
Mixer::~Mixer() = default;

Mixer::Stream* Mixer::Find(HSTREAM handle) const {
  const int slot = SlotOf(handle);
  if (slot < 0 || slot >= kMaxStreams || !streams_[slot] || streams_[slot]->handle != handle) return nullptr;
  return streams_[slot].get();
}

DWORD Mixer::CreateStream(const void* data, DWORD length, DWORD flags, HSTREAM* handle) {
  *handle = 0;
  if (!data || length == 0 || length > static_cast<DWORD>(INT_MAX)) return BASS_ERROR_ILLPARAM;
  const auto free = std::find(streams_.begin(), streams_.end(), nullptr);
  if (free == streams_.end()) return BASS_ERROR_NOCHAN;
  auto stream = std::make_unique<Stream>();
  if (!stream->decoder.Open(static_cast<const unsigned char*>(data), static_cast<int>(length))) {
    return BASS_ERROR_FILEFORM;
  }
  // One output rate and no resampling: a stream at another rate would play at the wrong pitch.
  if (stream->decoder.sampleRate() != sampleRate_) return BASS_ERROR_FORMAT;
  const int slot = static_cast<int>(free - streams_.begin());
  stream->handle = MakeHandle(nextSerial_, slot);
  nextSerial_ = (nextSerial_ + 1) & 0xFFFFFF;
  if (nextSerial_ == 0) nextSerial_ = 1;
  stream->flags = flags & BASS_SAMPLE_LOOP;
  *handle = stream->handle;
  *free = std::move(stream);
  return BASS_OK;
}

DWORD Mixer::FreeStream(HSTREAM handle) {
  Stream* stream = Find(handle);
  if (!stream) return BASS_ERROR_HANDLE;
  streams_[SlotOf(handle)].reset();
  return BASS_OK;
}

DWORD Mixer::Play(HSTREAM handle, bool restart) {
  Stream* stream = Find(handle);
  if (!stream) return BASS_ERROR_HANDLE;
  if (restart) {
    stream->decoder.Rewind();
    stream->framesSinceStart = 0;
  }
  stream->playing = true;
  return BASS_OK;
}

DWORD Mixer::SetFlags(HSTREAM handle, DWORD flags) {
  Stream* stream = Find(handle);
  if (!stream) return BASS_ERROR_HANDLE;
  stream->flags = flags & BASS_SAMPLE_LOOP;
  return BASS_OK;
}

DWORD Mixer::SetSync(HSTREAM handle, DWORD type, SYNCPROC* proc, DWORD user, HSYNC* sync) {
  *sync = 0;
  Stream* stream = Find(handle);
  if (!stream) return BASS_ERROR_HANDLE;
  if ((type & ~(BASS_SYNC_MIXTIME | BASS_SYNC_ONETIME)) != BASS_SYNC_END || !proc) return BASS_ERROR_ILLTYPE;
  for (Sync& slot : stream->syncs) {
    if (slot.handle != 0) continue;
    slot = Sync{nextSync_, type, proc, user};
    *sync = nextSync_;
    nextSync_ = nextSync_ == 0xFFFFFFFFu ? 1 : nextSync_ + 1;
    return BASS_OK;
  }
  return BASS_ERROR_NOCHAN;
}

void Mixer::StopAll() {
  for (auto& stream : streams_) {
    if (stream) stream->playing = false;
  }
}

bool Mixer::IsPlaying(HSTREAM handle) const {
  const Stream* stream = Find(handle);
  return stream && stream->playing;
}

void Mixer::ReachEnd(HSTREAM handle) {
  Stream* stream = Find(handle);
  // A stream that yields nothing would end again at once: stop it rather than spin on it.
  if (stream->framesSinceStart == 0) {
    stream->playing = false;
    return;
  }
  if (stream->flags & BASS_SAMPLE_LOOP) {
    stream->decoder.Rewind();
    stream->framesSinceStart = 0;
  } else {
    stream->playing = false;
  }
  // Copy first: a procedure may free the stream or change its syncs.
  const auto syncs = stream->syncs;
  for (size_t i = 0; i < syncs.size(); ++i) {
    if (syncs[i].handle == 0) continue;
    if (syncs[i].type & BASS_SYNC_ONETIME) {
      if (Stream* still = Find(handle)) still->syncs[i] = Sync{};
    }
    syncs[i].proc(syncs[i].handle, handle, 0, syncs[i].user);
  }
}

void Mixer::Mix(int16_t* out, uint32_t frames) {
  sum_.assign(static_cast<size_t>(frames) * 2, 0.0f);
  uint32_t done = 0;
  while (done < frames) {
    // Settle streams that have run out before mixing further: their syncs may start others.
    bool ended = false;
    for (auto& stream : streams_) {
      if (!stream || !stream->playing || stream->decoder.Fill()) continue;
      ReachEnd(stream->handle);
      ended = true;
      break;  // the procedures may have changed the table: look again from the start
    }
    if (ended) continue;

    // Mix up to the nearest point where some stream's decoded chunk runs out.
    uint32_t span = frames - done;
    bool any = false;
    for (const auto& stream : streams_) {
      if (!stream || !stream->playing) continue;
      span = std::min(span, stream->decoder.buffered());
      any = true;
    }
    if (!any) break;
    for (auto& stream : streams_) {
      if (!stream || !stream->playing) continue;
      stream->decoder.MixInto(sum_.data() + static_cast<size_t>(done) * 2, span);
      stream->framesSinceStart += span;
    }
    done += span;
    position_ += span;
  }
  position_ += frames - done;
  for (size_t i = 0; i < sum_.size(); ++i) out[i] = ToPcm(sum_[i] * gain_);
}

}  // namespace skv::audio
