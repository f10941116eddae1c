// The shader path: a vs.1.1 shader with its declaration (registers from stream offsets, BGRA
// colours, constants loaded from the declaration), a ps.1.4 shader with its constants, both
// drawn through the device; and a stream that does not translate is refused with a log line.
#include <cstring>

#include "platform/d3dx/shader_assembler.h"
#include "platform/gl/tests/gl_draw_helpers.h"

namespace skv::gl::testing {
namespace {

std::vector<DWORD> Assemble(const char* text) {
  const auto assembled = skv::d3dx::AssembleShaderText(text);
  EXPECT_TRUE(assembled.Succeeded()) << assembled.errors;
  return {assembled.tokens.begin(), assembled.tokens.end()};
}

TEST_F(DeviceTest, VertexShaderReadsItsDeclaredRegistersAndConstants) {
  const std::vector<DWORD> function = Assemble(
      "vs.1.1\n"
      "dp4 oPos.x, v0, c0\n"
      "dp4 oPos.y, v0, c1\n"
      "dp4 oPos.z, v0, c2\n"
      "dp4 oPos.w, v0, c3\n"
      "mul oD0, v5, c4\n");
  float scale[4] = {0.5f, 0.25f, 1.0f, 1.0f};
  DWORD declaration[] = {
      D3DVSD_STREAM(0), D3DVSD_REG(5, D3DVSDT_D3DCOLOR), D3DVSD_REG(0, D3DVSDT_FLOAT3), D3DVSD_CONST(4, 1), 0, 0, 0, 0,
      D3DVSD_END()};
  std::memcpy(&declaration[4], scale, sizeof scale);
  DWORD handle = 0;
  ASSERT_EQ(device->CreateVertexShader(declaration, function.data(), &handle, 0), D3D_OK);
  EXPECT_EQ(handle & 1, 1u);  // never mistaken for an FVF code
  struct Vertex {
    DWORD colour;
    float x, y, z;
  };
  const DWORD colour = 0xFFFF8040;
  const Vertex quad[4] = {{colour, -1, 1, 0.5f}, {colour, 1, 1, 0.5f}, {colour, -1, -1, 0.5f}, {colour, 1, -1, 0.5f}};
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  device->SetVertexShaderConstant(0, identity, 4);
  ASSERT_EQ(device->SetVertexShader(handle), D3D_OK);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
  // Red 1.0 * 0.5, green 0.5 * 0.25, blue 0.25 * 1.
  EXPECT_LE(ColourDistance(ReadBackBuffer()[8 * kSize + 8], Argb(255, 128, 32, 64)), 1);
  device->SetVertexShader(kScreenFvf);
  EXPECT_EQ(device->DeleteVertexShader(handle), D3D_OK);
  EXPECT_EQ(device->SetVertexShader(handle), D3DERR_INVALIDCALL);
}

TEST_F(DeviceTest, PixelShaderSamplesAndUsesItsConstants) {
  const std::vector<DWORD> function = Assemble(
      "ps.1.4\n"
      "texld r0, t0\n"
      "mul r0, r0, c0\n");
  DWORD handle = 0;
  ASSERT_EQ(device->CreatePixelShader(function.data(), &handle), D3D_OK);
  IDirect3DTexture8* texture = nullptr;
  ASSERT_EQ(device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
  D3DLOCKED_RECT locked{};
  texture->LockRect(0, &locked, nullptr, 0);
  *static_cast<uint32_t*>(locked.pBits) = 0xFF80C0FF;
  texture->UnlockRect(0);
  device->SetTexture(0, texture);
  const float c0[4] = {1.0f, 0.5f, 0.25f, 1.0f};
  device->SetPixelShaderConstant(0, c0, 1);
  ASSERT_EQ(device->SetPixelShader(handle), D3D_OK);
  DrawQuad(0, 0, 16, 16, 0xFFFFFFFF);
  EXPECT_LE(ColourDistance(ReadBackBuffer()[8 * kSize + 8], Argb(255, 128, 96, 64)), 1);
  device->SetPixelShader(0);
  device->SetTexture(0, nullptr);
  texture->Release();
  EXPECT_EQ(device->DeletePixelShader(handle), D3D_OK);
}

// A stream the translator refuses (an unknown instruction) is refused by the device too, so the
// product turns its bump path off.
TEST_F(DeviceTest, ShaderThatDoesNotTranslateIsRefusedLoudly) {
  const DWORD pixel[] = {D3DPS_VERSION(1, 4), 0x00007777, 0x800f0000, 0x0000ffff};
  DWORD handle = 0;
  EXPECT_EQ(device->CreatePixelShader(pixel, &handle), D3DERR_INVALIDCALL);
  EXPECT_TRUE(Logged("unsupported: pixel shader"));
  const DWORD vertex[] = {D3DVS_VERSION(1, 1), 0x00007777, 0x800f0000, 0x0000ffff};
  const DWORD declaration[] = {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT3), D3DVSD_END()};
  EXPECT_EQ(device->CreateVertexShader(declaration, vertex, &handle, 0), D3DERR_INVALIDCALL);
  EXPECT_TRUE(Logged("unsupported: vertex shader"));
}

}  // namespace
}  // namespace skv::gl::testing
