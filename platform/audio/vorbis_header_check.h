// Checks of an Ogg Vorbis stream's headers before the decoder reads them: the decoder trusts the
// lengths in the comment header and writes out of bounds when they exceed the packet, and it sizes
// a codebook's lookup table with arithmetic that overflows for dimensions and entry counts no
// encoder writes.
#pragma once
#include <cstddef>
#include <cstdint>

namespace skv::audio {

// True when the stream's second packet is complete in the data and is a Vorbis comment header
// whose vendor string, comment count and comments all fit inside it.
bool CommentHeaderFits(const unsigned char* data, size_t length);

// True when the stream's third packet is complete in the data and is a Vorbis setup header whose
// codebooks all read inside it: each with its sync pattern, code lengths below 32 that stay within
// its entry count, a lookup type of 0, 1 or 2, and a lookup table whose value count is at least one,
// can be computed in the decoder's int arithmetic and has all its values in the packet.
bool CodebooksFit(const unsigned char* data, size_t length);

}  // namespace skv::audio
