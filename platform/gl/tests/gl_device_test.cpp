// Rendering cases drawn through the GL device and compared with pixels computed from Direct3D's
// documented rules.
#include "platform/gl/tests/gl_draw_helpers.h"

namespace skv::gl::testing {
namespace {

TEST_F(DeviceTest, ClearFillsTheViewportWithTheColour) {
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF336699, 1.0f, 0), D3D_OK);
    const std::vector<uint32_t> pixels = ReadBackBuffer();
    ASSERT_EQ(pixels.size(), kSize * kSize);
    EXPECT_EQ(pixels[0] & 0xffffff, 0x336699u);
    EXPECT_EQ(pixels.back() & 0xffffff, 0x336699u);
}

}  // namespace
}  // namespace skv::gl::testing
