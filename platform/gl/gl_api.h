// The one place where the device's two GL flavours differ: desktop OpenGL 3.3 core (the Linux
// program, through libepoxy) and OpenGL ES 3.0 as WebGL 2 offers it (the web page, through
// Emscripten's GL library). Everything else in platform/gl is written against the common subset
// and asks here for what only one of them has.
//
// What WebGL 2 lacks and what stands in for it:
//  - GLSL "#version 330 core" becomes "#version 300 es" with default precisions.
//  - No clip control: the back buffer always lives off screen and Present blits it turned over.
//  - No BGRA or _REV uploads and no texture swizzle: every uncompressed level is repacked to RGBA8
//    on the CPU at upload with the format's channel mapping applied (gl_pixel_repack.h), and read
//    backs come as RGBA8 and are packed back.
//  - DXT only with WEBGL_compressed_texture_s3tc (the adapter reports the format only then).
//  - No glGetTexImage: texture levels keep their bytes.
//  - No base-vertex draws: the attribute pointers are offset by the base vertex instead.
//  - No GL_BGRA attribute size: D3DCOLOR attributes are read as RGBA and swizzled in the shader.
//  - Points take their size from gl_PointSize, which every vertex program writes.
//  - No border clamp (clamp to edge), no LOD bias, no polygon mode (fill only).
//  - Fence waits may not block: the submission throttle only polls.
//  - No pipeline-statistics or occlusion-count queries: the pass counters are native-only.
//  - A canvas without alpha still takes the alpha copied into it: Present sets it to 1.
//  - A buffer's kind (indices or not) is fixed at its first binding.
#pragma once

#if SKV_GL_ES
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
#else
#include <epoxy/gl.h>
#endif

namespace skv::gl {

#if SKV_GL_ES
inline constexpr bool kGlEs = true;
#else
inline constexpr bool kGlEs = false;
#endif

// The lines every generated program starts with (version and, on ES, default precisions).
const char* GlslPrologue();
// Vertex programs end with this (ES: the point size points are drawn with).
const char* GlslVertexEpilogue();

// Whether the context offers the capability (asked of the current context).
bool HasClipControl();
bool HasS3tc();

// Client-memory layout of RGBA8 storage as uploads and read backs use it: Direct3D's B, G, R, A
// natively; R, G, B, A on ES, whose levels are repacked.
inline constexpr GLenum kColorTransferFormat = kGlEs ? GL_RGBA : 0x80E1 /* GL_BGRA */;
// GL depth-offset units per D3DRS_ZBIAS step. WebGL on SwiftShader resolves a quarter of the
// offset llvmpipe does for the same 24-bit depth buffer: one unit a step lets the road beneath
// show through the army's road shadow in places (measured against the reference pictures).
inline constexpr float kDepthBiasUnits = kGlEs ? 4.0f : 1.0f;
// Storage of a 32-bit depth buffer.
inline constexpr GLenum kDepth32Format = kGlEs ? GL_DEPTH_COMPONENT32F : 0x81A7 /* GL_DEPTH_COMPONENT32 */;
// The vertex attribute size that reads a D3DCOLOR as B, G, R, A (ES: 4, swizzled in the shader).
inline constexpr GLint kColorAttributeSize = kGlEs ? 4 : 0x80E1 /* GL_BGRA */;
// glDrawElementsBaseVertex exists (else the attribute pointers carry the base vertex).
inline constexpr bool kBaseVertexDraws = !kGlEs;
// The address mode of D3DTADDRESS_BORDER.
inline constexpr GLenum kBorderAddressMode = kGlEs ? GL_CLAMP_TO_EDGE : 0x812D /* GL_CLAMP_TO_BORDER */;
// How long one fence wait may block, in nanoseconds (WebGL allows none).
inline constexpr GLuint64 kFenceWaitNanoseconds = kGlEs ? 0 : 1000000000ull;

// The drawing colour buffer of FB 0 as glGetIntegerv names it, and the attachments of the
// window's back and front buffers as glGetFramebufferAttachmentParameteriv names them.
inline constexpr GLenum kDrawBufferQuery = kGlEs ? GL_DRAW_BUFFER0 : 0x0C01 /* GL_DRAW_BUFFER */;
inline constexpr GLenum kWindowBackAttachment = kGlEs ? GL_BACK : 0x0402 /* GL_BACK_LEFT */;
inline constexpr GLenum kWindowFrontAttachment = kGlEs ? GL_FRONT : 0x0400 /* GL_FRONT_LEFT */;
// Buffers keep their bytes where GL cannot hand them back (ES has no glGetBufferSubData).
inline constexpr bool kBuffersReadable = !kGlEs;

// The clip-space origin: the window's rows run top-down (upper left) or GL's own (lower left).
// Only called where HasClipControl().
void SetClipOrigin(bool upperLeft);
void ClearDepth(float depth);
void DepthRange(float nearZ, float farZ);
// Polygon offset of lines (desktop only: ES draws no wireframe).
void EnablePolygonOffsetLines(bool enable);
// WebGL fixes whether a buffer holds indices at its first binding: there the new buffer is bound
// once to its own target (the previous binding put back). Nothing on desktop GL.
void SetBufferKind(GLenum target, GLuint buffer);
// After the back buffer is copied into the window: a canvas made without alpha still takes the
// copied alpha in Chromium and shows the page through it, so on ES the window's alpha is set to 1.
void MakeWindowOpaque();
// Reads a buffer's bytes back (only where kBuffersReadable).
void ReadBufferBytes(GLenum target, GLsizeiptr length, void* bytes);
// An indexed draw; baseVertex is 0 where kBaseVertexDraws is false (the pointers carry it).
void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indexOffset, GLint baseVertex);
// The colour buffer drawn into (glDrawBuffer; glDrawBuffers on ES).
void SelectDrawBuffer(GLenum buffer);
// D3DRS_FILLMODE (D3DFILL_POINT 1, D3DFILL_WIREFRAME 2, D3DFILL_SOLID 3); ES only fills.
void SelectFillMode(unsigned d3dFillMode);
// Border colour and LOD bias of a sampler (nothing on ES).
void SetSamplerBorderAndBias(GLuint sampler, const float border[4], float lodBias);
// Sampled channel mapping of a texture (ES: the repack at upload applied it already).
void SetTextureSwizzle(GLenum target, const GLint swizzle[4]);
// Reads a texture level into memory (desktop only: ES keeps every level's bytes).
void ReadTextureLevel(GLenum target, GLint level, bool compressed, GLenum format, GLenum type, void* bytes);

}  // namespace skv::gl
