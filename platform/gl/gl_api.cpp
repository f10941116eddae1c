/*
 * Implements the GL calls that differ between the two flavours, compiling one of two bodies for
 * the same set of functions according to SKV_GL_ES. The ES half leaves functions empty where WebGL
 * 2 has no counterpart, so those calls simply have no effect there. The functions keep no state of
 * their own: each acts on the current context and on whatever is bound in it, so the context must
 * be current before they are called.
 */
#include "platform/gl/gl_api.h"

#if SKV_GL_ES
#include <emscripten/html5.h>
#endif

namespace skv::gl {

#if SKV_GL_ES

const char* GlslPrologue() { return "#version 300 es\nprecision highp float;\nprecision highp int;\n"; }
const char* GlslVertexEpilogue() { return "    gl_PointSize = 1.0;\n"; }

// Emscripten's EXT_clip_control binding is newer than the toolchain we build with.
bool HasClipControl() { return false; }

// WebGL decodes the DXT formats only after the extension has been enabled on the context, so
// asking also switches it on. Without a current context the answer is false.
bool HasS3tc() {
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
  return context != 0 && emscripten_webgl_enable_extension(context, "WEBGL_compressed_texture_s3tc");
}

void SetClipOrigin(bool) {}
void ClearDepth(float depth) { glClearDepthf(depth); }
void DepthRange(float nearZ, float farZ) { glDepthRangef(nearZ, farZ); }
void EnablePolygonOffsetLines(bool) {}
void ReadBufferBytes(GLenum, GLsizeiptr, void*) {}

void MakeWindowOpaque() {
  // With only the alpha mask open the clear leaves the copied colours alone. The mask and the
  // clear colour stay changed afterwards, and a scissor box would limit the clear.
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

void SetBufferKind(GLenum target, GLuint buffer) {
  // Only the index and vertex targets have their previous binding looked up correctly, so target
  // must be one of these two.
  const GLenum query = target == GL_ELEMENT_ARRAY_BUFFER ? GL_ELEMENT_ARRAY_BUFFER_BINDING : GL_ARRAY_BUFFER_BINDING;
  GLint previous = 0;
  glGetIntegerv(query, &previous);
  glBindBuffer(target, buffer);
  glBindBuffer(target, static_cast<GLuint>(previous));
}

void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indexOffset, GLint) {
  glDrawElements(mode, count, type, indexOffset);
}

void SelectDrawBuffer(GLenum buffer) { glDrawBuffers(1, &buffer); }
void SelectFillMode(unsigned) {}
void SetSamplerBorderAndBias(GLuint, const float*, float) {}
void SetTextureSwizzle(GLenum, const GLint*) {}
void ReadTextureLevel(GLenum, GLint, bool, GLenum, GLenum, void*) {}

#else

const char* GlslPrologue() { return "#version 330 core\n"; }
const char* GlslVertexEpilogue() { return ""; }

// epoxy_gl_version returns ten times the major version plus the minor, so 45 means OpenGL 4.5,
// where clip control became core.
bool HasClipControl() { return epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control"); }
bool HasS3tc() { return epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc"); }

void SetClipOrigin(bool upperLeft) { glClipControl(upperLeft ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE); }
void ClearDepth(float depth) { glClearDepth(depth); }
void DepthRange(float nearZ, float farZ) { glDepthRange(nearZ, farZ); }

void EnablePolygonOffsetLines(bool enable) {
  if (enable)
    glEnable(GL_POLYGON_OFFSET_LINE);
  else
    glDisable(GL_POLYGON_OFFSET_LINE);
}

void ReadBufferBytes(GLenum target, GLsizeiptr length, void* bytes) { glGetBufferSubData(target, 0, length, bytes); }
void SetBufferKind(GLenum, GLuint) {}
void MakeWindowOpaque() {}

// GL adds baseVertex to each index after reading it: index 5 with a base of 100 fetches vertex
// 105.
void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indexOffset, GLint baseVertex) {
  glDrawElementsBaseVertex(mode, count, type, indexOffset, baseVertex);
}

void SelectDrawBuffer(GLenum buffer) { glDrawBuffer(buffer); }
void SelectFillMode(unsigned d3dFillMode) {
  glPolygonMode(GL_FRONT_AND_BACK, d3dFillMode == 1 ? GL_POINT : d3dFillMode == 2 ? GL_LINE : GL_FILL);
}

void SetSamplerBorderAndBias(GLuint sampler, const float border[4], float lodBias) {
  glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
  glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, lodBias);
}

void SetTextureSwizzle(GLenum target, const GLint swizzle[4]) {
  glTexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
}

// Compressed blocks come back as stored, so format and type count only for uncompressed levels.
void ReadTextureLevel(GLenum target, GLint level, bool compressed, GLenum format, GLenum type, void* bytes) {
  if (compressed)
    glGetCompressedTexImage(target, level, bytes);
  else
    glGetTexImage(target, level, format, type, bytes);
}

#endif

}  // namespace skv::gl
