// The back buffer drawn straight into the window's framebuffer or, where that cannot stand for it,
// into a texture of the device's own: on either path it reads back the right way up, keeps what it
// holds (colour and depth) across other targets, and Present shows it upright.
#include <epoxy/gl.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/gl/gl_pass_counters.h"
#include "platform/gl/tests/gl_draw_helpers.h"

namespace skv::gl::testing {
namespace {

struct Path {
  const char* name;
  UINT size;  // of the back buffer; the window is kWindowSize square
  D3DSWAPEFFECT swap;
  bool window;  // drawn straight into the window
};

const Path kPaths[] = {{"the window", kWindowSize, D3DSWAPEFFECT_DISCARD, true},
                       {"a texture, the window being larger", 48, D3DSWAPEFFECT_DISCARD, false},
                       {"a texture, the swap keeping the back buffer", kWindowSize, D3DSWAPEFFECT_COPY, false}};

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kGrey = 0xFF808080;

class BackBufferTest : public DeviceTest {
 protected:
  void SetUp() override {
    const GlTestContext& context = SharedGlTestContext();
    ASSERT_TRUE(context.ok()) << context.error();
    host.width = host.height = kWindowSize;
    d3d = CreateGlDirect3D8(&host);
    ASSERT_NE(d3d, nullptr);
  }

  void Open(const Path& path) {
    size = path.size;
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = pp.BackBufferHeight = size;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = path.swap;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device), D3D_OK);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetVertexShader(kScreenFvf);
    device->BeginScene();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  }

  void Close() {
    device->EndScene();
    EXPECT_EQ(device->Release(), 0u);
    device = nullptr;
  }

  static bool DrawsIntoWindow() {
    GLint framebuffer = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    return framebuffer == 0;
  }

  uint32_t At(const std::vector<uint32_t>& pixels, UINT x, UINT y) const { return pixels.at(y * size + x) | kOpaque; }

  // A pixel of the window, counted from its top row.
  static uint32_t WindowAt(int x, int y) {
    unsigned char rgba[4] = {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(x, kWindowSize - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return Argb(255, rgba[0], rgba[1], rgba[2]);
  }

  static constexpr uint32_t kOpaque = 0xFF000000;
  UINT size = 0;
};

// Clears of rectangles and viewports, pre-transformed and transformed quads, the winding that is
// culled: read back through CopyRects (whole and in part) and LockRect, written through LockRect,
// and shown by Present, always with the top row first.
TEST_F(BackBufferTest, DrawsReadsAndPresentsUprightOnEitherPath) {
  for (const Path& path : kPaths) {
    SCOPED_TRACE(path.name);
    Open(path);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(DrawsIntoWindow(), path.window);
    const D3DRECT topBand{0, 0, static_cast<LONG>(size), 4};
    device->Clear(1, &topBand, D3DCLEAR_TARGET, kRed, 1.0f, 0);
    const D3DVIEWPORT8 corner{size - 16, size - 16, 16, 16, 0.0f, 1.0f};
    device->SetViewport(&corner);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 1.0f, 0);
    const D3DVIEWPORT8 whole{0, 0, size, size, 0.0f, 1.0f};
    device->SetViewport(&whole);
    DrawQuad(0, static_cast<float>(size - 8), 8, static_cast<float>(size), kGreen);
    // Clockwise on the screen (drawn) and counter-clockwise (culled, the default).
    const ScreenVertex clockwise[3] = {
        {8, 8, 0.5f, 1, kGrey, 0, 0}, {16, 8, 0.5f, 1, kGrey, 0, 0}, {8, 16, 0.5f, 1, kGrey, 0, 0}};
    const ScreenVertex counter[3] = {
        {24, 8, 0.5f, 1, kGrey, 0, 0}, {24, 16, 0.5f, 1, kGrey, 0, 0}, {32, 8, 0.5f, 1, kGrey, 0, 0}};
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, clockwise, sizeof(ScreenVertex)), D3D_OK);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, counter, sizeof(ScreenVertex)), D3D_OK);
    // Clip space's y points up: x 0..0.5, y 0..0.5 is the second quarter of the columns, the
    // second quarter of the rows.
    struct Vertex {
      float x, y, z;
      DWORD diffuse;
    };
    const Vertex clipQuad[4] = {{0.0f, 0.5f, 0.5f, 0xFF00FFFF},
                                {0.5f, 0.5f, 0.5f, 0xFF00FFFF},
                                {0.0f, 0.0f, 0.5f, 0xFF00FFFF},
                                {0.5f, 0.0f, 0.5f, 0xFF00FFFF}};
    device->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, clipQuad, sizeof(Vertex)), D3D_OK);
    device->SetVertexShader(kScreenFvf);

    std::vector<uint32_t> pixels = ReadBackBuffer();
    ASSERT_EQ(pixels.size(), size * size);
    EXPECT_EQ(At(pixels, size / 2, 0), kRed);
    EXPECT_EQ(At(pixels, size / 2, 3), kRed);
    EXPECT_EQ(At(pixels, size / 8, 4), kOpaque);
    EXPECT_EQ(At(pixels, size - 1, size - 1), kBlue);
    EXPECT_EQ(At(pixels, size - 16, size - 16), kBlue);
    EXPECT_EQ(At(pixels, size - 17, size - 16), kOpaque);
    EXPECT_EQ(At(pixels, size - 16, size - 17), kOpaque);
    EXPECT_EQ(At(pixels, 0, size - 1), kGreen);
    EXPECT_EQ(At(pixels, 7, size - 8), kGreen);
    EXPECT_EQ(At(pixels, 0, size - 9), kOpaque);
    EXPECT_EQ(At(pixels, 9, 9), kGrey);
    EXPECT_EQ(At(pixels, 25, 9), kOpaque);
    EXPECT_EQ(At(pixels, size / 2, size / 4), 0xFF00FFFFu);
    EXPECT_EQ(At(pixels, size * 3 / 4 - 1, size / 2 - 1), 0xFF00FFFFu);
    EXPECT_EQ(At(pixels, size / 2, size / 4 - 1), kOpaque);
    EXPECT_EQ(At(pixels, size / 2, size / 2), kOpaque);

    // A part of it: the blue corner, copied to the image's origin.
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    IDirect3DSurface8* image = nullptr;
    ASSERT_EQ(device->CreateImageSurface(16, 17, D3DFMT_X8R8G8B8, &image), D3D_OK);
    const RECT cornerRect{static_cast<LONG>(size) - 16, static_cast<LONG>(size) - 17, static_cast<LONG>(size),
                          static_cast<LONG>(size)};
    const POINT origin{0, 0};
    ASSERT_EQ(device->CopyRects(back, &cornerRect, 1, image, &origin), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(image->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    uint32_t first = 0, last = 0;
    std::memcpy(&first, locked.pBits, 4);
    std::memcpy(&last, static_cast<const BYTE*>(locked.pBits) + 16 * locked.Pitch + 15 * 4, 4);
    EXPECT_EQ(first | kOpaque, kOpaque);  // the row above the corner
    EXPECT_EQ(last | kOpaque, kBlue);
    image->UnlockRect();
    image->Release();

    // Locked for writing: one pixel turns magenta, the rest stays.
    ASSERT_EQ(back->LockRect(&locked, nullptr, 0), D3D_OK);
    uint32_t word = 0;
    std::memcpy(&word, static_cast<const BYTE*>(locked.pBits) + (size - 1) * locked.Pitch, 4);
    EXPECT_EQ(word | kOpaque, kGreen);
    const uint32_t magenta = 0xFFFF00FF;
    std::memcpy(static_cast<BYTE*>(locked.pBits) + 5 * locked.Pitch + 2 * 4, &magenta, 4);
    ASSERT_EQ(back->UnlockRect(), D3D_OK);
    back->Release();
    EXPECT_EQ(DrawsIntoWindow(), path.window);
    pixels = ReadBackBuffer();
    EXPECT_EQ(At(pixels, 2, 5), magenta);
    EXPECT_EQ(At(pixels, 0, size - 1), kGreen);
    EXPECT_EQ(At(pixels, size / 2, 0), kRed);

    device->EndScene();
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    device->BeginScene();
    EXPECT_EQ(WindowAt(kWindowSize / 2, 0), kRed);
    EXPECT_EQ(WindowAt(0, kWindowSize - 1), kGreen);
    EXPECT_EQ(WindowAt(kWindowSize - 1, kWindowSize - 1), kBlue);
    Close();
  }
}

// A texture target with its own depth buffer, then with the automatic one (whose values, written
// with the back buffer, hold there), then the back buffer without depth, then with it again:
// the back buffer keeps its pixels and its depth through it all.
TEST_F(BackBufferTest, OtherTargetsLeaveTheBackBufferAndItsDepthAsTheyWere) {
  for (const Path& path : kPaths) {
    SCOPED_TRACE(path.name);
    Open(path);
    ASSERT_NE(device, nullptr);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    DrawQuad(0, 0, static_cast<float>(size), 8, kRed, 0.2f);  // near: the top eight rows

    IDirect3DSurface8* back = nullptr;
    IDirect3DSurface8* autoDepth = nullptr;
    device->GetRenderTarget(&back);
    device->GetDepthStencilSurface(&autoDepth);
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture),
              D3D_OK);
    IDirect3DSurface8* target = nullptr;
    texture->GetSurfaceLevel(0, &target);
    IDirect3DSurface8* ownDepth = nullptr;
    ASSERT_EQ(device->CreateDepthStencilSurface(32, 32, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, &ownDepth), D3D_OK);

    ASSERT_EQ(device->SetRenderTarget(target, ownDepth), D3D_OK);
    EXPECT_FALSE(DrawsIntoWindow());
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    DrawQuad(0, 0, 32, 32, kBlue, 0.9f);
    EXPECT_EQ(ReadSurface(target).at(0) | kOpaque, kBlue);

    ASSERT_EQ(device->SetRenderTarget(target, autoDepth), D3D_OK);
    EXPECT_FALSE(DrawsIntoWindow());
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kGrey, 1.0f, 0);
    DrawQuad(0, 0, 32, 32, kGreen, 0.5f);  // behind the back buffer's top rows only
    const std::vector<uint32_t> texels = ReadSurface(target);
    EXPECT_EQ(texels.at(3 * 32 + 5) | kOpaque, kGrey);
    EXPECT_EQ(texels.at(7 * 32 + 31) | kOpaque, kGrey);
    EXPECT_EQ(texels.at(8 * 32 + 5) | kOpaque, kGreen);

    ASSERT_EQ(device->SetRenderTarget(back, nullptr), D3D_OK);
    EXPECT_FALSE(DrawsIntoWindow());
    DrawQuad(0, static_cast<float>(size - 4), 4, static_cast<float>(size), kBlue);

    ASSERT_EQ(device->SetRenderTarget(back, autoDepth), D3D_OK);
    EXPECT_EQ(DrawsIntoWindow(), path.window);
    DrawQuad(static_cast<float>(size / 2), 4, static_cast<float>(size), 12, kGreen, 0.5f);
    const std::vector<uint32_t> pixels = ReadBackBuffer();
    EXPECT_EQ(At(pixels, 1, 2), kRed);
    EXPECT_EQ(At(pixels, size - 2, 5), kRed);  // the depth kept its near rows
    EXPECT_EQ(At(pixels, size - 2, 9), kGreen);
    EXPECT_EQ(At(pixels, 1, 9), kOpaque);
    EXPECT_EQ(At(pixels, 1, size - 1), kBlue);

    ownDepth->Release();
    target->Release();
    texture->Release();
    autoDepth->Release();
    back->Release();
    Close();
  }
}

// Drawn in the window, Present only swaps: nothing is drawn outside the frame's own passes. The
// copy from a texture is drawing of its own (a rasteriser may do it as a full-screen draw).
TEST_F(BackBufferTest, PresentDrawsNothingWhenTheBackBufferIsTheWindow) {
  for (const Path& path : kPaths) {
    SCOPED_TRACE(path.name);
    Open(path);
    ASSERT_NE(device, nullptr);
    std::unique_ptr<PassCounters> counters = CreatePassCounters(device, 1, FragmentCount::ShaderInvocations);
    ASSERT_NE(counters, nullptr);
    device->EndScene();
    ASSERT_TRUE(counters->ChargeTo(0));
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    std::vector<GpuCounts> totals(1);
    ASSERT_TRUE(counters->Collect(totals));
    if (path.window) {
      EXPECT_EQ(totals[0].fragments, 0u);
    } else {
      EXPECT_GT(totals[0].fragments, 0u);
    }
    counters.reset();
    device->BeginScene();
    Close();
  }
}

// A window resized away from the back buffer's size takes the texture path from the next frame
// on, and comes back to drawing in the window when its size matches again.
TEST_F(BackBufferTest, FollowsTheWindowsSizeFromFrameToFrame) {
  Open(kPaths[0]);
  ASSERT_NE(device, nullptr);
  ASSERT_TRUE(DrawsIntoWindow());
  struct Step {
    int windowSize;
    bool window;
    uint32_t colour;
  };
  for (const Step& step : {Step{32, false, kRed}, Step{kWindowSize, true, kGreen}}) {
    host.width = host.height = step.windowSize;
    device->EndScene();
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    device->BeginScene();
    EXPECT_EQ(DrawsIntoWindow(), step.window) << step.windowSize;
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    DrawQuad(0, 0, static_cast<float>(size), 4, step.colour);
    const std::vector<uint32_t> pixels = ReadBackBuffer();
    EXPECT_EQ(At(pixels, 3, 0), step.colour) << step.windowSize;
    EXPECT_EQ(At(pixels, 3, 4), kOpaque) << step.windowSize;
  }
  Close();
}

// The gamma ramp shapes the picture Present shows (each channel through its own ramp, high byte
// of an entry), on either path, never the back buffer the frame reads; a ramp set in the middle
// of a frame keeps what the back buffer holds, and the identity ramp brings the window path back.
TEST_F(BackBufferTest, GammaRampShapesWhatPresentShows) {
  D3DGAMMARAMP ramp{};
  for (int i = 0; i < 256; ++i) {
    ramp.red[i] = static_cast<WORD>((255 - i) * 257);  // inverted
    ramp.green[i] = static_cast<WORD>(i / 2 * 256);    // halved
    ramp.blue[i] = static_cast<WORD>(i * 256 + 255);   // identity
  }
  D3DGAMMARAMP identity{};
  for (int i = 0; i < 256; ++i) identity.red[i] = identity.green[i] = identity.blue[i] = static_cast<WORD>(i * 256);
  for (const Path& path : {kPaths[0], kPaths[1]}) {
    SCOPED_TRACE(path.name);
    Open(path);
    ASSERT_NE(device, nullptr);
    const D3DRECT topBand{0, 0, static_cast<LONG>(size), 8};
    device->Clear(0, nullptr, D3DCLEAR_TARGET, Argb(255, 0x40, 0x80, 0xC0), 1.0f, 0);
    device->Clear(1, &topBand, D3DCLEAR_TARGET, Argb(255, 0xFF, 0x10, 0x00), 1.0f, 0);
    device->SetGammaRamp(D3DSGR_NO_CALIBRATION, &ramp);
    EXPECT_FALSE(DrawsIntoWindow());
    DrawQuad(0, static_cast<float>(size - 4), 4, static_cast<float>(size), kBlue);
    const std::vector<uint32_t> pixels = ReadBackBuffer();
    EXPECT_EQ(At(pixels, 0, 0), Argb(255, 0xFF, 0x10, 0x00));
    EXPECT_EQ(At(pixels, size / 2, size / 2), Argb(255, 0x40, 0x80, 0xC0));
    EXPECT_EQ(At(pixels, 0, size - 1), kBlue);
    device->EndScene();
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // The window shows the back buffer scaled to its size, through the ramp.
    EXPECT_EQ(WindowAt(0, 0), Argb(255, 0x00, 0x08, 0x00));
    EXPECT_EQ(WindowAt(kWindowSize / 2, kWindowSize / 2), Argb(255, 0xBF, 0x40, 0xC0));
    EXPECT_EQ(WindowAt(0, kWindowSize - 1), Argb(255, 0xFF, 0x00, 0xFF));
    D3DGAMMARAMP back{};
    device->GetGammaRamp(&back);
    EXPECT_EQ(std::memcmp(&back, &ramp, sizeof ramp), 0);
    device->BeginScene();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kGreen, 1.0f, 0);
    device->SetGammaRamp(D3DSGR_NO_CALIBRATION, &identity);
    EXPECT_EQ(DrawsIntoWindow(), path.window);
    EXPECT_EQ(At(ReadBackBuffer(), size / 2, size / 2), kGreen);
    device->EndScene();
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(WindowAt(kWindowSize / 2, kWindowSize / 2), kGreen);
    device->BeginScene();
    Close();
  }
}

}  // namespace
}  // namespace skv::gl::testing
