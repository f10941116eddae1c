// The fixed-function pipeline as GLSL: the state that changes the generated text is gathered into
// keys, and each key's program is compiled once. What only changes values (matrices, colours,
// light parameters, the alpha reference) goes into uniforms.
#pragma once

#include <cstdint>
#include <string>

namespace skv::gl {

// Vertex attribute locations of the fixed-function inputs.
inline constexpr int kPositionAttribute = 0;
inline constexpr int kNormalAttribute = 1;
inline constexpr int kDiffuseAttribute = 2;
inline constexpr int kSpecularAttribute = 3;
inline constexpr int kTexCoordAttribute = 4;  // sets 0..7 at 4..11

enum class LightKind : uint8_t { Point = 1, Spot = 2, Directional = 3 };

struct FixedVertexKey {
  uint8_t pretransformed = 0;  // XYZRHW: screen positions, no transform or lighting
  uint8_t hasNormal = 0;
  uint8_t hasDiffuse = 0;
  uint8_t hasSpecular = 0;
  uint8_t texCount = 0;
  uint8_t lighting = 0;
  uint8_t normalize = 0;
  uint8_t specular = 0;
  uint8_t localViewer = 0;
  uint8_t colorVertex = 0;
  uint8_t diffuseSource = 0;  // D3DMCS_*
  uint8_t ambientSource = 0;
  uint8_t specularSource = 0;
  uint8_t emissiveSource = 0;
  uint8_t lightCount = 0;
  uint8_t lights[8] = {};  // LightKind of each enabled light, in the order their uniforms are set
  std::string Bytes() const;
};

struct FixedStageKey {
  uint8_t colorOp = 0;  // D3DTOP_*
  uint8_t colorArg[3] = {};
  uint8_t alphaOp = 0;
  uint8_t alphaArg[3] = {};
  uint8_t resultTemp = 0;  // D3DTSS_RESULTARG is D3DTA_TEMP
  uint8_t texture = 0;     // 0 none bound, 1 two-dimensional, 2 cube
  uint8_t coordIndex = 0;  // which interpolated texture coordinate the stage reads
};

struct FixedPixelKey {
  FixedStageKey stages[8];
  uint8_t specularAdd = 0;
  std::string Bytes() const;
};

// Complete GLSL sources. `alphaFunc` is the D3DCMP_* of the alpha test, 0 when it is off.
std::string FixedVertexSource(const FixedVertexKey& key);
// colorInputMask: the input registers the declaration feeds from D3DCOLOR data (bit n: v n).
std::string ShaderVertexSource(const std::string& body, uint32_t colorInputMask);
std::string FixedFragmentSource(const FixedPixelKey& key, unsigned alphaFunc);
std::string ShaderFragmentSource(const std::string& body, uint32_t cubeStageMask, unsigned alphaFunc);

}  // namespace skv::gl
