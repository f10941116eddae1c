// Whole programs: a small vs.1.1 and ps.1.4 program with every token worked out by hand, and the
// saver's own four shader sources, which must assemble.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/d3dx/shader_assembler.h"

namespace {

using skv::d3dx::AssembleShaderText;

TEST(ShaderAssemblerPrograms, VertexShaderWithLighting) {
  // Both comment styles, ';' and '//', appear on purpose: neither may leave a trace in the tokens
  // or disturb the instruction beside it.
  const char* source =
      "; transform and one directional light\n"
      "vs.1.1\n"
      "def c40, 0, 0.5, 1, 2\n"
      "m4x4 oPos, v0, c0\n"
      "m3x3 r0.xyz, v3, c4      // normal to world\n"
      "dp3 r0.w, r0, r0\n"
      "rsq r0.w, r0.w\n"
      "mul r0.xyz, r0, r0.w\n"
      "dp3 r1.x, r0, -c8\n"
      "max r1.x, r1.x, c40.x\n"
      "mul oD0, r1.x, c9\n"
      "mov oT0.xy, v7\n";
  auto result = AssembleShaderText(source);
  ASSERT_TRUE(result.Succeeded()) << result.errors;
  // The stream goes straight from the version to m4x4, because a vertex def is returned
  // separately. Single components are repeated across the source: r0.w becomes 0x80FF0000.
  // Negation adds one bit, making c8 0xA1E40008 instead of 0xA0E40008. Write masks use one bit per
  // component, so oT0.xy carries a 3.
  EXPECT_EQ(
      result.tokens,
      (std::vector<uint32_t>{
          0xFFFE0101, 0x00000014, 0xC00F0000, 0x90E40000, 0xA0E40000, 0x00000017, 0x80070000, 0x90E40003, 0xA0E40004,
          0x00000008, 0x80080000, 0x80E40000, 0x80E40000, 0x00000007, 0x80080000, 0x80FF0000, 0x00000005, 0x80070000,
          0x80E40000, 0x80FF0000, 0x00000008, 0x80010001, 0x80E40000, 0xA1E40008, 0x0000000B, 0x80010001, 0x80000001,
          0xA0000028, 0x00000005, 0xD00F0000, 0x80000001, 0xA0E40009, 0x00000001, 0xE0030000, 0x90E40007, 0x0000FFFF}));
  // The register number is in hexadecimal: c40 gives 0x28.
  EXPECT_EQ(result.constants, (std::vector<uint32_t>{0x82000028, 0x00000000, 0x3F000000, 0x3F800000, 0x40000000}));
}

TEST(ShaderAssemblerPrograms, PixelShaderWithTwoPhases) {
  // The second phase reads only what survives the marker, r0.rgb and r1.rgb. Alpha of r0 is lost
  // there, so the co-issued mov writes it anew.
  const char* source =
      "ps.1.4\n"
      "def c0, 1.0, 0.5, 0.25, 0.0\n"
      "texld r0, t0\n"
      "texcrd r1.rgb, t1\n"
      "mad r1.rgb, r1, c0.g, c0.b\n"
      "phase\n"
      "texld r2, r1\n"
      "mul_x2 r0.rgb, r0, r2\n"
      "+mov r0.a, c0.b\n";
  auto result = AssembleShaderText(source);
  ASSERT_TRUE(result.Succeeded()) << result.errors;
  // Unlike in a vertex shader, def stays in the stream, right after the version. The _x2 modifier
  // turns the destination 0x80070000 into 0x81070000, and '+' sets 0x40000000 on the mov opcode.
  EXPECT_EQ(result.tokens,
            (std::vector<uint32_t>{0xFFFF0104, 0x00000051, 0xA00F0000, 0x3F800000, 0x3F000000, 0x3E800000,
                                   0x00000000, 0x00000042, 0x800F0000, 0xB0E40000, 0x00000040, 0x80070001,
                                   0xB0E40001, 0x00000004, 0x80070001, 0x80E40001, 0xA0550000, 0xA0AA0000,
                                   0x0000FFFD, 0x00000042, 0x800F0002, 0x80E40001, 0x00000005, 0x81070000,
                                   0x80E40000, 0x80E40002, 0x40000001, 0x80080000, 0xA0AA0000, 0x0000FFFF}));
  EXPECT_TRUE(result.constants.empty());
}

// A file that cannot be opened gives an empty string rather than an error, so callers have to
// catch that themselves.
std::string ReadShader(const char* name) {
  std::ifstream file(std::string(SKV_SHADER_DIR) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(ShaderAssemblerPrograms, SaverShadersAssemble) {
  for (const char* name : {"Ambient.vsh", "Ambient.psh", "Bump3.vsh", "Bump3.psh"}) {
    std::string text = ReadShader(name);
    // Stops at a missing file, which would otherwise show up as a misleading "empty shader" error.
    ASSERT_FALSE(text.empty()) << name;
    auto result = AssembleShaderText(text);
    EXPECT_TRUE(result.Succeeded()) << name << "\n" << result.errors;
    // Both ends of the stream are read next, so a version and an end token must exist.
    ASSERT_GE(result.tokens.size(), 2u) << name;
    EXPECT_EQ(result.tokens.back(), 0x0000FFFFu) << name;
    bool vertex = std::string(name).ends_with(".vsh");
    EXPECT_EQ(result.tokens.front(), vertex ? 0xFFFE0101u : 0xFFFF0104u) << name;
  }
}

// The ambient pixel shader's constant is the cool blue base light (0.35, 0.35, 0.75, 1).
TEST(ShaderAssemblerPrograms, AmbientPixelShaderDefinesItsLight) {
  auto result = AssembleShaderText(ReadShader("Ambient.psh"));
  ASSERT_TRUE(result.Succeeded()) << result.errors;
  // Guards the iterator range below, which reaches up to token 6.
  ASSERT_GE(result.tokens.size(), 7u);
  // Skips the version and takes the whole def: opcode, destination c7 and four floats.
  EXPECT_EQ(std::vector<uint32_t>(result.tokens.begin() + 1, result.tokens.begin() + 7),
            (std::vector<uint32_t>{0x00000051, 0xA00F0007, 0x3EB33333, 0x3EB33333, 0x3F400000, 0x3F800000}));
}

}  // namespace
