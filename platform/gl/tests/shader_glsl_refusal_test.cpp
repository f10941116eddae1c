// Streams the translator cannot take are refused with a message that names the fault, and no
// stream is read past the count it comes with (the prefixes below are exact-sized heap copies, so
// the sanitizer build catches any overrun).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/d3dx/shader_assembler_tokens.h"
#include "platform/gl/shader_glsl.h"
#include "platform/gl/tests/shader_glsl_test_shaders.h"

namespace {

namespace tk = skv::d3dx::tokens;
using skv::gl::GlslTranslation;
using skv::gl::testing::Assemble;

// The low half of a version token holds major and minor, one byte each: 0x0101 is 1.1, and 0x0104
// below is 1.4.
constexpr uint32_t kVs = tk::kVertexVersionBase | 0x0101;
constexpr uint32_t kPs = tk::kPixelVersionBase | 0x0104;

// The defaults make a plain full-mask write, so a table row spells out only the field it breaks,
// such as the shift of 4 in the _x16 row.
uint32_t Dst(uint32_t type, uint32_t n, uint32_t mask = tk::kFullMask, bool sat = false, int shift = 0) {
  return tk::Destination(type, n, mask, sat, shift);
}
uint32_t Src(uint32_t type, uint32_t n, uint32_t modifier = tk::kModNone, bool relative = false) {
  return tk::Source(type, n, tk::kIdentitySwizzle, modifier, relative);
}

// Pixel streams are translated with cube mask 0, so no stage counts as a cube texture.
GlslTranslation Translate(bool vertex, const std::vector<uint32_t>& tokens) {
  // An exact-sized copy: a read past the end is a heap overflow under the sanitizers.
  std::vector<uint32_t> copy(tokens);
  // data() of an empty vector may return any pointer, so null is passed outright: the translator
  // has to check the count before it touches the first token.
  const uint32_t* data = copy.empty() ? nullptr : copy.data();
  return vertex ? skv::gl::TranslateVertexShader(data, copy.size())
                : skv::gl::TranslatePixelShader(data, copy.size(), 0);
}

// One bad stream. `vertex` picks both the translator it goes to and the prefix its error must
// start with, so a row can hand a pixel stream to the vertex translator on purpose.
struct RefusalCase {
  const char* name;
  bool vertex;
  std::vector<uint32_t> tokens;
  const char* message;  // a part of the error
};

// Has to stay above kCases, whose rows copy it: namespace-scope values of one source file are
// initialized in order of definition. It is the instruction token alone; the rows add the
// parameters.
const uint32_t kMovT0 = tk::Instruction(tk::kMov, false);

// A row should hold a single fault, or another refusal could come first and hide the expected
// text. Some faults lie in counts: comment token 0x0005FFFE announces 5 tokens where 2 follow, so
// the comment swallows the end token, and m4x4 from c93 needs rows c93-c96, one past c95.
const RefusalCase kCases[] = {
    {"empty", true, {}, "empty token stream"},
    {"pixel stream to the vertex translator", true, {kPs, tk::kEnd}, "expected the vs.1.1 version token 0xFFFE0101"},
    {"ps.1.1", false, {tk::kPixelVersionBase | 0x0101, tk::kEnd}, "expected the ps.1.4 version token"},
    {"no end token", true, {kVs, kMovT0, Dst(tk::kTexCoordOut, 0), Src(tk::kInput, 0)}, "without its end token"},
    {"cut inside an instruction", true, {kVs, kMovT0, Dst(tk::kTexCoordOut, 0)}, "without its end token"},
    {"comment longer than the stream", true, {kVs, 0x0005FFFE, 0, tk::kEnd}, "without its end token"},
    {"reserved instruction bits", true, {kVs, 0x00010001, tk::kEnd}, "token 1: expected an instruction token"},
    {"source without its parameter bit",
     true,
     {kVs, kMovT0, Dst(tk::kTemp, 0), 0x00E40000, tk::kEnd},
     "token 3: mov expects a source parameter token"},
    {"opcode outside vs.1.1", true, {kVs, tk::kLrp, tk::kEnd}, "opcode 18 is not a vs.1.1 instruction"},
    {"def in a vertex stream",
     true,
     {kVs, tk::kDef, Dst(tk::kConst, 0), 0, 0, 0, 0, tk::kEnd},
     "opcode 81 is not a vs.1.1"},
    {"co-issue in vs.1.1",
     true,
     {kVs, kMovT0 | tk::kCoissue, Dst(tk::kTemp, 0), Src(tk::kInput, 0), tk::kEnd},
     "no co-issue"},
    {"saturate in vs.1.1",
     true,
     {kVs, kMovT0, Dst(tk::kTemp, 0, 0xF, true), Src(tk::kInput, 0), tk::kEnd},
     "no result modifiers"},
    {"_bx2 in vs.1.1",
     true,
     {kVs, kMovT0, Dst(tk::kTemp, 0), Src(tk::kInput, 0, tk::kModSign), tk::kEnd},
     "only negation"},
    {"v16", true, {kVs, kMovT0, Dst(tk::kTemp, 0), Src(tk::kInput, 16), tk::kEnd}, "out of range v0-v15"},
    {"matrix rows past c95",
     true,
     {kVs, tk::kM4x4, Dst(tk::kRasterOut, 0), Src(tk::kInput, 0), Src(tk::kConst, 93), tk::kEnd},
     "out of range c0-c95"},
    {"a0 written by add",
     true,
     {kVs, tk::kAdd, Dst(tk::kAddress, 0), Src(tk::kInput, 0), Src(tk::kInput, 0), tk::kEnd},
     "a0 is written by mov only"},
    {"oT8", true, {kVs, kMovT0, Dst(tk::kTexCoordOut, 8), Src(tk::kInput, 0), tk::kEnd}, "cannot be written"},
    {"relative addressing in ps.1.4",
     false,
     {kPs, kMovT0, Dst(tk::kTemp, 0), Src(tk::kConst, 0, 0, true), tk::kEnd},
     "no relative addressing"},
    {"arithmetic reading t0",
     false,
     {kPs, kMovT0, Dst(tk::kTemp, 0), Src(tk::kTexture, 0), tk::kEnd},
     "arithmetic reads r0-r5"},
    {"r6", false, {kPs, kMovT0, Dst(tk::kTemp, 6), Src(tk::kInput, 0), tk::kEnd}, "arithmetic writes r0-r5"},
    {"_x16", false, {kPs, kMovT0, Dst(tk::kTemp, 0, 0xF, false, 4), Src(tk::kInput, 0), tk::kEnd}, "result shift 4"},
    {"texld with _dz on a t register",
     false,
     {kPs, tk::kTex, Dst(tk::kTemp, 0), Src(tk::kTexture, 0, tk::kModDivideZ), tk::kEnd},
     "texld reads t0-t5 (plain or _dw) or r0-r5 (plain or _dz)"},
    {"co-issued texld",
     false,
     {kPs, kMovT0, Dst(tk::kTemp, 0, 0x7), Src(tk::kInput, 0), tk::kTex | tk::kCoissue, Dst(tk::kTemp, 1),
      Src(tk::kTexture, 0), tk::kEnd},
     "co-issues an arithmetic instruction"},
    {"co-issue with nothing before",
     false,
     {kPs, kMovT0 | tk::kCoissue, Dst(tk::kTemp, 0, 0x8), Src(tk::kInput, 0), tk::kEnd},
     "co-issues an arithmetic instruction"},
    {"two phase markers", false, {kPs, tk::kPhase, tk::kPhase, tk::kEnd}, "at most one phase marker"},
    {"def of c8",
     false,
     {kPs, tk::kDef, Dst(tk::kConst, 8), 0, 0, 0, 0, tk::kEnd},
     "def defines a constant register c0-c7"},
    {"texdepth on r4", false, {kPs, tk::kTexDepth, Dst(tk::kTemp, 4), tk::kEnd}, "texdepth works on r5"},
    {"bem writing .r",
     false,
     {kPs, tk::kBem, Dst(tk::kTemp, 0, 0x1), Src(tk::kTemp, 0), Src(tk::kTemp, 1), tk::kEnd},
     "bem writes .rg"},
};

TEST(ShaderGlslRefusal, StreamsOutsideTheLanguagesAreRefusedWithTheirReason) {
  for (const RefusalCase& c : kCases) {
    const GlslTranslation t = Translate(c.vertex, c.tokens);
    EXPECT_FALSE(t.ok) << c.name;
    // A refusal must not hand back a half-written body that a caller could go on to compile.
    EXPECT_TRUE(t.body.empty()) << c.name;
    // Only a part of the text is compared, which leaves the rest of the wording free to change; a
    // mismatch prints the full error.
    EXPECT_NE(t.error.find(c.message), std::string::npos) << c.name << ": " << t.error;
    // rfind from position 0 can match at the start only, so this is a starts-with test. The prefix
    // names the language asked for, not the one found in the stream.
    EXPECT_EQ(t.error.rfind(c.vertex ? "vs.1.1: " : "ps.1.4: ", 0), 0u) << c.name << ": " << t.error;
  }
}

// Every proper prefix of a real stream lacks its end token and is refused; the whole stream is not.
TEST(ShaderGlslRefusal, EveryPrefixOfARealStreamIsRefusedWithoutOverrun) {
  namespace fs = std::filesystem;
  // Entries are not filtered, so the directory may hold shader sources only: whatever lacks the
  // .vsh extension is assembled and translated as a pixel shader.
  for (const auto& entry : fs::directory_iterator(SKV_SHADER_DIR)) {
    std::ifstream file(entry.path(), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    const std::vector<uint32_t> tokens = Assemble(text.str());
    const bool vertex = entry.path().extension() == ".vsh";
    // The whole stream has to pass first, or the refusals below would prove nothing about the cut.
    ASSERT_TRUE(Translate(vertex, tokens).ok) << entry.path();
    // Runs from the empty stream to one token short of the whole, so cuts fall inside instructions
    // as well as between them.
    for (size_t n = 0; n < tokens.size(); ++n) {
      const GlslTranslation t =
          Translate(vertex, std::vector<uint32_t>(tokens.begin(), tokens.begin() + static_cast<long>(n)));
      EXPECT_FALSE(t.ok) << entry.path().filename() << " cut to " << n;
    }
  }
}

}  // namespace
