// Linked GL programs and the places of their uniforms, cached by the text of their key.
#pragma once

#include "platform/gl/gl_api.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace skv::gl {

struct GlProgram {
  GLuint name = 0;
  // Uniform locations (-1 when the program does not use one).
  GLint posFixup = -1, rhwViewport = -1;
  GLint worldView = -1, projection = -1, normalMatrix = -1;
  GLint material = -1, materialPower = -1, ambient = -1;
  GLint lightDiffuse = -1, lightSpecular = -1, lightAmbient = -1, lightPosition = -1, lightDirection = -1,
        lightAttenuation = -1, lightSpot = -1;
  GLint textureFactor = -1, alphaRef = -1;
  GLint vertexConstants = -1, pixelConstants = -1, bumpEnv = -1;
  // Which constant writes this program has seen.
  uint64_t vertexConstantSerial = 0;
  uint64_t pixelConstantSerial = 0;
};

class ProgramCache {
 public:
  using Logger = std::function<void(const std::string&)>;
  ~ProgramCache();
  // The program for `key`, compiled from the two sources on first use; null (logged) when GL refuses it.
  const GlProgram* Get(const std::string& key, const std::function<std::string()>& vertexSource,
                       const std::function<std::string()>& fragmentSource, const Logger& log);
  void Clear();
  std::size_t Size() const { return programs_.size(); }

 private:
  std::unordered_map<std::string, std::unique_ptr<GlProgram>> programs_;
};

}  // namespace skv::gl
