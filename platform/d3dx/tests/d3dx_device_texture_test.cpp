// D3DX textures on the real Direct3D 8 runtime (the Windows build, under Wine here): the same
// calls the saver makes, checked through the runtime's own locks. Skipped when no device can be
// made (no display).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/com_ptr.h"
#include "platform/d3dx8.h"
#include "platform/d3dx/tests/image_fixtures.h"

namespace {

using skv::ComPtr;

// Each test gets its own window, Direct3D object and device. A skip inside SetUp keeps the test
// body from running, but TearDown still runs, so it has to cope with members that were never
// filled.
class RealDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "skv_d3dx_device_test";
    // The result is ignored on purpose: the class stays registered for the life of the process, so
    // for a second test this call fails while CreateWindowExA still finds the class by name.
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, wc.lpszClassName, "d3dx", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr, nullptr,
                              wc.hInstance, nullptr);
    d3d_ = ComPtr<IDirect3D8>(Direct3DCreate8(D3D_SDK_VERSION));
    if (!window_ || !d3d_) GTEST_SKIP() << "no Direct3D 8 here";
    D3DDISPLAYMODE mode{};
    d3d_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
    D3DPRESENT_PARAMETERS params{};
    params.Windowed = TRUE;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    // A windowed Direct3D 8 device needs a back buffer in the format of the current display mode,
    // so it is read from the adapter rather than fixed here.
    params.BackBufferFormat = mode.Format;
    if (FAILED(d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                  &params, device_.Put())))
      GTEST_SKIP() << "no device (no display?)";
  }
  void TearDown() override {
    // The device goes first, then the object that made it, and the window last, because the device
    // presents into that window.
    device_.Reset();
    d3d_.Reset();
    if (window_) DestroyWindow(window_);
  }

  // Zero width and height take the size from the file, zero levels ask for the full mip chain, and
  // a zero colour key turns colour keying off.
  HRESULT Load(const std::vector<uint8_t>& file, D3DFORMAT format, IDirect3DTexture8** texture) {
    return D3DXCreateTextureFromFileInMemoryEx(device_.Get(), file.data(), static_cast<UINT>(file.size()), 0, 0, 0, 0,
                                               format, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr,
                                               texture);
  }

  HWND window_ = nullptr;
  ComPtr<IDirect3D8> d3d_;
  ComPtr<IDirect3DDevice8> device_;
};

// Builds pixels in R, G, B, A byte order, the layout the image makers in these tests are given.
std::vector<uint8_t> Flat(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  std::vector<uint8_t> rgba;
  for (int i = 0; i < width * height; ++i) rgba.insert(rgba.end(), {r, g, b, a});
  return rgba;
}

TEST_F(RealDevice, ImagesLoadInEveryFormatTheSaverAsksFor) {
  const std::vector<uint8_t> tga = skv::test::MakeTga32(64, 32, Flat(64, 32, 255, 128, 0, 255));
  for (D3DFORMAT format : {D3DFMT_UNKNOWN, D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5, D3DFMT_A1R5G5B5, D3DFMT_R5G6B5}) {
    ComPtr<IDirect3DTexture8> texture;
    ASSERT_EQ(Load(tga, format, texture.Put()), D3D_OK) << format;
    // 64 x 32 halves through 32 x 16, 16 x 8, 8 x 4, 4 x 2 and 2 x 1 to 1 x 1, which makes seven
    // levels.
    EXPECT_EQ(texture->GetLevelCount(), 7u) << format;
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 64u);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    if (format == D3DFMT_UNKNOWN) {
      // An assertion rather than an expectation, since the texel read below relies on four bytes
      // per texel.
      ASSERT_EQ(desc.Format, D3DFMT_A8R8G8B8);
      D3DLOCKED_RECT locked;
      ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
      DWORD texel;
      // Reads texel (7, 5). Rows are stepped by the locked pitch, which may be wider than 64 * 4
      // bytes.
      std::memcpy(&texel, static_cast<BYTE*>(locked.pBits) + 5 * locked.Pitch + 7 * 4, 4);
      texture->UnlockRect(0);
      // Alpha 255, red 255, green 128 and blue 0 pack as ff, ff, 80, 00.
      EXPECT_EQ(texel, 0xffff8000u);
    }
  }
}

TEST_F(RealDevice, RenderTargetTextureInTheDefaultPool) {
  D3DDISPLAYMODE mode{};
  d3d_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
  ComPtr<IDirect3DTexture8> texture;
  ASSERT_EQ(
      D3DXCreateTexture(device_.Get(), 128, 128, 1, D3DUSAGE_RENDERTARGET, mode.Format, D3DPOOL_DEFAULT, texture.Put()),
      D3D_OK);
  ComPtr<IDirect3DSurface8> surface;
  EXPECT_EQ(texture->GetSurfaceLevel(0, surface.Put()), D3D_OK);
}

// Writes u to all four channels, so the result does not depend on which channel a one-channel
// format takes.
VOID WINAPI Ramp(D3DXVECTOR4* out, D3DXVECTOR2* coord, D3DXVECTOR2*, LPVOID) {
  *out = D3DXVECTOR4(coord->x, coord->x, coord->x, coord->x);
}

// Maps each component from -1..1 to 0..1, as a colour channel cannot hold a negative value. A z of
// 1 is stored as 1.0, a z of 0 as 0.5.
VOID WINAPI Normalise(D3DXVECTOR4* out, D3DXVECTOR3* dir, D3DXVECTOR3*, LPVOID) {
  D3DXVECTOR3 n;
  D3DXVec3Normalize(&n, dir);
  *out = D3DXVECTOR4(n.x * 0.5f + 0.5f, n.y * 0.5f + 0.5f, n.z * 0.5f + 0.5f, 1.0f);
}

TEST_F(RealDevice, GeneratedTexturesFillEveryLevel) {
  // Zero levels ask for the whole chain. The check writes the count back: 512 halves nine times to
  // reach 1, hence the ten levels expected below.
  UINT width = 512, height = 1, levels = 0;
  D3DFORMAT format = D3DFMT_L8;
  ASSERT_EQ(D3DXCheckTextureRequirements(device_.Get(), &width, &height, &levels, 0, &format, D3DPOOL_MANAGED), D3D_OK);
  ComPtr<IDirect3DTexture8> ramp;
  ASSERT_EQ(device_->CreateTexture(width, height, levels, 0, format, D3DPOOL_MANAGED, ramp.Put()), D3D_OK);
  ASSERT_EQ(D3DXFillTexture(ramp.Get(), Ramp, nullptr), D3D_OK);
  EXPECT_EQ(ramp->GetLevelCount(), 10u);

  UINT edge = 128;
  // The earlier check left its own count in this variable, so it is cleared to ask for a full
  // chain again.
  levels = 0;
  format = D3DFMT_A8R8G8B8;
  ASSERT_EQ(D3DXCheckCubeTextureRequirements(device_.Get(), &edge, &levels, 0, &format, D3DPOOL_MANAGED), D3D_OK);
  ComPtr<IDirect3DCubeTexture8> cube;
  ASSERT_EQ(device_->CreateCubeTexture(edge, levels, 0, format, D3DPOOL_MANAGED, cube.Put()), D3D_OK);
  ASSERT_EQ(D3DXFillCubeTexture(cube.Get(), Normalise, nullptr), D3D_OK);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACE_POSITIVE_Z, 0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  DWORD centre;
  // Texel (64, 64) lies half a texel off the middle of the 128-wide face, so x and y are about
  // 0.008 and z is very nearly 1. Blue, the low byte, holds z.
  std::memcpy(&centre, static_cast<BYTE*>(locked.pBits) + 64 * locked.Pitch + 64 * 4, 4);
  cube->UnlockRect(D3DCUBEMAP_FACE_POSITIVE_Z, 0);
  EXPECT_NEAR(static_cast<int>(centre & 0xff), 255, 2) << "+z points along z";
}

}  // namespace
