// What the device tests share: a device over the test context, screen-space quads drawn through
// DrawPrimitiveUP, and read-backs of the back buffer or a render target as A8R8G8B8 words.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gl/tests/gl_test_context.h"

namespace skv::gl::testing {

// The pre-transformed vertex: screen position, 1/w, colour, one texture set.
struct ScreenVertex {
  float x, y, z, rhw;
  DWORD diffuse;
  float u, v;
};
inline constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

class DeviceTest : public ::testing::Test {
 protected:
  static constexpr UINT kSize = 16;
  void SetUp() override;
  void TearDown() override;

  // A quad over the pixels [x0, x1) x [y0, y1): Direct3D puts pixel centres on whole numbers, so
  // the corners sit half a pixel out, which also maps texel centres onto pixel centres.
  void DrawQuad(float x0, float y0, float x1, float y1, DWORD diffuse, float z = 0.5f);
  std::vector<uint32_t> ReadSurface(IDirect3DSurface8* surface);
  std::vector<uint32_t> ReadBackBuffer();
  bool Logged(const std::string& part) const;

  RecordingHost host;
  IDirect3D8* d3d = nullptr;
  IDirect3DDevice8* device = nullptr;
};

// Channel distance of two A8R8G8B8 words (largest of the four, alpha ignored when `rgbOnly`).
int ColourDistance(uint32_t a, uint32_t b, bool rgbOnly = true);
uint32_t Argb(int a, int r, int g, int b);

}  // namespace skv::gl::testing
