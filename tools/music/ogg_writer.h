// Encodes a stereo buffer as Ogg Vorbis (libvorbis, quality-based VBR) with a fixed stream serial
// number, so the same music gives the same bytes.
#pragma once
#include <string>

#include "synth.h"

namespace skv::music {

bool WriteOggVorbis(const StereoBuffer& buffer, const std::string& path, float quality);

}  // namespace skv::music
