// ps.1.4 instruction families run on the GPU for one pixel: the translated shader's r0 is what the
// CPU test machine computes from the same tokens, or, where the machine stops (register ranges,
// bem, co-issue timing, texkill, texdepth), what the documented formulas give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/d3dx/shader_assembler_test_machine.h"
#include "platform/gl/shader_glsl.h"
#include "platform/gl/tests/shader_glsl_test_gl.h"
#include "platform/gl/tests/shader_glsl_test_shaders.h"

namespace {

using namespace skv::gl::testing;

// Texture coordinates sit inside texels of the 4 x 4 test textures, away from their edges.
PixelInputs StandardInputs() {
  PixelInputs in;
  in.color[0] = {0.2f, 0.4f, 0.6f, 0.8f};
  in.color[1] = {0.9f, 0.1f, 0.5f, 0.3f};
  in.tex[0] = {0.375f, 0.625f, 0.5f, 2};
  in.tex[1] = {1.25f, 0.75f, 0.5f, 2};
  in.tex[2] = {-0.6f, 0.3f, 0.2f, 1};
  in.tex[3] = {0.3f, -0.2f, 0.9f, 1};
  in.tex[4] = {3, -5, 12, 9};
  in.tex[5] = {0.1f, 0.4f, 0.3f, 0.5f};
  const Vec4 constants[8] = {{0.5f, -0.25f, 0.75f, 1}, {0.125f, 0.5f, -0.5f, 0.25f}, {1.5f, -3, 0.25f, 0.5f},
                             {0.5f, 0.5f, 0.5f, 0.5f}, {-0.75f, 0.3f, 0.9f, 0},      {0.1f, 0.1f, 0.1f, 0.1f},
                             {0.6f, 0.7f, 0.8f, 0.9f}, {0.3f, 0, 0.6f, 0.4f}};
  std::copy(std::begin(constants), std::end(constants), in.constant);
  for (Vec4& m : in.bumpEnv) m = {9, 9, 9, 9};  // only stage 1's matrix is meant to be read
  in.bumpEnv[1] = {0.5f, -0.25f, 0.75f, 2};
  return in;
}

PixelOutput RunOnGpu(const std::vector<uint32_t>& tokens, const PixelInputs& in) {
  skv::gl::GlslTranslation t = skv::gl::TranslatePixelShader(tokens.data(), tokens.size(), in.cubeStageMask);
  EXPECT_TRUE(t.ok) << t.error;
  PixelOutput out;
  std::string error;
  EXPECT_TRUE(RunPixelBody(t.body, in, out, error)) << error;
  return out;
}

void ExpectColor(const PixelOutput& out, const Vec4& expected) {
  ASSERT_TRUE(out.drawn);
  for (int c = 0; c < 4; ++c) EXPECT_TRUE(Close(out.color[c], expected[c], 1e-5f)) << "r0 component " << c;
}

struct MachineCase {
  const char* name;
  const char* code;
  uint32_t cubeStageMask;
};

const MachineCase kMachineCases[] = {
    {"negate, bias and bx2", "mov r1, v0\nadd r2, -r1, r1_bias\nmad r0, r1_bx2, -v1_bias, r2\nadd r0, r0, -r1_bx2", 0},
    {"complement and x2", "mov r1, v1\nmul r2, 1-r1, r1_x2\nmad r0, -r1_x2, c1, r2", 0},
    {"selectors replicate one component",
     "mul r0, v0.b, c0\nadd r0.a, v1.r, c1.g\nmad r1, c4.a, v0.g, v1.b\nadd r0.rg, r0, r1", 0},
    {"add, sub, mul, mad", "add r1, v0, c0\nsub r2, v1, c1\nmul r3, r1, r2\nmad r0, r3, c3, v0", 0},
    {"lrp, cnd (0.5 itself picks src2), cmp",
     "lrp r1, c3, v0, v1\ncnd r2, v0, c0, c1\ncmp r3, c0, v0, v1\ncnd r4, c3, c0, v1\n"
     "add r0, r1, r2\nadd r0, r0, r3\nadd r0, r0, r4",
     0},
    {"dp3 and dp4 replicate; a co-issued pair", "dp3 r1, v0, c0\ndp4 r2, v1, c1\nmov r0.rgb, r1\n+mov r0.a, r2", 0},
    {"result shifts and saturate",
     "mul_x2 r1, v0, v1\nadd_d2 r2, v0, c0\nmul_x4 r3, v1, c1\nmad_sat r4, r1, r2, r3\nmul_d8 r5, r3, c0\n"
     "add_x8 r0.rgb, r4, r5\n+mul_d4 r0.a, r4, r2",
     0},
    {"write masks keep the other components", "mov r0, c1\nmov r0.rb, v0\nmov r0.g, v1", 0},
    {"texcrd copies, _dw divides by w",
     "texcrd r0.rgb, t5\ntexcrd r1.rg, t1_dw.xyw\nadd r0.rg, r0, r1\n+mov r0.a, r1.g", 0},
    {"texld from t (plain, _dw) and, after the phase, from r (plain, _dz)",
     "texld r0, t0\ntexld r1, t1_dw.xyw\ntexcrd r2.rgb, t5\nphase\ntexld r3, r2\ntexld r4, r2_dz\n"
     "add r0.rgb, r0, r1\n+mov r0.a, r3.b\nmad r0.rgb, r3, r4, r0",
     0},
    {"cube stages sample by direction",
     "texld r2, t2\ntexld r3, t3_dw.xyw\ntexld r0, t0\nadd r0, r0, r2\nadd r0, r0, r3", 0xC},
};

TEST(ShaderGlslPixel, FamiliesMatchTheCpuMachine) {
  PixelInputs in = StandardInputs();
  for (const MachineCase& c : kMachineCases) {
    SCOPED_TRACE(c.name);
    in.cubeStageMask = c.cubeStageMask;
    const std::vector<uint32_t> tokens = Assemble(std::string("ps.1.4\n") + c.code);
    skv::d3dx::testing::PixelMachine m;
    std::copy(in.tex, in.tex + 6, m.texCoord);
    std::copy(std::begin(in.color), std::end(in.color), m.color);
    std::copy(std::begin(in.constant), std::end(in.constant), m.constant);
    const uint32_t cubes = c.cubeStageMask;
    m.sample = [cubes](int stage, const Vec4& coord) { return SampleTestTexture(stage, coord, (cubes >> stage) & 1); };
    ASSERT_TRUE(skv::d3dx::testing::RunPixelShader(tokens, m));
    ExpectColor(RunOnGpu(tokens, in), m.temp[0]);
  }
}

struct FormulaCase {
  const char* name;
  const char* code;
  Vec4 expected;
};

const FormulaCase kFormulaCases[] = {
    // c2 = (1.5, -3, 0.25, 0.5) reads as (1, -1, 0.25, 0.5); the def replaces c5's uniform value.
    {"constants read as [-1, 1]; def replaces the uniform",
     "def c5, 2, -3, 0.5, 0.25\nadd r0, c5, c2",
     {2, -2, 0.75f, 0.75f}},
    // t4 = (3, -5, 12): texcrd holds 12 at 8; _x8 results are held at +-8.
    {"registers hold [-8, 8] after the shift",
     "texcrd r1.rgb, t4\nmul_x8 r2.rgb, r1, c3\nmov r0.rgb, r1\n+mov r0.a, r2.g",
     {3, -5, 8, -8}},
    // r1 = t5 = (0.1, 0.4, 0.3), r2 = t0; stage 1's matrix (0.5, -0.25, 0.75, 2):
    // r = 0.375 + 0.5 * 0.1 + 0.75 * 0.4, g = 0.625 - 0.25 * 0.1 + 2 * 0.4.
    {"bem uses the matrix of the destination's stage",
     "texcrd r1.rgb, t5\ntexcrd r2.rgb, t0\nbem r1.rg, r2, r1\nphase\nmov r0.rgb, r1\n+mov r0.a, c0.a",
     {0.725f, 1.4f, 0.3f, 1}},
    // The .a instruction reads r0.r as it was before its partner wrote it.
    {"a co-issued pair reads its registers before either writes",
     "mov r0, v0\nmov r1, v1\nadd r0.rgb, r0, r1\n+mov r0.a, r0.r",
     {1.1f, 0.5f, 1.1f, 0.2f}},
};

TEST(ShaderGlslPixel, FamiliesMatchTheDocumentedFormulas) {
  const PixelInputs in = StandardInputs();
  for (const FormulaCase& c : kFormulaCases) {
    SCOPED_TRACE(c.name);
    ExpectColor(RunOnGpu(Assemble(std::string("ps.1.4\n") + c.code), in), c.expected);
  }
}

// _dz and _dw by a zero divisor give x' = y' = 1.0. t2 = (-0.6, 0.3, 0, 0) here: divided, its x
// and y would run off to -inf and +inf (the texel at the opposite corners, or +-8 once held).
TEST(ShaderGlslPixel, DivisionByZeroGivesOne) {
  PixelInputs in = StandardInputs();
  in.tex[2] = {-0.6f, 0.3f, 0, 0};
  SCOPED_TRACE("texcrd _dw");
  ExpectColor(RunOnGpu(Assemble("ps.1.4\ntexcrd r1.rg, t2_dw.xyw\nmov r0, c0\nmov r0.rg, r1"), in), {1, 1, 0.75f, 1});
  SCOPED_TRACE("texld _dz");
  ExpectColor(RunOnGpu(Assemble("ps.1.4\ntexcrd r2.rgb, t2\nphase\ntexld r4, r2_dz\nmov r0, r4"), in),
              SampleTestTexture(4, {1, 1, 0, 0}, false));
  SCOPED_TRACE("texld _dw");
  ExpectColor(RunOnGpu(Assemble("ps.1.4\ntexld r3, t2_dw.xyw\nmov r0, r3"), in),
              SampleTestTexture(3, {1, 1, 0, 0}, false));
}

TEST(ShaderGlslPixel, TexkillDiscardsWhenACoordinateIsNegative) {
  struct Case {
    const char* code;
    bool drawn;
  };
  const Case cases[] = {
      {"texkill t0\nmov r0, v0", true},                      // (0.375, 0.625, 0.5)
      {"texkill t2\nmov r0, v0", false},                     // x = -0.6
      {"texkill t1\nmov r0, v0", true},                      // w is not tested
      {"texcrd r1.rgb, t3\ntexkill r1\nmov r0, v0", false},  // y = -0.2
  };
  const PixelInputs in = StandardInputs();
  for (const Case& c : cases)
    EXPECT_EQ(RunOnGpu(Assemble(std::string("ps.1.4\n") + c.code), in).drawn, c.drawn) << c.code;
}

TEST(ShaderGlslPixel, TexdepthWritesRedOverGreen) {
  struct Case {
    const char* code;
    float depth;
  };
  const Case cases[] = {
      {"texcrd r5.rgb, t5\nphase\ntexdepth r5\nmov r0, v0", 0.25f},  // 0.1 / 0.4
      {"mov r5.rg, c7\nphase\ntexdepth r5\nmov r0, v0", 1},          // green 0 gives 1
      {"mov r0, v0", 0.5f},                                          // the vertex's own depth
  };
  const PixelInputs in = StandardInputs();
  for (const Case& c : cases) {
    const PixelOutput out = RunOnGpu(Assemble(std::string("ps.1.4\n") + c.code), in);
    EXPECT_TRUE(out.drawn) << c.code;
    EXPECT_TRUE(Close(out.depth, c.depth, 1e-6f)) << c.code;
  }
}

}  // namespace
