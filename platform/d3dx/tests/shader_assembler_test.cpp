// Instruction encodings checked against token values worked out by hand from the published layout
// of instruction, destination and source parameter tokens (see shader_assembler_tokens.h for the
// bit positions). Each case lists the tokens between the version token and the end token.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3dx/shader_assembler.h"

namespace {

using skv::d3dx::AssembleShaderText;

// Assembles short pieces of shader text and compares the whole token stream with the expected one.
// A Case pairs the text after the version line with the tokens it must produce, and ExpectTokens
// adds the version token in front and the end token behind. Vertex cases are run behind a shared
// prelude that writes the registers they read, while pixel cases carry their own set-up
// instructions. Constant definitions are checked apart for vertex shaders, because they come back
// in a separate list there, whereas a pixel shader keeps them in its token stream.
struct Case {
  const char* source;  // everything after the version line
  std::vector<uint32_t> tokens;
};

// The ASSERT leaves only this helper, so a case that fails to assemble is reported with its source
// and the caller's loop goes on to the next one.
void ExpectTokens(const char* version, uint32_t versionToken, const Case& c) {
  auto result = AssembleShaderText(std::string(version) + "\n" + c.source);
  ASSERT_TRUE(result.Succeeded()) << c.source << "\n" << result.errors;
  std::vector<uint32_t> expected{versionToken};
  expected.insert(expected.end(), c.tokens.begin(), c.tokens.end());
  expected.push_back(0x0000FFFF);
  EXPECT_EQ(result.tokens, expected) << c.source;
}

// r0-r3 and a0 written first, so that later reads are valid. Their tokens come first.
constexpr const char* kVsPrelude = "mov r1, c0\nmov r2, c0\nmov a0.x, c0.x\n";
// Must stay in step with the text of kVsPrelude, three tokens to an instruction: if only one of
// the two changes, the cases run behind the prelude no longer match.
const std::vector<uint32_t> kVsPreludeTokens = {
    0x00000001, 0x800F0001, 0xA0E40000,  // mov r1, c0
    0x00000001, 0x800F0002, 0xA0E40000,  // mov r2, c0
    0x00000001, 0xB0010000, 0xA0000000,  // mov a0.x, c0.x
};

// The mad case shows the layout. In 0x80070002 the 7 is the xyz write mask and the final 2 the
// register number. A source holds two swizzle bits per component, x lowest: E4 is plain xyzw, FF
// repeats w, and zxyw is 2 + (0 << 2) + (1 << 4) + (3 << 6) = 0xD2. The 1 in 0x81D20001 is the
// minus sign.
TEST(ShaderAssemblerVs11, InstructionTokens) {
  // Several cases pin down shorthand. Upper case and rgba names give the same tokens as lower case
  // and xyzw; a short swizzle repeats its last component, so .xy becomes 54 (x, y, y, y). An
  // omitted mask is narrowed where the instruction or register writes less: m3x3 to xyz, oFog to
  // x. Relative addressing sets 0x2000 and keeps the offset in the low bits, whichever side of
  // a0.x it is written on. The matrix instructions stay single instructions and are not expanded
  // into dot products.
  const Case cases[] = {
      {"mov r0, v0", {0x00000001, 0x800F0000, 0x90E40000}},
      {"MOV R0, V0.XYZW", {0x00000001, 0x800F0000, 0x90E40000}},
      {"mov r0.rgba, v0.bgra", {0x00000001, 0x800F0000, 0x90C60000}},
      {"add r0, r1, c2", {0x00000002, 0x800F0000, 0x80E40001, 0xA0E40002}},
      {"sub r0, r1, r2", {0x00000003, 0x800F0000, 0x80E40001, 0x80E40002}},
      {"sub r0, r1, -r2", {0x00000003, 0x800F0000, 0x80E40001, 0x81E40002}},
      {"mul r0, r1, c0", {0x00000005, 0x800F0000, 0x80E40001, 0xA0E40000}},
      {"mad r2.xyz, v3, c4.w, -r1.zxyw", {0x00000004, 0x80070002, 0x90E40003, 0xA0FF0004, 0x81D20001}},
      {"dp3 r0.x, r1, c5", {0x00000008, 0x80010000, 0x80E40001, 0xA0E40005}},
      {"dp4 oPos.z, v0, c[a0.x + 3]", {0x00000009, 0xC0040000, 0x90E40000, 0xA0E42003}},
      {"mov r0, c[a0.x]", {0x00000001, 0x800F0000, 0xA0E42000}},
      {"mov r0, c[12 + a0.x]", {0x00000001, 0x800F0000, 0xA0E4200C}},
      {"mov r0, c[7]", {0x00000001, 0x800F0000, 0xA0E40007}},
      {"min r0, r1, c0", {0x0000000A, 0x800F0000, 0x80E40001, 0xA0E40000}},
      {"max r0, r1, c0", {0x0000000B, 0x800F0000, 0x80E40001, 0xA0E40000}},
      {"slt r0, r1, c0", {0x0000000C, 0x800F0000, 0x80E40001, 0xA0E40000}},
      {"sge r0, r1, c0", {0x0000000D, 0x800F0000, 0x80E40001, 0xA0E40000}},
      {"rcp r0.w, r1.x", {0x00000006, 0x80080000, 0x80000001}},
      {"rsq r0, c1.y", {0x00000007, 0x800F0000, 0xA0550001}},
      {"expp r0, v1.z", {0x0000004E, 0x800F0000, 0x90AA0001}},
      {"logp r0, -r1.w", {0x0000004F, 0x800F0000, 0x81FF0001}},
      {"exp r0, c2.x", {0x0000000E, 0x800F0000, 0xA0000002}},
      {"log r0.x, r1.y", {0x0000000F, 0x80010000, 0x80550001}},
      {"lit r0, r1", {0x00000010, 0x800F0000, 0x80E40001}},
      {"dst r0, r1, r2", {0x00000011, 0x800F0000, 0x80E40001, 0x80E40002}},
      {"frc r0.xy, v0", {0x00000013, 0x80030000, 0x90E40000}},
      {"m4x4 oPos, v0, c16", {0x00000014, 0xC00F0000, 0x90E40000, 0xA0E40010}},
      {"m4x3 r1.xyz, v0, c0", {0x00000015, 0x80070001, 0x90E40000, 0xA0E40000}},
      {"m3x4 r1, v0, c0", {0x00000016, 0x800F0001, 0x90E40000, 0xA0E40000}},
      {"m3x3 r0.xyz, v3, c8", {0x00000017, 0x80070000, 0x90E40003, 0xA0E40008}},
      {"m3x3 r0, v3, c8", {0x00000017, 0x80070000, 0x90E40003, 0xA0E40008}},
      {"m3x2 oT1.xy, v0, c4", {0x00000018, 0xE0030001, 0x90E40000, 0xA0E40004}},
      {"nop", {0x00000000}},
      {"mov a0.x, c7.x", {0x00000001, 0xB0010000, 0xA0000007}},
      {"mov oFog.x, r1.w", {0x00000001, 0xC0010001, 0x80FF0001}},
      {"mov oFog, r1.w", {0x00000001, 0xC0010001, 0x80FF0001}},
      {"mov oPts.x, c1.x", {0x00000001, 0xC0010002, 0xA0000001}},
      {"mov oD1, v5", {0x00000001, 0xD00F0001, 0x90E40005}},
      {"mov oT7, v8.xy", {0x00000001, 0xE00F0007, 0x90540008}},
      {"mov oT0.xy, v7  ; comment", {0x00000001, 0xE0030000, 0x90E40007}},
      {"mov oD0, v5  // comment", {0x00000001, 0xD00F0000, 0x90E40005}},
  };
  for (const Case& c : cases) {
    Case withPrelude{nullptr, kVsPreludeTokens};
    withPrelude.tokens.insert(withPrelude.tokens.end(), c.tokens.begin(), c.tokens.end());
    std::string source = std::string(kVsPrelude) + c.source;
    // The case only borrows this text: the local string must live until ExpectTokens returns, and
    // the null pointer set above must be replaced before the call.
    withPrelude.source = source.c_str();
    ExpectTokens("vs.1.1", 0xFFFE0101, withPrelude);
  }
}

TEST(ShaderAssemblerVs11, DefinesBecomeDeclarationConstants) {
  auto result = AssembleShaderText("vs_1_1\ndef c5, 1.0, 0.5, -2, 0\ndef c95, 0.25f, 0, 0, 1\nmov oPos, c5\n");
  ASSERT_TRUE(result.Succeeded()) << result.errors;
  // Only the mov is in the stream; code that uses the tokens alone gets no definitions. The vs_1_1
  // spelling yields the same version token as vs.1.1.
  EXPECT_EQ(result.tokens, (std::vector<uint32_t>{0xFFFE0101, 0x00000001, 0xC00F0000, 0xA0E40005, 0x0000FFFF}));
  // Five words per def: one with the register number in its low bits (0x5F is 95), then four
  // floats as raw bits, so -2 is 0xC0000000. Whole numbers and an f suffix are both accepted.
  EXPECT_EQ(result.constants, (std::vector<uint32_t>{0x82000005, 0x3F800000, 0x3F000000, 0xC0000000, 0x00000000,
                                                     0x8200005F, 0x3E800000, 0x00000000, 0x00000000, 0x3F800000}));
}

// Result modifiers sit in the second hex digit of the destination as a signed four-bit shift: _x2,
// _x4 and _x8 are 1, 2 and 3, while _d2, _d4 and _d8 are -1, -2 and -3, written F, E and D. _sat
// is a separate bit, which turns mask 0x07 into 0x17.
TEST(ShaderAssemblerPs14, InstructionTokens) {
  // A source has one modifier digit, so a minus sign is merged with the suffix: _bx2 is 4 and its
  // negative 5, _x2 is 7 and its negative 8. A leading + sets 0x40000000 on the opcode it pairs
  // with the instruction before. The texture coordinate selectors follow the repeat rule: .xyz is
  // A4 (x, y, z, z) and .xyw is F4 (x, y, w, w).
  const Case cases[] = {
      {"mov r0, c0", {0x00000001, 0x800F0000, 0xA0E40000}},
      {"def c1, 0.35, 0.35, 0.75, 1.0\nmov r0, c1",
       {0x00000051, 0xA00F0001, 0x3EB33333, 0x3EB33333, 0x3F400000, 0x3F800000, 0x00000001, 0x800F0000, 0xA0E40001}},
      {"texld r0, t0", {0x00000042, 0x800F0000, 0xB0E40000}},
      {"texld r1, t2.xyz", {0x00000042, 0x800F0001, 0xB0A40002}},
      {"texld r2, t3_dw.xyw", {0x00000042, 0x800F0002, 0xBAF40003}},
      {"texcrd r1.rgb, t1", {0x00000040, 0x80070001, 0xB0E40001}},
      {"texcrd r1.xyz, t1.xyw", {0x00000040, 0x80070001, 0xB0F40001}},
      {"texcrd r4.rg, t5_dw.xyw", {0x00000040, 0x80030004, 0xBAF40005}},
      {"texkill t0", {0x00000041, 0xB00F0000}},
      {"texld r0, t0\ntexkill r0", {0x00000042, 0x800F0000, 0xB0E40000, 0x00000041, 0x800F0000}},
      {"texcrd r0.rgb, t0\nphase\ntexld r1, r0_dz",
       {0x00000040, 0x80070000, 0xB0E40000, 0x0000FFFD, 0x00000042, 0x800F0001, 0x89E40000}},
      {"texcrd r2.rgb, t0\nphase\ntexld r3, r2.xyz",
       {0x00000040, 0x80070002, 0xB0E40000, 0x0000FFFD, 0x00000042, 0x800F0003, 0x80A40002}},
      {"texcrd r5.rg, t0\nphase\ntexdepth r5",
       {0x00000040, 0x80030005, 0xB0E40000, 0x0000FFFD, 0x00000057, 0x800F0005}},
      {"mov r1, c0\nmov r2, c0\nadd_x2 r0, r1_bias, -r2_bx2",
       {0x00000001, 0x800F0001, 0xA0E40000, 0x00000001, 0x800F0002, 0xA0E40000, 0x00000002, 0x810F0000, 0x82E40001,
        0x85E40002}},
      {"mov r1, c0\nmov r2, c0\nmul_sat r0.rgb, 1-r1, r2_x2",
       {0x00000001, 0x800F0001, 0xA0E40000, 0x00000001, 0x800F0002, 0xA0E40000, 0x00000005, 0x80170000, 0x86E40001,
        0x87E40002}},
      {"mov r1, c0\nmad_d2 r0, -r1_x2, c0.a, v0",
       {0x00000001, 0x800F0001, 0xA0E40000, 0x00000004, 0x8F0F0000, 0x88E40001, 0xA0FF0000, 0x90E40000}},
      {"mov r1, c0\nmov r2, c0\nlrp_x4 r0, c1.r, r1, r2",
       {0x00000001, 0x800F0001, 0xA0E40000, 0x00000001, 0x800F0002, 0xA0E40000, 0x00000012, 0x820F0000, 0xA0000001,
        0x80E40001, 0x80E40002}},
      {"mov r1, c0\nmov r2, c0\ndp3_x8 r0.rgb, r1_bx2, r2_bx2",
       {0x00000001, 0x800F0001, 0xA0E40000, 0x00000001, 0x800F0002, 0xA0E40000, 0x00000008, 0x83070000, 0x84E40001,
        0x84E40002}},
      {"mov r1, c0\ndp4_d4 r0, r1, c2",
       {0x00000001, 0x800F0001, 0xA0E40000, 0x00000009, 0x8E0F0000, 0x80E40001, 0xA0E40002}},
      {"mov r1, c0\ncnd_d8 r0, r1.a, c0, c1",
       {0x00000001, 0x800F0001, 0xA0E40000, 0x00000050, 0x8D0F0000, 0x80FF0001, 0xA0E40000, 0xA0E40001}},
      {"mov r1, c0\ncmp r0, r1, c0, -c1",
       {0x00000001, 0x800F0001, 0xA0E40000, 0x00000058, 0x800F0000, 0x80E40001, 0xA0E40000, 0xA1E40001}},
      {"mov r1, c0\nmov r2, c0\nsub r0, r1, r2",
       {0x00000001, 0x800F0001, 0xA0E40000, 0x00000001, 0x800F0002, 0xA0E40000, 0x00000003, 0x800F0000, 0x80E40001,
        0x80E40002}},
      {"mov r1, c0\nmul r0.rgb, r1, c0\n+ add r0.a, r1.b, c1",
       {0x00000001, 0x800F0001, 0xA0E40000, 0x00000005, 0x80070000, 0x80E40001, 0xA0E40000, 0x40000002, 0x80080000,
        0x80AA0001, 0xA0E40001}},
      {"texld r1, t1\nbem r2.rg, c0, r1\nphase\nmov r0.rg, r2",
       {0x00000042, 0x800F0001, 0xB0E40001, 0x00000059, 0x80030002, 0xA0E40000, 0x80E40001, 0x0000FFFD, 0x00000001,
        0x80030000, 0x80E40002}},
      {"nop\nmov r0, v1", {0x00000000, 0x00000001, 0x800F0000, 0x90E40001}},
  };
  // No prelude is added here, so a case that reads a temporary register has to write it first in
  // its own text, and those tokens count too.
  for (const Case& c : cases) ExpectTokens("ps.1.4", 0xFFFF0104, c);
}

}  // namespace
