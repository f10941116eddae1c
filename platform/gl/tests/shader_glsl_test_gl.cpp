/*
 * Wraps translated shader bodies in GLSL 3.30 declarations and a `main`, builds programs from them
 * and runs them in one EGL context made on first use. The vertex path captures a single point
 * through transform feedback with rasterization off. The pixel path draws a single point from a
 * feeder vertex shader into a 1 x 1 float framebuffer and reads it back. Both runners and the link
 * check go through MakeTestContext first, because the GL objects live in that shared context. The
 * CPU sampler uses the same texel formulas as the texture upload, which makes the two sides
 * comparable.
 */
#include "platform/gl/tests/shader_glsl_test_gl.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace skv::gl::testing {
namespace {

// These sizes also serve as upload counts and loop bounds over the input structs, so they must not
// exceed the arrays there: tex[8] for the coordinates, bumpEnv[6] for the stages.
constexpr int kTexCoords = 8;
constexpr int kStages = 6;
constexpr int kTextureSize = 4;

// Attribute location n is input register n, which lets RunVertexBody set registers by plain index.
// The body is pasted after this text and relies on these names.
std::string VertexDeclarations() {
  std::string s = "#version 330 core\n";
  for (int n = 0; n < 16; ++n)
    s += "layout(location = " + std::to_string(n) + ") in vec4 skv_v" + std::to_string(n) + ";\n";
  s += "uniform vec4 skv_vc[96];\nout vec4 skv_color0, skv_color1;\n";
  for (int n = 0; n < kTexCoords; ++n) s += "out vec4 skv_tex" + std::to_string(n) + ";\n";
  s += "out float skv_fog;\nout float skv_point_size_out;\nout vec4 skv_test_position;\n";
  return s;
}

// Defaults are written before the body is called, so outputs it leaves alone still have defined
// values: white colours, (0, 0, 0, 1) coordinates, fog 1. The position goes to a varying of its
// own as well, for the capture.
std::string VertexMain() {
  std::string s = "void main() {\n    skv_color0 = vec4(1.0);\n    skv_color1 = vec4(1.0);\n";
  for (int n = 0; n < kTexCoords; ++n) s += "    skv_tex" + std::to_string(n) + " = vec4(0.0, 0.0, 0.0, 1.0);\n";
  s += "    skv_fog = 1.0;\n    skv_point_size_out = 1.0;\n    vec4 p = skv_vertex_shader();\n"
       "    skv_test_position = p;\n    gl_Position = p;\n}\n";
  return s;
}

// Bit n of the mask sets the type of skv_sampler n: with 0xC, samplers 2 and 3 are samplerCube and
// the rest sampler2D. The body must stand between the declarations it uses and the `main` that
// calls it.
std::string PixelShaderText(const std::string& body, uint32_t cubeStageMask) {
  std::string s = "#version 330 core\nin vec4 skv_color0, skv_color1;\n";
  for (int n = 0; n < kTexCoords; ++n) s += "in vec4 skv_tex" + std::to_string(n) + ";\n";
  for (int n = 0; n < kStages; ++n)
    s += std::string("uniform ") + ((cubeStageMask >> n) & 1 ? "samplerCube" : "sampler2D") + " skv_sampler" +
         std::to_string(n) + ";\n";
  s += "uniform vec4 skv_pc[8];\nuniform vec4 skv_bumpenv[6];\nlayout(location = 0) out vec4 skv_frag_color;\n";
  return s + body + "void main() {\n    skv_frag_color = skv_pixel_shader();\n}\n";
}

// Feeds the pixel tests: one point in the middle of the 1 x 1 target with the given inputs.
std::string FeedVertexShader() {
  std::string s =
      "#version 330 core\nuniform vec4 skv_test_color[2];\nuniform vec4 skv_test_tex[8];\n"
      "out vec4 skv_color0, skv_color1;\n";
  for (int n = 0; n < kTexCoords; ++n) s += "out vec4 skv_tex" + std::to_string(n) + ";\n";
  s += "void main() {\n    skv_color0 = skv_test_color[0];\n    skv_color1 = skv_test_color[1];\n";
  for (int n = 0; n < kTexCoords; ++n)
    s += "    skv_tex" + std::to_string(n) + " = skv_test_tex[" + std::to_string(n) + "];\n";
  // Clip position (0, 0, 0, 1) is the centre of the target, and its z of 0 becomes window depth
  // 0.5 under the default depth range. With a single point there is nothing to interpolate, so the
  // fragment sees the uniforms' values.
  return s + "    gl_Position = vec4(0.0, 0.0, 0.0, 1.0);\n}\n";
}

// `error` is written on failure only. The log is cut to the buffer, and the source is appended
// because the text is generated and exists nowhere else.
bool Compile(GLuint shader, const std::string& text, std::string& error) {
  const char* source = text.c_str();
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return true;
  char log[4096] = {};
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  error = std::string("compile failed: ") + log + "\n--- source ---\n" + text;
  return false;
}

// A linked program from vertex and (optionally) fragment text, or 0 with `error`.
GLuint Build(const std::string& vertex, const std::string* fragment, const std::vector<const char*>& captured,
             std::string& error) {
  GLuint program = glCreateProgram();
  GLuint vs = glCreateShader(GL_VERTEX_SHADER);
  GLuint fs = fragment ? glCreateShader(GL_FRAGMENT_SHADER) : 0;
  // Short-circuits, so when the vertex text fails the fragment text is not compiled and cannot
  // overwrite the error.
  bool ok = Compile(vs, vertex, error) && (!fragment || Compile(fs, *fragment, error));
  if (ok) {
    glAttachShader(program, vs);
    if (fs) glAttachShader(program, fs);
    // Captured varyings take effect at link time, so they have to be named before glLinkProgram.
    if (!captured.empty())
      glTransformFeedbackVaryings(program, static_cast<GLsizei>(captured.size()), captured.data(),
                                  GL_INTERLEAVED_ATTRIBS);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
      char log[4096] = {};
      glGetProgramInfoLog(program, sizeof log, nullptr, log);
      error = std::string("link failed: ") + log;
      ok = false;
    }
  }
  // A shader still attached is only marked for deletion and goes away with its program, so this is
  // right after a good link as well as after a failure.
  glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  if (!ok) {
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

// `program` must be current, as glUniform4fv writes to the program in use. A uniform the compiler
// dropped has location -1, which GL ignores, so bodies need not use every register. `values` is
// read as count * 4 consecutive floats.
void SetVec4s(GLuint program, const char* name, const Vec4* values, int count) {
  glUniform4fv(glGetUniformLocation(program, name), count, values[0].data());
}

// The value encodes stage and texel, so a wrong lookup shows in the result: stage 2, texel (3, 1)
// gives (0.7, 0.35, 0.25, 0.7).
Vec4 Texel2D(int stage, int i, int j) {
  return {0.1f + 0.2f * static_cast<float>(i), 0.15f + 0.2f * static_cast<float>(j),
          0.05f + 0.1f * static_cast<float>(stage), 0.9f - 0.1f * static_cast<float>(stage)};
}

Vec4 CubeTexel(int stage, int face) {
  return {0.05f + 0.1f * static_cast<float>(face), 0.05f + 0.1f * static_cast<float>(stage), 0.5f, 1.0f};
}

// The textures of every stage: a 2D one and a cube one each, bound to the unit of the stage as the
// shader's sampler type asks.
struct StageTextures {
  GLuint flat[kStages] = {}, cube[kStages] = {};

  void Make() {
    glGenTextures(kStages, flat);
    glGenTextures(kStages, cube);
    for (int s = 0; s < kStages; ++s) {
      std::vector<float> texels;
      // Rows are the outer loop because glTexImage2D expects x to run fastest; row j = 0 is the
      // one at coordinate 0.
      for (int j = 0; j < kTextureSize; ++j)
        for (int i = 0; i < kTextureSize; ++i) {
          Vec4 t = Texel2D(s, i, j);
          texels.insert(texels.end(), t.begin(), t.end());
        }
      glBindTexture(GL_TEXTURE_2D, flat[s]);
      // 32-bit float texels keep the values from being rounded to 8 bits, which would exceed the
      // tests' 1e-5 tolerance.
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kTextureSize, kTextureSize, 0, GL_RGBA, GL_FLOAT, texels.data());
      Nearest(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_CUBE_MAP, cube[s]);
      for (int f = 0; f < 6; ++f) {
        Vec4 t = CubeTexel(s, f);
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGBA32F, 1, 1, 0, GL_RGBA, GL_FLOAT, t.data());
      }
      Nearest(GL_TEXTURE_CUBE_MAP);
    }
  }

  // Only level 0 is uploaded, and GL's default minifying filter wants mipmaps, so without
  // GL_NEAREST the textures would be incomplete. Clamping matches the clamp in SampleTestTexture.
  static void Nearest(GLenum target) {
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
  }
};

struct Context {
  bool ready = false;
  std::string error;
  GLuint vertexArray = 0, framebuffer = 0, colorTarget = 0, depthTarget = 0, feedback = 0;
  StageTextures textures;
};

Context& TheContext() {
  static Context c;
  return c;
}

bool CreateContext(Context& c) {
  // The EXT entry point: libepoxy resolves it from the client extensions, before any display exists.
  EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
    c.error = "no EGL surfaceless display";
    return false;
  }
  // Pbuffer is asked for explicitly because EGL's default is a window surface, which the
  // surfaceless platform does not offer.
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  // The API is bound before the context is created, since EGL starts out with OpenGL ES.
  // eglChooseConfig may succeed with no match, hence the separate count check.
  if (!eglBindAPI(EGL_OPENGL_API) || !eglChooseConfig(display, configAttributes, &config, 1, &configs) || configs < 1) {
    c.error = "no EGL config for desktop OpenGL";
    return false;
  }
  const EGLint contextAttributes[] = {
      EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  // Current without any surface, so there is no default framebuffer and pixel draws need the one
  // built below.
  if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    c.error = "no OpenGL 3.3 core context";
    return false;
  }
  // A core profile refuses to draw without a bound vertex array, even when no attribute array is
  // enabled. This one stays bound.
  glGenVertexArrays(1, &c.vertexArray);
  glBindVertexArray(c.vertexArray);
  glGenTextures(1, &c.colorTarget);
  glBindTexture(GL_TEXTURE_2D, c.colorTarget);
  // A float target returns colours outside 0 to 1 unclamped.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 1, 1, 0, GL_RGBA, GL_FLOAT, nullptr);
  glGenTextures(1, &c.depthTarget);
  glBindTexture(GL_TEXTURE_2D, c.depthTarget);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, 1, 1, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  glGenFramebuffers(1, &c.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, c.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, c.colorTarget, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, c.depthTarget, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    c.error = "the float framebuffer is incomplete";
    return false;
  }
  // There is no window surface to give the viewport a size, so it is set here.
  glViewport(0, 0, 1, 1);
  glGenBuffers(1, &c.feedback);
  c.textures.Make();
  return true;
}

}  // namespace

// The first attempt is final: a failure is not retried, and later calls return the same reason. On
// success `error` is cleared.
bool MakeTestContext(std::string& error) {
  static bool tried = false;
  Context& c = TheContext();
  if (!tried) {
    tried = true;
    c.ready = CreateContext(c);
  }
  error = c.error;
  return c.ready;
}

bool RunVertexBody(const std::string& body, const VertexInputs& in, VertexOutputs& out, std::string& error) {
  if (!MakeTestContext(error)) return false;
  Context& c = TheContext();
  // The order here is the layout of the captured floats and must match the reads below: 11 vec4s
  // and the fog make 11 * 4 + 1 = 45.
  static const std::vector<const char*> kCaptured = {"skv_test_position", "skv_color0", "skv_color1", "skv_tex0",
                                                     "skv_tex1",          "skv_tex2",   "skv_tex3",   "skv_tex4",
                                                     "skv_tex5",          "skv_tex6",   "skv_tex7",   "skv_fog"};
  GLuint program = Build(VertexDeclarations() + body + VertexMain(), nullptr, kCaptured, error);
  if (!program) return false;
  glUseProgram(program);
  SetVec4s(program, "skv_vc", in.constant, 96);
  // With its array disabled, an attribute takes the constant value set here for the vertex drawn.
  for (GLuint n = 0; n < 16; ++n) {
    glDisableVertexAttribArray(n);
    glVertexAttrib4fv(n, in.input[n].data());
  }
  float captured[45] = {};
  glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, c.feedback);
  glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER, sizeof captured, nullptr, GL_STREAM_READ);
  glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, c.feedback);
  // The program has no fragment shader; discarding after the capture stage leaves the framebuffer
  // untouched.
  glEnable(GL_RASTERIZER_DISCARD);
  glBeginTransformFeedback(GL_POINTS);
  glDrawArrays(GL_POINTS, 0, 1);
  glEndTransformFeedback();
  glDisable(GL_RASTERIZER_DISCARD);
  glGetBufferSubData(GL_TRANSFORM_FEEDBACK_BUFFER, 0, sizeof captured, captured);
  glDeleteProgram(program);
  const float* p = captured;
  auto next = [&p](Vec4& v) {
    std::copy(p, p + 4, v.begin());
    p += 4;
  };
  next(out.position);
  next(out.color[0]);
  next(out.color[1]);
  for (Vec4& t : out.tex) next(t);
  // Eleven vec4s have been taken, so p now points at element 44, the last one.
  out.fog = *p;
  // Reports an error left by any GL call since the flag was last read, so the cause may lie before
  // the draw. `out` is already filled by then.
  if (glGetError() != GL_NO_ERROR) {
    error = "GL error while running the vertex";
    return false;
  }
  return true;
}

bool RunPixelBody(const std::string& body, const PixelInputs& in, PixelOutput& out, std::string& error) {
  if (!MakeTestContext(error)) return false;
  Context& c = TheContext();
  const std::string fragment = PixelShaderText(body, in.cubeStageMask);
  GLuint program = Build(FeedVertexShader(), &fragment, {}, error);
  if (!program) return false;
  glUseProgram(program);
  SetVec4s(program, "skv_test_color", in.color, 2);
  SetVec4s(program, "skv_test_tex", in.tex, kTexCoords);
  SetVec4s(program, "skv_pc", in.constant, 8);
  SetVec4s(program, "skv_bumpenv", in.bumpEnv, 6);
  for (int s = 0; s < kStages; ++s) {
    const bool cube = (in.cubeStageMask >> s) & 1;
    glActiveTexture(GL_TEXTURE0 + s);
    // The target not in use gets texture 0, so a sampler of the wrong type cannot pick up test
    // data by chance.
    glBindTexture(GL_TEXTURE_2D, cube ? 0 : c.textures.flat[s]);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube ? c.textures.cube[s] : 0);
    // Samplers start on unit 0, where a 2D and a cube sampler together would make the draw
    // invalid, so each is moved to the unit of its stage.
    glUniform1i(glGetUniformLocation(program, ("skv_sampler" + std::to_string(s)).c_str()), s);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, c.framebuffer);
  const float sentinel[4] = {-100, -100, -100, -100};
  glClearBufferfv(GL_COLOR, 0, sentinel);
  glClearDepth(1.0);
  glClear(GL_DEPTH_BUFFER_BIT);
  // GL writes depth only while the depth test is enabled; GL_ALWAYS then lets any depth through.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_ALWAYS);
  glDrawArrays(GL_POINTS, 0, 1);
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_FLOAT, out.color.data());
  glReadPixels(0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &out.depth);
  glDeleteProgram(program);
  // An exact comparison works because the float target stores -100 unchanged. Only red is looked
  // at, so a body under test must not output -100 there; after a discard the depth stays at the
  // cleared 1.
  out.drawn = out.color[0] != sentinel[0];
  if (glGetError() != GL_NO_ERROR) {
    error = "GL error while drawing the pixel";
    return false;
  }
  return true;
}

bool LinkBodies(const std::string& vertexBody, const std::string& pixelBody, uint32_t cubeStageMask,
                std::string& error) {
  if (!MakeTestContext(error)) return false;
  const std::string fragment = PixelShaderText(pixelBody, cubeStageMask);
  GLuint program = Build(VertexDeclarations() + vertexBody + VertexMain(), &fragment, {}, error);
  // Deleting program 0 is a no-op in GL, so the failed build needs no branch of its own.
  glDeleteProgram(program);
  return program != 0;
}

Vec4 SampleTestTexture(int stage, const Vec4& coord, bool cube) {
  if (!cube) {
    auto texel = [](float u) {
      // Nearest texel with clamped edges: 0.3 gives floor(1.2) = 1, 1.0 gives 4 and is clamped to
      // 3, and -0.1 gives -1 and is clamped to 0.
      return std::clamp(static_cast<int>(std::floor(u * kTextureSize)), 0, kTextureSize - 1);
    };
    return Texel2D(stage, texel(coord[0]), texel(coord[1]));
  }
  // The component of largest magnitude picks the face, and on a tie the earlier axis stays. (0.1,
  // -0.9, 0.3) gives axis 1 with a negative sign, so face 2 * 1 + 1 = 3, which is -y. The length
  // does not matter, as a face has one texel.
  int axis = 0;
  for (int a = 1; a < 3; ++a)
    if (std::fabs(coord[a]) > std::fabs(coord[axis])) axis = a;
  return CubeTexel(stage, 2 * axis + (coord[axis] < 0 ? 1 : 0));
}

}  // namespace skv::gl::testing
