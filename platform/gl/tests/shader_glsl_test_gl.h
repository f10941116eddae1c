// Test aid: runs translated shader bodies on the GPU (Mesa through EGL's surfaceless platform, an
// OpenGL 3.3 core context, no display) inside the program the GL device builds around them: the
// same input, output and uniform names and the same `main` contract. One vertex is captured with
// transform feedback; one pixel is drawn into a 1 x 1 float framebuffer with a float depth buffer.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace skv::gl::testing {

using Vec4 = std::array<float, 4>;

// Makes the context current on this thread, once per process; false with a reason when the
// system cannot give one.
bool MakeTestContext(std::string& error);

struct VertexInputs {
  Vec4 input[16] = {};
  Vec4 constant[96] = {};
};

struct VertexOutputs {
  Vec4 position = {}, color[2] = {}, tex[8] = {};
  float fog = 0;
};

bool RunVertexBody(const std::string& body, const VertexInputs& in, VertexOutputs& out, std::string& error);

struct PixelInputs {
  Vec4 color[2] = {};
  Vec4 tex[8] = {};
  Vec4 constant[8] = {};
  Vec4 bumpEnv[6] = {};
  uint32_t cubeStageMask = 0;  // these stages get the cube test texture, the others the 2D one
};

struct PixelOutput {
  bool drawn = false;  // false when the pixel was discarded
  Vec4 color = {};
  float depth = 0;  // window depth; 0.5 unless the shader writes its own
};

bool RunPixelBody(const std::string& body, const PixelInputs& in, PixelOutput& out, std::string& error);

// Compiles and links a translated vertex body with a translated pixel body, as the device would.
bool LinkBodies(const std::string& vertexBody, const std::string& pixelBody, uint32_t cubeStageMask,
                std::string& error);

// What the test textures hold, nearest-sampled with clamped addressing, as the CPU sees them. The 2D
// texture of stage s is 4 x 4 texels, texel (i, j) = (0.1 + 0.2 i, 0.15 + 0.2 j, 0.05 + 0.1 s,
// 0.9 - 0.1 s); the cube texture of stage s has one texel per face f (+x -x +y -y +z -z):
// (0.05 + 0.1 f, 0.05 + 0.1 s, 0.5, 1).
Vec4 SampleTestTexture(int stage, const Vec4& coord, bool cube);

}  // namespace skv::gl::testing
