/*
 * Builds GL programs from vertex and fragment sources and keeps them under a string key. Get looks
 * the key up first and calls the source functions only on a miss; the shaders then pass through
 * Compile and the link, and FindUniforms fills in the locations. Failures are stored too, as
 * entries whose name is 0. The cache owns the GL programs, so Clear and the destructor need their
 * context current, and pointers handed out by Get are dead afterwards.
 */
#include "platform/gl/gl_program.h"

#include <string>
#include <vector>

namespace skv::gl {

namespace {

std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // Always at least one zeroed byte, so an object with no log reads as an empty string.
  std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  if (program)
    glGetProgramInfoLog(object, length, nullptr, text.data());
  else
    glGetShaderInfoLog(object, length, nullptr, text.data());
  std::string line(text.data());
  for (char& c : line)
    if (c == '\n') c = ' ';
  return line;
}

GLuint Compile(GLenum type, const std::string& source, const ProgramCache::Logger& log) {
  const GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    log(std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
        " program does not compile: " + InfoLog(shader, false));
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Absent uniforms come back as -1, which glUniform calls ignore. Sampler units are stored in the
// program itself, so setting them once here is enough; glUniform1i acts on the current program,
// which is why this one is made current, and it stays so on return.
void FindUniforms(GlProgram& p) {
  const GLuint n = p.name;
  auto at = [n](const char* name) { return glGetUniformLocation(n, name); };
  p.posFixup = at("skv_pos_fixup");
  p.rhwViewport = at("skv_rhw_viewport");
  p.worldView = at("skv_world_view");
  p.projection = at("skv_projection");
  p.normalMatrix = at("skv_normal_matrix");
  p.material = at("skv_material");
  p.materialPower = at("skv_material_power");
  p.ambient = at("skv_ambient");
  p.lightDiffuse = at("skv_light_diffuse");
  p.lightSpecular = at("skv_light_specular");
  p.lightAmbient = at("skv_light_ambient");
  p.lightPosition = at("skv_light_position");
  p.lightDirection = at("skv_light_direction");
  p.lightAttenuation = at("skv_light_attenuation");
  p.lightSpot = at("skv_light_spot");
  p.textureFactor = at("skv_tfactor");
  p.alphaRef = at("skv_alpha_ref");
  p.vertexConstants = at("skv_vc");
  p.pixelConstants = at("skv_pc");
  p.bumpEnv = at("skv_bumpenv");
  // Stage N samples texture unit N.
  glUseProgram(n);
  for (int stage = 0; stage < 8; ++stage) {
    const std::string name = "skv_sampler" + std::to_string(stage);
    const GLint location = at(name.c_str());
    if (location >= 0) glUniform1i(location, stage);
  }
}

}  // namespace

ProgramCache::~ProgramCache() { Clear(); }

void ProgramCache::Clear() {
  for (auto& [key, program] : programs_)
    if (program->name) glDeleteProgram(program->name);
  programs_.clear();
}

const GlProgram* ProgramCache::Get(const std::string& key, const std::function<std::string()>& vertexSource,
                                   const std::function<std::string()>& fragmentSource, const Logger& log) {
  auto found = programs_.find(key);
  // A remembered failure returns null without compiling again, until Clear empties the map.
  if (found != programs_.end()) return found->second->name ? found->second.get() : nullptr;

  // A program that fails is remembered as failed, so that it is logged once.
  auto program = std::make_unique<GlProgram>();
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource(), log);
  // With no vertex shader the fragment source is not even generated, and only the first error is
  // logged.
  const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragmentSource(), log) : 0;
  if (vs && fs) {
    const GLuint name = glCreateProgram();
    glAttachShader(name, vs);
    glAttachShader(name, fs);
    glLinkProgram(name);
    GLint ok = 0;
    glGetProgramiv(name, GL_LINK_STATUS, &ok);
    if (ok) {
      program->name = name;
      FindUniforms(*program);
    } else {
      log("program does not link: " + InfoLog(name, true));
      glDeleteProgram(name);
    }
  }
  // A shader attached to a linked program is only marked here, and goes when that program is
  // deleted.
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  // Taken before the move below empties `program`. The map holds the GlProgram by pointer, so this
  // address survives rehashing as other keys are added.
  const GlProgram* result = program->name ? program.get() : nullptr;
  programs_.emplace(key, std::move(program));
  return result;
}

}  // namespace skv::gl
