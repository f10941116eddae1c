// vs.1.1 instruction families run on the GPU for one vertex: what the translated shader writes is
// what the CPU test machine computes from the same tokens, or, where the machine stops (the
// documented special cases, lit, dst, exp/log, a0), the documented formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/d3dx/shader_assembler_test_machine.h"
#include "platform/gl/shader_glsl.h"
#include "platform/gl/tests/shader_glsl_test_gl.h"
#include "platform/gl/tests/shader_glsl_test_shaders.h"

namespace {

using namespace skv::gl::testing;

// Runs small vs.1.1 programs through the GLSL translation on the GPU and checks the output
// registers they write. StandardInputs supplies the same vertex and constants to both tests, and
// RunOnGpu turns assembled tokens into a shader body and executes it. One test gives the same
// tokens and inputs to the CPU machine and compares the two sets of outputs; the other compares
// the GPU with vectors worked out by hand. Those vectors follow from the numbers set here, so
// changing an input or a constant means working them out again.
VertexInputs StandardInputs() {
  VertexInputs in;
  const Vec4 inputs[] = {
      {0.5f, -1.25f, 2, 1},  {3, 0.25f, -0.5f, 2},        {0, 0, 0, 0},         {-2.75f, 4.5f, 0.125f, -1},
      {1, 1, 4, 0.25f},      {0.5f, 0.25f, 9, 2},         {-0.5f, 0.25f, 9, 2}, {0.5f, -0.25f, 9, 2},
      {0.5f, 1.01f, 9, 200}, {2.7f, -1.5f, -0.5f, 95.5f},
  };
  std::copy(std::begin(inputs), std::end(inputs), in.input);
  for (int i = 0; i < 96; ++i) {
    const float f = static_cast<float>(i);
    // x, y and z differ from register to register, so a read from the wrong index shows up; w only
    // cycles through -1, 0 and 1. For example c12 is (2, -0.5, 0.62, -1).
    in.constant[i] = {0.25f * f - 1, 1 - 0.125f * f, 0.5f + 0.01f * f, static_cast<float>(i % 3) - 1};
  }
  // Replaces the computed c10 so that its x and z equal those of v0, which tests slt and sge on
  // equality. With v0 = (0.5, -1.25, 2, 1), slt gives (0, 0, 0, 1) and sge gives (1, 1, 1, 0).
  in.constant[10] = {0.5f, -2, 2, 3};
  return in;
}

VertexOutputs RunOnGpu(const std::vector<uint32_t>& tokens, const VertexInputs& in) {
  skv::gl::GlslTranslation t = skv::gl::TranslateVertexShader(tokens.data(), tokens.size());
  // EXPECT is used because the ASSERT macros need a function that returns void. A failed
  // translation is therefore reported and the run still goes ahead.
  EXPECT_TRUE(t.ok) << t.error;
  VertexOutputs out;
  std::string error;
  EXPECT_TRUE(RunVertexBody(t.body, in, out, error)) << error;
  return out;
}

void ExpectVec4(const Vec4& actual, const Vec4& expected, float tolerance, const std::string& what) {
  for (int c = 0; c < 4; ++c) EXPECT_TRUE(Close(actual[c], expected[c], tolerance)) << what << " component " << c;
}

// Families the CPU machine runs: every output the machine has is compared.
struct MachineCase {
  const char* name;
  const char* code;
};

const MachineCase kMachineCases[] = {
    {"mov with swizzle and negation", "mov oT0, -v1.wzyx\nmov oT1, v3.xxyy"},
    {"add and sub", "add r0, v0, c3\nsub oT0, r0, v1.x\nsub oT1, -c4, r0.w"},
    {"mul and mad", "mul r0, v0, c5\nmad oT0, r0, v1, c6\nmad oT1, -r0.yzwx, c7, v3"},
    {"dp3 and dp4 replicate into the written components", "dp3 oT0.xy, v0, c2\ndp4 oT0.zw, v1, c3\ndp4 oT1, v3, -c8"},
    {"min and max", "min r0, v0, c4\nmax oT0, r0, -v1\nmin oT1, v3, c10"},
    {"slt and sge on equal components", "slt oT0, v0, c10\nsge oT1, v0, c10"},
    {"write masks keep the other components", "mov oT0, c1\nmov oT0.yw, v1\nmov r3.xz, v3\nmov r3.yw, c2\nmov oT1, r3"},
    {"matrix macros from constants",
     "m4x4 oT0, v0, c20\nm4x3 oT1, v1, c24\nm3x4 oT2, v0, c28\nm3x3 oT3, v1, c32\nm3x2 oT4, v3, c36"},
    {"matrix macros from temporaries",
     "mov r4, c40\nmov r5, c41\nmov r6, c42\nmov r7, c43\nm4x4 oT0, v0, r4\nm3x2 oT1, v1, r6"},
    {"position and colours", "m4x4 oPos, v0, c16\nmov oD0, c1\nmov oD1.xy, v1"},
};

TEST(ShaderGlslVertex, FamiliesMatchTheCpuMachine) {
  const VertexInputs in = StandardInputs();
  for (const MachineCase& c : kMachineCases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint32_t> tokens = Assemble(std::string("vs.1.1\n") + c.code);
    skv::d3dx::testing::VertexMachine m;
    std::copy(std::begin(in.input), std::end(in.input), m.input);
    std::copy(std::begin(in.constant), std::end(in.constant), m.constant);
    m.color[0] = m.color[1] = {1, 1, 1, 1};  // what the device writes before the shader runs
    for (Vec4& t : m.texCoord) t = {0, 0, 0, 1};
    // ASSERT leaves the whole test, so the cases after one that the machine rejects do not run.
    ASSERT_TRUE(skv::d3dx::testing::RunVertexShader(tokens, m));
    const VertexOutputs gpu = RunOnGpu(tokens, in);
    // The position is compared only for the case that writes oPos. The case is found by its name,
    // so the string here and the one in the table must change together.
    if (std::string(c.name) == "position and colours") ExpectVec4(gpu.position, m.position, 1e-5f, "oPos");
    for (int n = 0; n < 2; ++n) ExpectVec4(gpu.color[n], m.color[n], 1e-5f, "oD" + std::to_string(n));
    for (int n = 0; n < 8; ++n) ExpectVec4(gpu.tex[n], m.texCoord[n], 1e-5f, "oT" + std::to_string(n));
  }
}

// Families beyond the machine, against the documented results; each writes oT0 upwards.
struct FormulaCase {
  const char* name;
  const char* code;
  // Components that a case does not write are expected at their starting value (0, 0, 0, 1), as in
  // the {1, 1, 0, 1} of the rcp and rsq case.
  std::vector<Vec4> expected;  // oT0, oT1 ...
  float tolerance;
};

const float kInf = std::numeric_limits<float>::infinity();
const float kMinusMax = -std::numeric_limits<float>::max();

// Clears the low 8 of the 23 stored mantissa bits, which gives the reduced-precision results of
// expp and logp. The bits travel through memcpy because reading a float through an integer pointer
// is undefined behaviour.
float DropLowMantissa(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  bits &= 0xFFFFFF00u;
  std::memcpy(&f, &bits, sizeof bits);
  return f;
}

const FormulaCase kFormulaCases[] = {
    {"rcp and rsq: the component read, |x| for rsq, +infinity at zero",
     "rcp oT0.x, v0.x\nrcp oT0.y, v2.x\nrsq oT0.z, v3.w\nrsq oT0.w, v2.y\nrsq oT1.x, v4.z\nrcp oT1.y, v1.w\nrcp "
     "oT1.zw, -v4.w",
     {{2, kInf, 1, kInf}, {0.5f, 0.5f, -4, -4}},
     1e-6f},
    {"rcp and rsq of one are exactly one", "rcp oT0.x, v4.x\nrsq oT0.y, v4.y", {{1, 1, 0, 1}}, 0},
    {"exp and log at full precision; log of zero is -FLT_MAX",
     "exp oT0.x, v0.z\nlog oT0.y, v1.y\nlog oT0.z, v2.x\nexp oT0.w, v0.y\nlog oT1, -v1.x",
     {{4, -2, kMinusMax, 0.42044820762f}, {1.58496250072f, 1.58496250072f, 1.58496250072f, 1.58496250072f}},
     1e-5f},
    {"expp: integer power, fraction, reduced-precision power",
     "expp oT0, v0.y\nexpp oT1, v1.x",
     {{0.25f, 0.75f, DropLowMantissa(0.42044820762f), 1}, {8, 0, 8, 1}},
     1e-5f},
    {"logp: exponent, mantissa, reduced-precision logarithm; zero",
     "logp oT0, v1.x\nlogp oT1, v2.x\nlogp oT2, -v4.w",
     {{1, 1.5f, DropLowMantissa(1.58496250072f), 1}, {kMinusMax, 1, kMinusMax, 1}, {-2, 1, -2, 1}},
     1e-5f},
    {"lit: diffuse, specular power, the x and y gates, the clamped power",
     "lit oT0, v5\nlit oT1, v6\nlit oT2, v7\nlit oT3, v8",
     {{1, 0.5f, 0.0625f, 1}, {1, 0, 0, 1}, {1, 0.5f, 0, 1}, {1, 0.5f, std::pow(1.01f, 127.9961f), 1}},
     1e-4f},
    {"dst", "mov r0, v1\ndst oT0, v0, r0\ndst oT1, -v3, c10", {{1, -0.3125f, 2, 2}, {1, 9, -0.125f, 3}}, 1e-6f},
    {"frc writes the fraction toward -infinity",
     "frc oT0.xy, v3\nfrc oT1.y, v0",
     {{0.25f, 0.5f, 0, 1}, {0, 0.75f, 0, 1}},
     1e-6f},
    {"a0: rounded toward -infinity, c[a0.x + n], zero outside c0-c95",
     "mov a0.x, v9.x\nmov oT0, c[a0.x + 10]\nmov a0.x, v9.z\nmov oT1, -c[a0.x + 1]\n"
     "mov a0.x, v9.w\nmov oT2, c[a0.x + 3]\nm4x4 oT3, v0, c[a0.x + 0]\nmov a0.x, v9.y\nmov oT4, c[a0.x]",
     {{2, -0.5f, 0.62f, -1},
      {1, -1, -0.5f, 1},
      {0, 0, 0, 0},
      {0.5f * 22.75f + 1.25f * 10.875f + 2 * 1.45f + 1, 0, 0, 0},
      {0, 0, 0, 0}},
     1e-5f},
    {"oFog takes x", "mov oFog, v1.y\nmov oPts, v0.x\nmov oT0, v1", {{3, 0.25f, -0.5f, 2}}, 0},
};

TEST(ShaderGlslVertex, FamiliesMatchTheDocumentedFormulas) {
  const VertexInputs in = StandardInputs();
  for (const FormulaCase& c : kFormulaCases) {
    SCOPED_TRACE(c.name);
    const VertexOutputs gpu = RunOnGpu(Assemble(std::string("vs.1.1\n") + c.code), in);
    // Only the listed vectors are checked, and their position in the list is the oT number.
    for (size_t n = 0; n < c.expected.size(); ++n)
      ExpectVec4(gpu.tex[n], c.expected[n], c.tolerance, "oT" + std::to_string(n));
    if (std::string(c.name) == "oFog takes x") {
      // An exact comparison works because v1.y is 0.25, which a float holds without rounding.
      EXPECT_EQ(gpu.fog, 0.25f);
    }
  }
}

}  // namespace
