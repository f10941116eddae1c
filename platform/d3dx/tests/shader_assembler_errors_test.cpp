// Bad sources: each must fail with the right line and a message that names the problem.
#include <gtest/gtest.h>

#include <string>

#include "platform/d3dx/shader_assembler.h"

namespace {

using skv::d3dx::AssembleShaderText;

// One source and the error it must cause. The tables below are lists of these, each run through
// ExpectError.
struct BadCase {
  // Owned text rather than a pointer, because some cases build their source with Repeat.
  std::string source;
  int line;
  const char* mentions;  // part of the message
};

// Used to overrun instruction limits. Each text passed in ends with a newline, so every copy
// becomes a line of its own.
std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Checks a failed result from three sides: no success, no tokens, and the expected error text. The
// source is printed with each failure because many cases share one test and the loop goes on after
// a mismatch.
void ExpectError(const BadCase& c) {
  auto result = AssembleShaderText(c.source);
  EXPECT_FALSE(result.Succeeded()) << c.source;
  // A failed assembly must not leave a partial token stream behind.
  EXPECT_TRUE(result.tokens.empty()) << c.source;
  std::string prefix = "line " + std::to_string(c.line) + ": ";
  // Ties the line number to the first error reported. Further errors may follow without failing
  // the case.
  EXPECT_EQ(result.errors.rfind(prefix, 0), 0u) << c.source << "\n" << result.errors;
  // Looks through the whole error text, so wording outside the quoted part can change freely.
  EXPECT_NE(result.errors.find(c.mentions), std::string::npos) << c.source << "\n" << result.errors;
}

TEST(ShaderAssemblerErrors, Version) {
  const BadCase cases[] = {
      {"", 1, "empty shader"},
      {"; only a comment\n", 1, "empty shader"},
      {"\n\nmov r0, v0\n", 3, "expected the version"},
      {"ps.1.1\ntex t0\n", 1, "unsupported shader version"},
      {"vs.2.0\n", 1, "unsupported shader version"},
      {"vs.1.1 r0\n", 1, "version alone"},
  };
  for (const BadCase& c : cases) ExpectError(c);
}

TEST(ShaderAssemblerErrors, VertexShader) {
  const BadCase cases[] = {
      {"vs.1.1\nmov r0, v0\nfoo r0, r1\n", 3, "unknown vs.1.1 instruction \"foo\""},
      {"vs.1.1\ntexld r0, t0\n", 2, "unknown vs.1.1 instruction"},
      {"vs.1.1\n\n; comment\nmov r12, v0\n", 4, "r12 is out of range"},
      {"vs.1.1\nmov r0, v16\n", 2, "v16 is out of range"},
      {"vs.1.1\nmov r0, c96\n", 2, "c96 is out of range"},
      {"vs.1.1\nmov oT8, v0\n", 2, "oT8 is out of range"},
      {"vs.1.1\nmov oD2, v0\n", 2, "oD2 is out of range"},
      {"vs.1.1\nadd r0, c0, c1\n", 2, "one constant register"},
      {"vs.1.1\nadd r0, v0, v1\n", 2, "one input register"},
      {"vs.1.1\nmov r0, r1\n", 2, "r1.xyzw is read before it is written"},
      {"vs.1.1\nmov r0.x, v0\nmov r1, r0.y\n", 3, "r0.y is read before it is written"},
      {"vs.1.1\nrcp r0, c0\n", 2, "needs one component"},
      {"vs.1.1\nrsq r0, c0.xy\n", 2, "needs one component"},
      {"vs.1.1\nmov c0, v0\n", 2, "c0 cannot be written"},
      {"vs.1.1\nmov v0, c0\n", 2, "v0 cannot be written"},
      {"vs.1.1\nmov r0, c[a0.x]\n", 2, "before a0 is written"},
      {"vs.1.1\nmov r0, a0.x\n", 2, "a0 can only be read as a constant index"},
      {"vs.1.1\nadd a0.x, c0, c0\n", 2, "a0 can only be written by mov"},
      {"vs.1.1\nmov r0, v0\nmov r1, oPos\n", 3, "oPos cannot be read"},
      {"vs.1.1\nmov_sat r0, v0\n", 2, "no modifiers"},
      {"vs.1.1\n+mov r0, v0\n", 2, "co-issue"},
      {"vs.1.1\nm4x4 r0.xy, v0, c0\n", 2, "m4x4 writes .xyzw"},
      {"vs.1.1\nm3x2 r0.xyz, v0, c0\n", 2, "m3x2 writes .xy"},
      {"vs.1.1\nm4x4 r0, v0, -c0\n", 2, "no negation or swizzle"},
      {"vs.1.1\nm4x4 r0, v0, c93\n", 2, "runs past c95"},
      {"vs.1.1\nmov r0, v0\nm4x4 r0, r0, c0\n", 3, "cannot write the register it reads"},
      {"vs.1.1\nfrc r0.x, v0\n", 2, "frc in vs.1.1 writes only .y or .xy"},
      {"vs.1.1\nmov r0, v0_bx2\n", 2, "only negation and swizzles"},
      {"vs.1.1\nmov r0, 1-v0\n", 2, "only negation and swizzles"},
      {"vs.1.1\nmov r0.yx, v0\n", 2, "bad write mask"},
      {"vs.1.1\nmov r0.xx, v0\n", 2, "bad write mask"},
      {"vs.1.1\nmov r0, v0.q\n", 2, "bad swizzle"},
      {"vs.1.1\nmov r0, v0.xyzwx\n", 2, "bad swizzle"},
      {"vs.1.1\nmov oFog.y, v0\n", 2, "oFog has only the .x component"},
      {"vs.1.1\nmov r0 v0\n", 2, "mov takes 2 operands, not 1"},
      {"vs.1.1\nmad r0, v0, c0\n", 2, "mad takes 4 operands, not 3"},
      {"vs.1.1\nmov r0, s0\n", 2, "unknown register \"s0\""},
      {"vs.1.1\nmov r0, c[a0.y]\n", 2, "bad constant index"},
      {"vs.1.1\ndef c0, 1, 2, x, 4\n", 2, "\"x\" is not a number"},
      {"vs.1.1\ndef r0, 1, 2, 3, 4\n", 2, "def defines a constant register"},
      {"vs.1.1\n" + Repeat("m4x4 r0, v0, c0\n", 33), 34, "needs 132 instruction slots; vs.1.1 allows 128"},
  };
  for (const BadCase& c : cases) ExpectError(c);
}

// Without a phase marker, instructions count against the limits of phase 2, which is why the short
// sources below name that phase.
TEST(ShaderAssemblerErrors, PixelShader) {
  const BadCase cases[] = {
      {"ps.1.4\nmov r0, t0\n", 2, "arithmetic instructions cannot read t0"},
      {"ps.1.4\nmov r0, c0\ntexld r1, t0\n", 3, "texture instructions must come before"},
      {"ps.1.4\n" + Repeat("texld r0, t0\n", 7), 8, "more than 6 texture instructions in phase 2"},
      {"ps.1.4\n" + Repeat("mov r0, c0\n", 9), 10, "more than 8 arithmetic instructions in phase 2"},
      {"ps.1.4\n" + Repeat("mov r0.rgb, c0\n+mov r0.a, c0\n", 8) + "mov r1, c0\n", 18,
       "more than 8 arithmetic instructions"},
      {"ps.1.4\ntexld r0, t0\nmov r1, v0\nphase\nmov r0, r0\n", 3, "only in the second phase"},
      {"ps.1.4\ntexld r6, t0\n", 2, "r0-r5"},
      {"ps.1.4\ntexld r0, t6\n", 2, "t6 is out of range t0-t5"},
      {"ps.1.4\nmov r0, c8\n", 2, "c8 is out of range c0-c7"},
      {"ps.1.4\nmov r0, v2\n", 2, "v2 is out of range v0-v1"},
      {"ps.1.4\nmov r0, c[a0.x]\n", 2, "no relative addressing"},
      {"ps.1.4\ntexld r1, t0\nphase\nmov r0, r1\n", 4, "alpha does not survive the phase marker"},
      {"ps.1.4\nmov r0, r1\n", 2, "r1.rgba is read before it is written"},
      {"ps.1.4\nmul r0.rgb, c0, c1\n+ add r0.rgb, c0, c1\n", 3, "one writes .a only"},
      {"ps.1.4\n+ add r0.a, c0, c1\n", 2, "'+' pairs"},
      {"ps.1.4\nmov r0.rgb, c0\n+mov r0.a, c0\n+mov r1.a, c0\n", 4, "'+' pairs"},
      {"ps.1.4\ntexld r0, t0\n+texld r1, t1\n", 3, "cannot be co-issued"},
      {"ps.1.4\ndp4 r0.rgb, c0, c1\n+mov r0.a, c0\n", 3, "dp4 and bem cannot be co-issued"},
      {"ps.1.4\nmov r0, c0\ndef c0, 1, 1, 1, 1\n", 3, "def must come before the first instruction"},
      {"ps.1.4\ndef c0, 1, 1, 1\n", 2, "def takes a constant register and four values"},
      {"ps.1.4\ndef c8, 1, 1, 1, 1\n", 2, "c8 is out of range"},
      {"ps.1.4\nbem r0.rg, c0, c1\n", 2, "bem belongs to the first phase"},
      {"ps.1.4\nbem r0, c0, c1\nphase\n", 2, "bem writes .rg"},
      {"ps.1.4\nbem r0.rg, c0, c1\nbem r1.rg, c0, c1\nphase\n", 3, "once per shader"},
      {"ps.1.4\nmov r0, c0.gr\n", 2, "one component with .r, .g, .b or .a"},
      {"ps.1.4\nmov r0, -1-c0\n", 2, "complement"},
      {"ps.1.4\nmov r0, c0_dz\n", 2, "_dz and _dw belong to texld and texcrd"},
      {"ps.1.4\nmov r0, c0_foo\n", 2, "unknown source modifier \"_foo\""},
      {"ps.1.4\nadd r0, c0, c1, c2\n", 2, "add takes 3 operands, not 4"},
      {"ps.1.4\ntexld r0, t0\ntexld r1, t0.xyw\n", 3, "same selector"},
      {"ps.1.4\ntexld r0, t0.xzw\n", 2, "as .xyz or .xyw"},
      {"ps.1.4\ntexld r0, t0_dw\n", 2, "write t0_dw.xyw"},
      {"ps.1.4\ntexld r0, t0_dz\n", 2, "_dz on an r register"},
      {"ps.1.4\ntexld r0, r1\n", 2, "only in the second phase"},
      {"ps.1.4\ntexld r0, t0\nphase\ntexld r1, r2\n", 4, "r2.rgb is read before it is written"},
      {"ps.1.4\ntexcrd r0.rgb, t0\nphase\ntexld r1, r0_dz\ntexld r2, r0_dz\ntexld r3, r0_dz\n", 6,
       "_dz may be used at most twice"},
      {"ps.1.4\ntexcrd r0, t0\n", 2, "texcrd writes .rgb or .rg"},
      {"ps.1.4\ntexcrd r0.rgb, t0_dw.xyw\n", 2, "texcrd with _dw writes .rg"},
      {"ps.1.4\ntexcrd r0.rgb, r1\n", 2, "texcrd copies a texture coordinate register"},
      {"ps.1.4\ntexld r0.rgb, t0\n", 2, "texld takes no write mask"},
      {"ps.1.4\ntexld_x2 r0, t0\n", 2, "no instruction modifiers"},
      {"ps.1.4\ntexdepth r5\n", 2, "second phase"},
      {"ps.1.4\ntexcrd r0.rgb, t0\nphase\ntexdepth r0\n", 4, "r5 only"},
      {"ps.1.4\nmov_x16 r0, c0\n", 2, "bad instruction modifier \"_x16\""},
      {"ps.1.4\nmov_x2_x4 r0, c0\n", 2, "bad instruction modifier \"_x4\""},
      {"ps.1.4\nmov_sat_sat r0, c0\n", 2, "bad instruction modifier \"_sat\""},
      {"ps.1.4\nphase\nphase\n", 3, "at most one phase marker"},
      {"ps.1.4\nmov c0, c1\n", 2, "writes a temporary register r0-r5, not c0"},
      {"ps.1.4\nmov r0, oPos\n", 2, "oPos is not a pixel shader register"},
      {"ps.1.4\nlrp r0, v0, v1, v1\nmad r1, c0, c1, c2\n", 3, "at most 3 r, 2 c and 2 v"},
      {"ps.1.4\ntexkill r0\n", 2, "r0.rgb is read before it is written"},
  };
  for (const BadCase& c : cases) ExpectError(c);
}

TEST(ShaderAssemblerErrors, EveryBadLineIsReported) {
  auto result = AssembleShaderText("ps.1.4\nfoo r0\nmov r0, c0\nbar\n");
  EXPECT_EQ(result.errors,
            "line 2: unknown ps.1.4 instruction \"foo\"\n"
            "line 4: unknown ps.1.4 instruction \"bar\"\n");
}

}  // namespace
