// Direct3D 8 pixel formats as OpenGL texture, renderbuffer and pixel-transfer formats.
#pragma once

#include "platform/gl/gl_api.h"

#include "platform/d3d8.h"

namespace skv::gl {

struct GlFormat {
  GLenum internalFormat;  // texture storage
  GLenum format;          // client-memory layout for uploads and read-backs
  GLenum type;
  bool compressed;
  GLint swizzle[4];  // how the stored channels become r, g, b, a when sampled
  // Stored as RGBA8 and converted on the CPU at upload and read back (gl_pixel_repack.h), with
  // the swizzle applied there: where GL has no BGRA or _REV transfers or texture swizzle.
  bool repack = false;
};

// The formats textures take; null for any other.
const GlFormat* TextureFormat(D3DFORMAT format);
// Formats a texture or surface can be rendered into (stored as RGBA8; the X formats read alpha 1).
bool IsColorTargetFormat(D3DFORMAT format);
bool IsDepthFormat(D3DFORMAT format);
GLenum DepthInternalFormat(D3DFORMAT format);
bool HasStencil(D3DFORMAT format);
bool IsBackBufferFormat(D3DFORMAT format);

}  // namespace skv::gl
