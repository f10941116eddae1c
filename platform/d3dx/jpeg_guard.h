// A check run on JPEG data before the decoder sees it. The stb_image release Debian ships (2.27)
// builds Huffman tables from a define-Huffman-table segment without checking that its code counts
// add up to at most 256, and writes past its tables when they do not; such files are refused here.
#pragma once
#include <cstddef>

namespace skv::d3dx {

// False for JPEG data with a Huffman table of more than 256 codes; true for anything else
// (including data that is not JPEG at all, which the decoder judges itself).
bool JpegHuffmanTablesFit(const unsigned char* data, size_t size);

}  // namespace skv::d3dx
