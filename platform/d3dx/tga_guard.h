// A check run on TGA data before the decoder sees it. stb_image reads past the end of a TGA file as
// zero bytes, so a file cut short would decode into a partly black texture without complaint; such
// files are refused here, as a cut JPEG is refused by its decoder.
#pragma once
#include <cstddef>

namespace skv::d3dx {

// False for TGA data (anything without a JPEG or BMP signature) whose pixels, raw or run-length
// packed, do not all fit in the data; true otherwise, including for types the decoder judges
// itself.
bool TgaPixelsComplete(const unsigned char* data, std::size_t size);

}  // namespace skv::d3dx
