// Drives the library without its playback thread, for tests: after Enable(true), BASS_Init
// opens no output and starts no thread, and mixing happens only when Advance is called, on the
// calling thread, exactly as the playback thread would do it (syncs included).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/audio/bass.h"

namespace skv::audio::virtual_clock {

void Enable(bool on);
// Mixes `frames` frames in playback-sized blocks and appends them (interleaved stereo) to out
// when given. Nothing is mixed while the output is stopped or the library is not initialised.
void Advance(uint32_t frames, std::vector<int16_t>* out);
// Frames mixed since BASS_Init; inside a sync procedure, the frame at which the stream ended.
uint64_t Position();
bool IsPlaying(HSTREAM handle);

}  // namespace skv::audio::virtual_clock
