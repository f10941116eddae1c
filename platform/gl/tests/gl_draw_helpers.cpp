/*
 * Gives each test a new device on the shared context, draws screen-space quads with it and copies
 * surfaces back to the CPU so that tests can compare pixels as 32-bit words. SetUp leaves a scene
 * open, with lighting and culling off and the vertex format set to kScreenFvf. DrawQuad depends on
 * that format, so a test that selects another must select kScreenFvf again before it calls
 * DrawQuad. ReadBackBuffer goes through ReadSurface, and TearDown ends the scene before it drops
 * the device.
 */
#include "platform/gl/tests/gl_draw_helpers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace skv::gl::testing {

void DeviceTest::SetUp() {
  const GlTestContext& context = SharedGlTestContext();
  ASSERT_TRUE(context.ok()) << context.error();
  host.width = host.height = kSize;
  d3d = CreateGlDirect3D8(&host);
  ASSERT_NE(d3d, nullptr);
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = pp.BackBufferHeight = kSize;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  pp.BackBufferCount = 1;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.Windowed = TRUE;
  pp.EnableAutoDepthStencil = TRUE;
  pp.AutoDepthStencilFormat = D3DFMT_D16;
  ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device), D3D_OK);
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetVertexShader(kScreenFvf);
  device->BeginScene();
  // Depth starts at the far value 1.0, so DrawQuad's default z of 0.5 lies in front of it.
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
}

void DeviceTest::TearDown() {
  if (device) {
    device->EndScene();
    // Release returns the references left, so a non-zero count means something still holds the
    // device.
    EXPECT_EQ(device->Release(), 0u);
  }
  if (d3d) d3d->Release();
}

void DeviceTest::DrawQuad(float x0, float y0, float x1, float y1, DWORD diffuse, float z) {
  // Strip order: top left, top right, bottom left, bottom right. For x0 = 0 and x1 = 16 the
  // corners lie at -0.5 and 15.5.
  const ScreenVertex quad[4] = {{x0 - 0.5f, y0 - 0.5f, z, 1.0f, diffuse, 0.0f, 0.0f},
                                {x1 - 0.5f, y0 - 0.5f, z, 1.0f, diffuse, 1.0f, 0.0f},
                                {x0 - 0.5f, y1 - 0.5f, z, 1.0f, diffuse, 0.0f, 1.0f},
                                {x1 - 0.5f, y1 - 0.5f, z, 1.0f, diffuse, 1.0f, 1.0f}};
  ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex)), D3D_OK);
}

std::vector<uint32_t> DeviceTest::ReadSurface(IDirect3DSurface8* surface) {
  D3DSURFACE_DESC desc{};
  surface->GetDesc(&desc);
  IDirect3DSurface8* copy = nullptr;
  std::vector<uint32_t> pixels;
  // The result is empty when the copy surface cannot be created or locked.
  if (FAILED(device->CreateImageSurface(desc.Width, desc.Height, desc.Format, &copy))) return pixels;
  EXPECT_EQ(device->CopyRects(surface, nullptr, 0, copy, nullptr), D3D_OK);
  D3DLOCKED_RECT locked{};
  if (SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
    for (UINT y = 0; y < desc.Height; ++y) {
      // Rows advance by Pitch, which may exceed Width * 4. The result has no padding, so pixel (x,
      // y) is at y * Width + x. The format must have four bytes per pixel.
      const auto* row = static_cast<const uint8_t*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch;
      for (UINT x = 0; x < desc.Width; ++x) {
        uint32_t word = 0;
        std::memcpy(&word, row + x * 4, 4);
        pixels.push_back(word);
      }
    }
    copy->UnlockRect();
  }
  copy->Release();
  return pixels;
}

std::vector<uint32_t> DeviceTest::ReadBackBuffer() {
  IDirect3DSurface8* back = nullptr;
  EXPECT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
  std::vector<uint32_t> pixels = ReadSurface(back);
  back->Release();
  return pixels;
}

bool DeviceTest::Logged(const std::string& part) const {
  return std::any_of(host.lines.begin(), host.lines.end(),
                     [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

int ColourDistance(uint32_t a, uint32_t b, bool rgbOnly) {
  int worst = 0;
  // Alpha sits in bits 24 to 31, so stopping at 24 leaves it out: 0xFF102030 against 0x00122030
  // gives 2 without alpha and 255 with it.
  for (int shift = 0; shift < (rgbOnly ? 24 : 32); shift += 8)
    worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)));
  return worst;
}

uint32_t Argb(int a, int r, int g, int b) {
  // Clamping first keeps a value such as 300 from spilling into the next channel's bits.
  auto clamp = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  return clamp(a) << 24 | clamp(r) << 16 | clamp(g) << 8 | clamp(b);
}

}  // namespace skv::gl::testing
