// Every shader the saver ships translates, and the GLSL compiles and links in a real OpenGL 3.3
// core context inside the device's program; the bump pair computes on the GPU what the CPU test
// machine computes from the same tokens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/d3dx/shader_assembler.h"
#include "platform/d3dx/shader_assembler_test_machine.h"
#include "platform/gl/shader_glsl.h"
#include "platform/gl/tests/shader_glsl_test_gl.h"

namespace {

namespace fs = std::filesystem;
using skv::gl::GlslTranslation;

std::vector<uint32_t> AssembleFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  auto assembled = skv::d3dx::AssembleShaderText(text.str());
  // EXPECT, because gtest allows ASSERT only in functions returning void. After a failure the
  // tokens still go back, and the caller's check of `ok` decides.
  EXPECT_TRUE(assembled.Succeeded()) << path << "\n" << assembled.errors;
  return assembled.tokens;
}

// The extension picks the translator. The cube mask reaches pixel shaders only; bit n marks stage
// n as a cube texture.
GlslTranslation TranslateFile(const fs::path& path, uint32_t cubeStageMask = 0) {
  std::vector<uint32_t> tokens = AssembleFile(path);
  return path.extension() == ".vsh" ? skv::gl::TranslateVertexShader(tokens.data(), tokens.size())
                                    : skv::gl::TranslatePixelShader(tokens.data(), tokens.size(), cubeStageMask);
}

fs::path Shader(const char* name) { return fs::path(SKV_SHADER_DIR) / name; }

// Each vertex shader with the pixel shader of the same name, every sampled stage once as a 2D and
// once as a cube texture.
TEST(ShaderGlslShipped, EveryShaderPairTranslatesCompilesAndLinks) {
  std::string error;
  ASSERT_TRUE(skv::gl::testing::MakeTestContext(error)) << error;
  int pairs = 0;
  for (const auto& entry : fs::directory_iterator(SKV_SHADER_DIR)) {
    if (entry.path().extension() != ".vsh") continue;
    fs::path pixelPath = entry.path();
    pixelPath.replace_extension(".psh");
    ASSERT_TRUE(fs::exists(pixelPath)) << pixelPath;
    GlslTranslation vertex = TranslateFile(entry.path());
    // Translated without cubes first, because samplerMask is known only from a finished
    // translation.
    GlslTranslation pixel = TranslateFile(pixelPath);
    ASSERT_TRUE(vertex.ok) << entry.path() << ": " << vertex.error;
    ASSERT_TRUE(pixel.ok) << pixelPath << ": " << pixel.error;
    // For Bump3.psh, whose mask is 0x3F, this runs once with 0 and once with 0x3F. The translation
    // and the sampler declarations must get the same mask, or the lookups would not fit the
    // declared sampler types.
    for (uint32_t cubes : {0u, pixel.samplerMask}) {
      GlslTranslation p = TranslateFile(pixelPath, cubes);
      EXPECT_TRUE(skv::gl::testing::LinkBodies(vertex.body, p.body, cubes, error))
          << entry.path().filename() << " + " << pixelPath.filename() << " cubes " << cubes << ": " << error;
    }
    ++pairs;
  }
  // Keeps an empty or wrong directory from passing unnoticed; a newly shipped pair has to be
  // counted here.
  EXPECT_EQ(pairs, 2);
}

TEST(ShaderGlslShipped, InputAndSamplerMasksNameWhatTheShadersRead) {
  struct Case {
    const char* file;
    uint32_t inputMask, samplerMask;
  };
  const Case cases[] = {
      {"Bump3.vsh", 1u << 0 | 1u << 3 | 1u << 7 | 1u << 9, 0},  // position, normal, set 0, tangent
      {"Ambient.vsh", 1u << 0 | 1u << 5 | 1u << 7 | 1u << 8, 0},
      {"Bump3.psh", 0xF, 0x3F},  // t0-t3; stages 0-5
      {"Ambient.psh", 0x1, 0x3},
  };
  for (const Case& c : cases) {
    GlslTranslation t = TranslateFile(Shader(c.file));
    ASSERT_TRUE(t.ok) << c.file << ": " << t.error;
    EXPECT_EQ(t.inputMask, c.inputMask) << c.file;
    EXPECT_EQ(t.samplerMask, c.samplerMask) << c.file;
  }
}

// The bump pass end to end: Bump3.vsh for one vertex, then Bump3.psh with its outputs as the
// pixel's inputs (stages 2 and 3 cube textures as in the scene), against the CPU machine.
TEST(ShaderGlslShipped, BumpPassMatchesTheCpuMachine) {
  using skv::d3dx::testing::PixelMachine;
  using skv::d3dx::testing::VertexMachine;
  using namespace skv::gl::testing;
  const std::vector<uint32_t> vertexTokens = AssembleFile(Shader("Bump3.vsh"));
  const std::vector<uint32_t> pixelTokens = AssembleFile(Shader("Bump3.psh"));
  // Bits 2 and 3. The translator, the GPU bindings and the CPU callback must share this one mask,
  // or the two sides would sample different textures.
  constexpr uint32_t kCubes = 0xC;

  VertexInputs vin;
  VertexMachine vm;
  const Vec4 transform[4] = {{0.5f, 0, 0, 0.1f}, {0, 0.5f, 0, 0.2f}, {0, 0, 0.25f, 0.3f}, {0, 0, 0, 1}};
  for (int r = 0; r < 4; ++r) vin.constant[16 + r] = transform[r];
  vin.constant[32] = {0.3f, 0.5f, 0.4f, 1};
  // The four values are tied together: 0.4, its reciprocal 2.5, and the squares 6.25 and 0.16.
  // Changing one alone breaks that relation.
  vin.constant[33] = {0.4f, 2.5f, 6.25f, 0.16f};
  vin.constant[35] = {-0.2f, 0.6f, 0.8f, 1};
  vin.input[0] = {0.1f, 0.2f, 0.3f, 1};
  vin.input[3] = {0, 1, 0, 1};
  vin.input[7] = {0.3f, 0.6f, 0, 1};
  vin.input[9] = {1, 0, 0, 1};
  // The CPU machine gets copies of the registers filled above, so both sides start from equal
  // inputs.
  std::copy(std::begin(vin.constant), std::end(vin.constant), std::begin(vm.constant));
  std::copy(std::begin(vin.input), std::end(vin.input), std::begin(vm.input));
  ASSERT_TRUE(skv::d3dx::testing::RunVertexShader(vertexTokens, vm));

  GlslTranslation vertex = skv::gl::TranslateVertexShader(vertexTokens.data(), vertexTokens.size());
  ASSERT_TRUE(vertex.ok) << vertex.error;
  VertexOutputs vout;
  std::string error;
  ASSERT_TRUE(RunVertexBody(vertex.body, vin, vout, error)) << error;
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(vout.position[c], vm.position[c], 1e-5f) << "oPos " << c;
  // Only x, y and z of the first four sets are compared; w is left out.
  for (int t = 0; t < 4; ++t)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(vout.tex[t][c], vm.texCoord[t][c], 1e-5f) << "oT" << t << " " << c;

  PixelInputs pin;
  pin.cubeStageMask = kCubes;
  pin.constant[0] = {1.0f, 0.8f, 0.6f, 0.95f};
  PixelMachine pm;
  // Both sides take the GPU's vertex outputs, w included, so rounding differences of the vertex
  // step do not carry into the pixel comparison.
  for (int t = 0; t < 4; ++t) pin.tex[t] = pm.texCoord[t] = vout.tex[t];
  pm.constant[0] = pin.constant[0];
  // Computes texels with the formulas that filled the GPU textures. For stage 2, 0xC >> 2 is 3,
  // and its low bit picks the cube.
  pm.sample = [](int stage, const Vec4& coord) { return SampleTestTexture(stage, coord, (kCubes >> stage) & 1); };
  ASSERT_TRUE(skv::d3dx::testing::RunPixelShader(pixelTokens, pm));

  GlslTranslation pixel = skv::gl::TranslatePixelShader(pixelTokens.data(), pixelTokens.size(), kCubes);
  ASSERT_TRUE(pixel.ok) << pixel.error;
  PixelOutput pout;
  ASSERT_TRUE(RunPixelBody(pixel.body, pin, pout, error)) << error;
  // Checked before the colour, since a discarded pixel would leave the clear value of -100 there.
  ASSERT_TRUE(pout.drawn);
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(pout.color[c], pm.temp[0][c], 1e-5f) << "r0 " << c;
}

}  // namespace
