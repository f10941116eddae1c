// A check of a JPEG file's structure before the decoder sees it. The stb_image release Debian ships
// (2.27) trusts what it reads: a Huffman table of more than 256 codes makes it write past its
// tables, and a scan naming a Huffman table no segment defined makes it decode with memory it never
// set (reading far outside its tables). Such files are refused here.
#pragma once
#include <cstddef>

namespace skv::d3dx {

// False for JPEG data whose marker segments the decoder would read into faults: unknown or
// repeated frame markers, frame and scan headers out of their ranges, Huffman tables that are not
// a prefix code of at most 256 symbols, quantisation tables of a bad size, and scans that use a
// Huffman or quantisation table not defined before them. True for anything else, including data
// that is not JPEG at all (judged by the decoder itself) and data cut inside its coded pixels.
bool JpegStructureSound(const unsigned char* data, size_t size);

}  // namespace skv::d3dx
