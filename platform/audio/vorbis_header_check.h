// A check of an Ogg Vorbis stream's comment header before the decoder reads it: the decoder
// trusts the lengths in that header and writes out of bounds when they exceed the packet.
#pragma once
#include <cstddef>
#include <cstdint>

namespace skv::audio {

// True when the stream's second packet is complete in the data and is a Vorbis comment header
// whose vendor string, comment count and comments all fit inside it.
bool CommentHeaderFits(const unsigned char* data, size_t length);

}  // namespace skv::audio
