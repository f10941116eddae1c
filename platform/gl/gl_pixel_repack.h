// Direct3D texel layouts to and from R, G, B, A bytes, for GL flavours that upload and read back
// nothing else (WebGL 2: no BGRA, no _REV packings, no texture swizzle). Expanding applies the
// format's sampled channel mapping, so that RGBA8 storage samples as the format would: X formats
// read alpha 1, L8 reads (l, l, l, 1), A8L8 (l, l, l, a), A8 (0, 0, 0, a).
#pragma once
#include <cstdint>

#include "platform/d3d8.h"

namespace skv::gl {

// Whether a format has a repacking (the uncompressed texture formats the device takes).
bool CanRepack(D3DFORMAT format);
// `width` x `height` texels at `source` (rows `sourcePitch` bytes apart) to tightly packed RGBA8.
void ExpandToRgba8(D3DFORMAT format, const uint8_t* source, uint32_t sourcePitch, uint32_t width, uint32_t height,
                   uint8_t* rgba);
// Tightly packed RGBA8 back into `format` (channels the format lacks are dropped; 5- and 6-bit
// channels take the nearest level).
void PackFromRgba8(D3DFORMAT format, const uint8_t* rgba, uint32_t width, uint32_t height, uint8_t* dest,
                   uint32_t destPitch);

}  // namespace skv::gl
