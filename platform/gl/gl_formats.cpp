#include "platform/gl/gl_formats.h"

#include "platform/gl/gl_pixel_repack.h"

namespace skv::gl {

namespace {

#if !SKV_GL_ES
// Direct3D's packed formats are little-endian words: A8R8G8B8 lies in memory as B, G, R, A, and
// the 16-bit ones put blue in the low bits, which GL calls BGRA with the _REV packings.
constexpr GlFormat kA8R8G8B8{GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, false, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
constexpr GlFormat kX8R8G8B8{GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, false, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}};
constexpr GlFormat kR5G6B5{GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}};
constexpr GlFormat kX1R5G5B5{
    GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}};
constexpr GlFormat kA1R5G5B5{
    GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
constexpr GlFormat kA4R4G4B4{
    GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
#endif
constexpr GlFormat kL8{GL_R8, GL_RED, GL_UNSIGNED_BYTE, false, {GL_RED, GL_RED, GL_RED, GL_ONE}};
constexpr GlFormat kA8L8{GL_RG8, GL_RG, GL_UNSIGNED_BYTE, false, {GL_RED, GL_RED, GL_RED, GL_GREEN}};
constexpr GlFormat kA8{GL_R8, GL_RED, GL_UNSIGNED_BYTE, false, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}};
// WebGL 2: every uncompressed format lives as RGBA8, repacked at upload with its swizzle applied.
constexpr GlFormat kRepacked{GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, false, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true};
constexpr GlFormat kDxt1{GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, true, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
constexpr GlFormat kDxt3{GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, true, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
constexpr GlFormat kDxt5{GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, true, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};

}  // namespace

const GlFormat* TextureFormat(D3DFORMAT format) {
  if (kGlEs && CanRepack(format)) return &kRepacked;
  switch (format) {
#if !SKV_GL_ES
    case D3DFMT_A8R8G8B8: return &kA8R8G8B8;
    case D3DFMT_X8R8G8B8: return &kX8R8G8B8;
    case D3DFMT_R5G6B5: return &kR5G6B5;
    case D3DFMT_X1R5G5B5: return &kX1R5G5B5;
    case D3DFMT_A1R5G5B5: return &kA1R5G5B5;
    case D3DFMT_A4R4G4B4: return &kA4R4G4B4;
#endif
    case D3DFMT_L8: return &kL8;
    case D3DFMT_A8L8: return &kA8L8;
    case D3DFMT_A8: return &kA8;
    case D3DFMT_DXT1: return &kDxt1;
    // DXT2 and DXT4 hold premultiplied colour; the blocks decode the same way.
    case D3DFMT_DXT2:
    case D3DFMT_DXT3: return &kDxt3;
    case D3DFMT_DXT4:
    case D3DFMT_DXT5: return &kDxt5;
    default: return nullptr;
  }
}

bool IsColorTargetFormat(D3DFORMAT format) {
  return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 || format == D3DFMT_R5G6B5;
}

bool IsDepthFormat(D3DFORMAT format) {
  return format == D3DFMT_D16 || format == D3DFMT_D24S8 || format == D3DFMT_D24X8 || format == D3DFMT_D32;
}

GLenum DepthInternalFormat(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_D16: return GL_DEPTH_COMPONENT16;
    case D3DFMT_D24X8: return GL_DEPTH_COMPONENT24;
    case D3DFMT_D32: return kDepth32Format;
    default: return GL_DEPTH24_STENCIL8;
  }
}

bool HasStencil(D3DFORMAT format) { return format == D3DFMT_D24S8; }

bool IsBackBufferFormat(D3DFORMAT format) { return IsColorTargetFormat(format); }

}  // namespace skv::gl
