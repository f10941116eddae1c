// The D3DX 8 entry point: buffers, result codes and the vertex constants fragment.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/d3dx8.h"

namespace {

// Copies the buffer out as whole 32-bit tokens; bytes left over after the last full token would be
// dropped. The buffer stays the caller's to release.
std::vector<uint32_t> Tokens(LPD3DXBUFFER buffer) {
  std::vector<uint32_t> tokens(buffer->GetBufferSize() / sizeof(uint32_t));
  std::memcpy(tokens.data(), buffer->GetBufferPointer(), tokens.size() * sizeof(uint32_t));
  return tokens;
}

TEST(D3DXAssembleShader, ReturnsTheTokenStream) {
  const char source[] = "ps.1.4\ntexld r0, t0\n";
  LPD3DXBUFFER code = nullptr, errors = nullptr, constants = nullptr;
  // Subtracting 1 keeps the literal's terminating zero out of the length, so the text ends by
  // length alone.
  ASSERT_EQ(D3DXAssembleShader(source, sizeof source - 1, 0, &constants, &code, &errors), D3D_OK);
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(errors, nullptr);
  // The source has no def, so the constants pointer stays null even though it was asked for.
  EXPECT_EQ(constants, nullptr);
  // In order: the ps.1.4 version, the texld opcode, r0 with all four components written, t0 with
  // its components in natural order, and the end token.
  EXPECT_EQ(Tokens(code), (std::vector<uint32_t>{0xFFFF0104, 0x00000042, 0x800F0000, 0xB0E40000, 0x0000FFFF}));
  code->Release();
}

TEST(D3DXAssembleShader, TextEndsAtATerminatingZero) {
  const char source[] = "vs.1.1\nmov oPos, v0\n";  // the length given includes the zero
  LPD3DXBUFFER code = nullptr;
  ASSERT_EQ(D3DXAssembleShader(source, sizeof source, 0, nullptr, &code, nullptr), D3D_OK);
  EXPECT_EQ(Tokens(code), (std::vector<uint32_t>{0xFFFE0101, 0x00000001, 0xC00F0000, 0x90E40000, 0x0000FFFF}));
  code->Release();
}

TEST(D3DXAssembleShader, VertexDefinesComeBackAsDeclarationTokens) {
  const char source[] = "vs.1.1\ndef c3, 1, 0, 0, 1\nmov oPos, c3\n";
  LPD3DXBUFFER code = nullptr, constants = nullptr;
  ASSERT_EQ(D3DXAssembleShader(source, sizeof source - 1, 0, &constants, &code, nullptr), D3D_OK);
  ASSERT_NE(constants, nullptr);
  // The low bits of the first token hold the register number, 3 for c3; the four values follow as
  // float bits, 0x3F800000 being 1.0.
  EXPECT_EQ(Tokens(constants), (std::vector<uint32_t>{0x82000003, 0x3F800000, 0, 0, 0x3F800000}));
  constants->Release();
  code->Release();
}

TEST(D3DXAssembleShader, ErrorsComeBackAsText) {
  const char source[] = "ps.1.4\nmov r0, t0\n";
  LPD3DXBUFFER code = nullptr, errors = nullptr;
  EXPECT_EQ(D3DXAssembleShader(source, sizeof source - 1, 0, nullptr, &code, &errors), D3DXERR_INVALIDDATA);
  EXPECT_EQ(code, nullptr);
  ASSERT_NE(errors, nullptr);
  std::string text(static_cast<const char*>(errors->GetBufferPointer()));
  // The reported size counts the terminating zero, which is also what lets the pointer be read as
  // a C string above.
  EXPECT_EQ(errors->GetBufferSize(), text.size() + 1);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(text.rfind("line 2: ", 0), 0u) << text;
  errors->Release();
}

TEST(D3DXAssembleShader, MissingArgumentsAreInvalidCalls) {
  const char source[] = "ps.1.4\n";
  LPD3DXBUFFER code = nullptr;
  // Source text and the code output are required; the successful tests above show that constants
  // and errors may be null.
  EXPECT_EQ(D3DXAssembleShader(nullptr, 4, 0, nullptr, &code, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXAssembleShader(source, sizeof source - 1, 0, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
}

}  // namespace
