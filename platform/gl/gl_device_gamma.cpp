// The gamma ramp, applied to the picture itself: Present draws the back buffer into the window
// through the ramp (a 256-entry lookup per channel) instead of asking the window system for a
// display ramp, so it shows the same in a window, full screen, a window handed over, off screen
// and anywhere without a display ramp at all, and the display's own ramp is never touched. An
// identity ramp costs nothing: the back buffer stays where it is drawn and Present only swaps.
#include <array>

#include "platform/gl/gl_device.h"

namespace skv::gl {

namespace {

// 8-bit outputs take a ramp entry's high byte.
BYTE RampLevel(WORD entry) { return static_cast<BYTE>(entry >> 8); }

bool IsIdentity(const D3DGAMMARAMP& ramp) {
  for (int i = 0; i < 256; ++i)
    if (RampLevel(ramp.red[i]) != i || RampLevel(ramp.green[i]) != i || RampLevel(ramp.blue[i]) != i) return false;
  return true;
}

constexpr char kVertexSource[] = R"(
void main() {
  // One triangle over the whole window.
  vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  gl_Position = vec4(corner, 0.0, 1.0);
}
)";

// The source's rows run top-down, the window's bottom-up; a window of another size takes the
// nearest texel.
constexpr char kFragmentSource[] = R"(
uniform sampler2D skv_gamma_source;
uniform sampler2D skv_gamma_ramp;
uniform ivec4 skv_gamma_sizes;  // source width and height, window width and height
out vec4 skv_colour;
void main() {
  ivec2 window = ivec2(gl_FragCoord.xy);
  ivec2 texel = ivec2(window.x * skv_gamma_sizes.x / skv_gamma_sizes.z,
                      skv_gamma_sizes.y - 1 - window.y * skv_gamma_sizes.y / skv_gamma_sizes.w);
  ivec3 level = ivec3(texelFetch(skv_gamma_source, texel, 0).rgb * 255.0 + 0.5);
  skv_colour = vec4(texelFetch(skv_gamma_ramp, ivec2(level.r, 0), 0).r,
                    texelFetch(skv_gamma_ramp, ivec2(level.g, 0), 0).g,
                    texelFetch(skv_gamma_ramp, ivec2(level.b, 0), 0).b, 1.0);
}
)";

constexpr GLenum kSourceUnit = 15;
constexpr GLenum kRampUnit = 14;

}  // namespace

void GlDevice::SetGammaRamp(DWORD, const D3DGAMMARAMP* ramp) {
  if (!ramp) return;
  gamma_ = *ramp;
  const bool identity = IsIdentity(gamma_);
  if (!identity) {
    std::array<BYTE, 256 * 3> levels{};
    for (int i = 0; i < 256; ++i) {
      levels[i * 3] = RampLevel(gamma_.red[i]);
      levels[i * 3 + 1] = RampLevel(gamma_.green[i]);
      levels[i * 3 + 2] = RampLevel(gamma_.blue[i]);
    }
    if (!gammaTexture_) glGenTextures(1, &gammaTexture_);
    glActiveTexture(GL_TEXTURE0 + kRampUnit);
    glBindTexture(GL_TEXTURE_2D, gammaTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 256, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, levels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
  }
  if (identity == gammaIdentity_) return;
  gammaIdentity_ = identity;
  // The back buffer moves out of the window (or back), carrying what it holds.
  int width = 0, height = 0;
  host_->DrawableSize(&width, &height);
  windowFits_ = WindowMatchesSize(width, height);
  BindTargets();
  ApplyViewport();
}

void GlDevice::GetGammaRamp(D3DGAMMARAMP* ramp) {
  if (ramp) *ramp = gamma_;
}

void GlDevice::PresentThroughRamp(int width, int height) {
  const GlProgram* program = programs_.Get(
      "present-gamma", [] { return GlslPrologue() + std::string(kVertexSource); },
      [] { return GlslPrologue() + std::string(kFragmentSource); }, [this](const std::string& line) { Log(line); });
  if (!program) return;
  glUseProgram(program->name);
  glUniform1i(glGetUniformLocation(program->name, "skv_gamma_source"), kSourceUnit);
  glUniform1i(glGetUniformLocation(program->name, "skv_gamma_ramp"), kRampUnit);
  glUniform4i(glGetUniformLocation(program->name, "skv_gamma_sizes"), static_cast<GLint>(backBuffer_->Width()),
              static_cast<GLint>(backBuffer_->Height()), width, height);
  glActiveTexture(GL_TEXTURE0 + kSourceUnit);
  glBindTexture(GL_TEXTURE_2D, backBuffer_->ColorTexture());
  glActiveTexture(GL_TEXTURE0 + kRampUnit);
  glBindTexture(GL_TEXTURE_2D, gammaTexture_);

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  for (GLenum capability : {GL_DEPTH_TEST, GL_STENCIL_TEST, GL_BLEND, GL_CULL_FACE, GL_SCISSOR_TEST, GL_DITHER})
    glDisable(capability);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  SelectFillMode(D3DFILL_SOLID);
  glDrawArrays(GL_TRIANGLES, 0, 3);

  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0 + kSourceUnit);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  // The draws that follow set their own program; the states the pass changed go back.
  for (D3DRENDERSTATETYPE state : {D3DRS_ZENABLE, D3DRS_STENCILENABLE, D3DRS_ALPHABLENDENABLE, D3DRS_CULLMODE,
                                   D3DRS_DITHERENABLE, D3DRS_COLORWRITEENABLE, D3DRS_FILLMODE})
    ApplyRenderState(state, renderStates_[state]);
  ApplyViewport();
}

}  // namespace skv::gl
