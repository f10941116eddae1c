// Rendering cases drawn through the GL device and compared with pixels computed from Direct3D's
// documented rules: clears, the half-pixel offset, culling, depth bias, alpha test, buffers and
// transforms, render targets, Present, Reset and the calls the device refuses.
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/gl/tests/gl_draw_helpers.h"

namespace skv::gl::testing {
namespace {

uint32_t At(const std::vector<uint32_t>& pixels, UINT x, UINT y, UINT width = 16) { return pixels[y * width + x]; }

TEST_F(DeviceTest, ClearFillsTheViewportOrTheRectanglesInsideIt) {
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF336699, 1.0f, 0), D3D_OK);
  const D3DVIEWPORT8 viewport{4, 4, 8, 8, 0.0f, 1.0f};
  ASSERT_EQ(device->SetViewport(&viewport), D3D_OK);
  const D3DRECT rect{0, 0, 6, 16};  // only its part inside the viewport: x 4..5, y 4..11
  ASSERT_EQ(device->Clear(1, &rect, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
  const std::vector<uint32_t> pixels = ReadBackBuffer();
  ASSERT_EQ(pixels.size(), kSize * kSize);
  EXPECT_EQ(At(pixels, 0, 0) & 0xffffff, 0x336699u);
  EXPECT_EQ(At(pixels, 4, 4) & 0xffffff, 0xff0000u);
  EXPECT_EQ(At(pixels, 5, 11) & 0xffffff, 0xff0000u);
  EXPECT_EQ(At(pixels, 6, 4) & 0xffffff, 0x336699u);
  EXPECT_EQ(At(pixels, 4, 12) & 0xffffff, 0x336699u);
  EXPECT_EQ(At(pixels, 3, 5) & 0xffffff, 0x336699u);
  // The back buffer locks for reading too, in the same row order.
  IDirect3DSurface8* back = nullptr;
  device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(back->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  uint32_t word = 0;
  std::memcpy(&word, static_cast<const uint8_t*>(locked.pBits) + 4 * locked.Pitch + 4 * 4, 4);
  EXPECT_EQ(word & 0xffffff, 0xff0000u);
  back->UnlockRect();
  back->Release();
}

// Pixel centres lie on whole coordinates: a quad from 0.25 to 2.25 covers the pixels whose
// centres 1 and 2 it contains, where GL's own rule would cover 0 and 1.
TEST_F(DeviceTest, PreTransformedVerticesKeepDirect3DsPixelCentres) {
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  const ScreenVertex quad[4] = {{0.25f, 0.25f, 0.5f, 1.0f, 0xFFFFFFFF, 0, 0},
                                {2.25f, 0.25f, 0.5f, 1.0f, 0xFFFFFFFF, 0, 0},
                                {0.25f, 2.25f, 0.5f, 1.0f, 0xFFFFFFFF, 0, 0},
                                {2.25f, 2.25f, 0.5f, 1.0f, 0xFFFFFFFF, 0, 0}};
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex)), D3D_OK);
  const std::vector<uint32_t> pixels = ReadBackBuffer();
  for (UINT y = 0; y < 4; ++y)
    for (UINT x = 0; x < 4; ++x) {
      const bool inside = x >= 1 && x <= 2 && y >= 1 && y <= 2;
      EXPECT_EQ(At(pixels, x, y) & 0xffffff, inside ? 0xffffffu : 0u) << x << "," << y;
    }
}

// D3DCULL_CCW (the default) removes triangles that run counter-clockwise on the screen, CW the
// clockwise ones; the same in the back buffer and in a render-target texture.
TEST_F(DeviceTest, CullModesFollowScreenWinding) {
  struct Case {
    DWORD cull;
    bool clockwise;
    bool drawn;
  };
  const Case cases[] = {{D3DCULL_CCW, true, true},
                        {D3DCULL_CCW, false, false},
                        {D3DCULL_CW, true, false},
                        {D3DCULL_CW, false, true},
                        {D3DCULL_NONE, false, true}};
  IDirect3DTexture8* target = nullptr;
  ASSERT_EQ(device->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target),
            D3D_OK);
  IDirect3DSurface8* targetSurface = nullptr;
  target->GetSurfaceLevel(0, &targetSurface);
  IDirect3DSurface8* back = nullptr;
  device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  for (IDirect3DSurface8* surface : {back, targetSurface}) {
    ASSERT_EQ(device->SetRenderTarget(surface, nullptr), D3D_OK);
    for (const Case& c : cases) {
      device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
      device->SetRenderState(D3DRS_CULLMODE, c.cull);
      // Top-left, top-right, bottom-left runs clockwise on a screen whose y grows downwards.
      ScreenVertex tri[3] = {
          {0, 0, 0.5f, 1, 0xFF00FF00, 0, 0}, {12, 0, 0.5f, 1, 0xFF00FF00, 0, 0}, {0, 12, 0.5f, 1, 0xFF00FF00, 0, 0}};
      if (!c.clockwise) std::swap(tri[1], tri[2]);
      ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(ScreenVertex)), D3D_OK);
      const std::vector<uint32_t> pixels = ReadSurface(surface);
      EXPECT_EQ((At(pixels, 2, 2) & 0xffffff) == 0x00ff00u, c.drawn)
          << "cull " << c.cull << (c.clockwise ? " clockwise" : " counter-clockwise");
    }
  }
  back->Release();
  targetSurface->Release();
  target->Release();
}

// A render target texture drawn back onto the screen stays the right way up: what was drawn at
// its top is sampled at v = 0.
TEST_F(DeviceTest, RenderTargetRoundTripKeepsRowOrder) {
  IDirect3DTexture8* target = nullptr;
  ASSERT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target), D3D_OK);
  IDirect3DSurface8* targetSurface = nullptr;
  IDirect3DSurface8* back = nullptr;
  IDirect3DSurface8* depth = nullptr;
  target->GetSurfaceLevel(0, &targetSurface);
  device->GetRenderTarget(&back);
  device->GetDepthStencilSurface(&depth);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  ASSERT_EQ(device->SetRenderTarget(targetSurface, nullptr), D3D_OK);
  D3DVIEWPORT8 viewport{};
  device->GetViewport(&viewport);
  EXPECT_EQ(viewport.Width, 8u);  // SetRenderTarget resets the viewport to the whole target
  DrawQuad(0, 0, 8, 4, 0xFFFF0000);
  DrawQuad(0, 4, 8, 8, 0xFF00FF00);
  ASSERT_EQ(device->SetRenderTarget(back, depth), D3D_OK);
  device->GetViewport(&viewport);
  EXPECT_EQ(viewport.Width, kSize);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  device->SetTexture(0, target);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  DrawQuad(0, 0, 8, 8, 0xFFFFFFFF);
  const std::vector<uint32_t> pixels = ReadBackBuffer();
  EXPECT_EQ(At(pixels, 3, 1) & 0xffffff, 0xff0000u);
  EXPECT_EQ(At(pixels, 3, 6) & 0xffffff, 0x00ff00u);
  device->SetTexture(0, nullptr);
  back->Release();
  depth->Release();
  targetSurface->Release();
  target->Release();
}

// D3DRS_ZBIAS pulls a coplanar quad in front: with a "less" depth test the second quad at the
// same depth only shows with a bias.
TEST_F(DeviceTest, DepthBiasWinsCoplanarDepthTests) {
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  device->SetRenderState(D3DRS_ZENABLE, TRUE);
  device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
  for (DWORD bias : {0u, 1u, 2u}) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->SetRenderState(D3DRS_ZBIAS, 0);
    DrawQuad(0, 0, 16, 16, 0xFFFF0000, 0.7f);
    device->SetRenderState(D3DRS_ZBIAS, bias);
    DrawQuad(0, 0, 16, 16, 0xFF00FF00, 0.7f);
    const std::vector<uint32_t> pixels = ReadBackBuffer();
    EXPECT_EQ(At(pixels, 8, 8) & 0xffffff, bias == 0 ? 0xff0000u : 0x00ff00u) << "bias " << bias;
  }
}

// The alpha test compares the 8-bit alpha with D3DRS_ALPHAREF.
TEST_F(DeviceTest, AlphaTestComparesWithTheReference) {
  struct Case {
    DWORD func;
    DWORD alpha;
    bool drawn;
  };
  const Case cases[] = {{D3DCMP_GREATEREQUAL, 0x7f, false}, {D3DCMP_GREATEREQUAL, 0x80, true},
                        {D3DCMP_GREATER, 0x80, false},      {D3DCMP_LESS, 0x7f, true},
                        {D3DCMP_EQUAL, 0x80, true},         {D3DCMP_NEVER, 0xff, false}};
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  device->SetRenderState(D3DRS_ALPHAREF, 0x80);
  for (const Case& c : cases) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->SetRenderState(D3DRS_ALPHAFUNC, c.func);
    DrawQuad(0, 0, 16, 16, (c.alpha << 24) | 0x0000ff);
    EXPECT_EQ((At(ReadBackBuffer(), 8, 8) & 0xffffff) == 0xffu, c.drawn) << "func " << c.func << " alpha " << c.alpha;
  }
}

// Buffers, lock flags, the row-vector transforms and a base vertex index.
TEST_F(DeviceTest, IndexedDrawFromBuffersThroughTheTransforms) {
  struct Vertex {
    float x, y, z;
    DWORD diffuse;
  };
  IDirect3DVertexBuffer8* vb = nullptr;
  IDirect3DIndexBuffer8* ib = nullptr;
  ASSERT_EQ(device->CreateVertexBuffer(8 * sizeof(Vertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                       D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DPOOL_DEFAULT, &vb),
            D3D_OK);
  ASSERT_EQ(device->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib), D3D_OK);
  BYTE* bytes = nullptr;
  ASSERT_EQ(vb->Lock(0, 0, &bytes, D3DLOCK_DISCARD), D3D_OK);
  // Vertices 0-3: a red quad over the left half of clip space; 4-7: the same quad in green.
  const Vertex quad[4] = {{-1, 1, 0.5f, 0}, {0, 1, 0.5f, 0}, {-1, -1, 0.5f, 0}, {0, -1, 0.5f, 0}};
  auto* v = reinterpret_cast<Vertex*>(bytes);
  for (int i = 0; i < 8; ++i) {
    v[i] = quad[i % 4];
    v[i].diffuse = i < 4 ? 0xFFFF0000 : 0xFF00FF00;
  }
  ASSERT_EQ(vb->Unlock(), D3D_OK);
  ASSERT_EQ(ib->Lock(0, 0, &bytes, 0), D3D_OK);
  const WORD indices[6] = {0, 1, 2, 2, 1, 3};
  std::memcpy(bytes, indices, sizeof indices);
  ib->Unlock();

  device->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  device->SetStreamSource(0, vb, sizeof(Vertex));
  // World moves the quad right by half the clip width (row vectors: translation in the last row).
  D3DMATRIX world{};
  world._11 = world._22 = world._33 = world._44 = 1.0f;
  world._41 = 1.0f;
  device->SetTransform(D3DTS_WORLD, &world);
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  device->SetIndices(ib, 4);
  ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
  std::vector<uint32_t> pixels = ReadBackBuffer();
  EXPECT_EQ(At(pixels, 12, 8) & 0xffffff, 0x00ff00u);
  EXPECT_EQ(At(pixels, 3, 8) & 0xffffff, 0u);

  // A partial lock rewrites only the first quad; base vertex 0 draws it.
  ASSERT_EQ(vb->Lock(0, 4 * sizeof(Vertex), &bytes, D3DLOCK_NOOVERWRITE), D3D_OK);
  for (int i = 0; i < 4; ++i) reinterpret_cast<Vertex*>(bytes)[i].diffuse = 0xFF0000FF;
  vb->Unlock();
  device->SetIndices(ib, 0);
  ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
  pixels = ReadBackBuffer();
  EXPECT_EQ(At(pixels, 12, 8) & 0xffffff, 0x0000ffu);
  // Reading past the end of the index buffer is refused.
  EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 3, 2), D3DERR_INVALIDCALL);
  device->SetStreamSource(0, nullptr, 0);
  device->SetIndices(nullptr, 0);
  vb->Release();
  ib->Release();
}

// A static buffer gives its bytes up after its first fill; locked again, it holds what was written
// (read back from GL), and a partial rewrite changes only its range.
TEST_F(DeviceTest, StaticBuffersLockedAgainHoldWhatWasWritten) {
  IDirect3DVertexBuffer8* vb = nullptr;
  ASSERT_EQ(device->CreateVertexBuffer(8 * sizeof(ScreenVertex), 0, kScreenFvf, D3DPOOL_MANAGED, &vb), D3D_OK);
  BYTE* bytes = nullptr;
  ASSERT_EQ(vb->Lock(0, 0, &bytes, 0), D3D_OK);
  // Two quads side by side: pixels 0-7 red, 8-15 green, over the whole height.
  auto* v = reinterpret_cast<ScreenVertex*>(bytes);
  for (int q = 0; q < 2; ++q) {
    const float x0 = 8.0f * static_cast<float>(q) - 0.5f, x1 = x0 + 8.0f, y0 = -0.5f, y1 = 15.5f;
    const DWORD colour = q == 0 ? 0xFFFF0000 : 0xFF00FF00;
    v[4 * q + 0] = {x0, y0, 0.5f, 1.0f, colour, 0, 0};
    v[4 * q + 1] = {x1, y0, 0.5f, 1.0f, colour, 0, 0};
    v[4 * q + 2] = {x0, y1, 0.5f, 1.0f, colour, 0, 0};
    v[4 * q + 3] = {x1, y1, 0.5f, 1.0f, colour, 0, 0};
  }
  std::vector<BYTE> written(bytes, bytes + 8 * sizeof(ScreenVertex));
  ASSERT_EQ(vb->Unlock(), D3D_OK);

  ASSERT_EQ(vb->Lock(0, 0, &bytes, D3DLOCK_READONLY), D3D_OK);
  EXPECT_EQ(std::memcmp(bytes, written.data(), written.size()), 0);
  vb->Unlock();
  // The second quad turns blue; the first keeps its bytes.
  ASSERT_EQ(vb->Lock(4 * sizeof(ScreenVertex), 4 * sizeof(ScreenVertex), &bytes, 0), D3D_OK);
  for (int i = 0; i < 4; ++i) reinterpret_cast<ScreenVertex*>(bytes)[i].diffuse = 0xFF0000FF;
  vb->Unlock();

  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  device->SetStreamSource(0, vb, sizeof(ScreenVertex));
  ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
  ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), D3D_OK);
  const std::vector<uint32_t> pixels = ReadBackBuffer();
  EXPECT_EQ(At(pixels, 3, 8) & 0xffffff, 0xff0000u);
  EXPECT_EQ(At(pixels, 12, 8) & 0xffffff, 0x0000ffu);
  D3DVERTEXBUFFER_DESC desc{};
  ASSERT_EQ(vb->GetDesc(&desc), D3D_OK);
  EXPECT_EQ(desc.Size, 8 * sizeof(ScreenVertex));
  device->SetStreamSource(0, nullptr, 0);
  vb->Release();
}

// Present turns our top-down rows into the window's bottom-up ones.
TEST_F(DeviceTest, PresentShowsTheBackBufferUpright) {
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
  const D3DRECT top{0, 0, 16, 1};
  device->Clear(1, &top, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
  device->EndScene();
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_EQ(host.swaps, 1);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
    unsigned char topRow[4] = {}, bottomRow[4] = {};
    glReadPixels(0, kSize - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, topRow);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bottomRow);
    EXPECT_EQ(topRow[0], 255);
    EXPECT_EQ(bottomRow[2], 255);
  }
  device->BeginScene();
}

// Reset is refused while default-pool resources live, and afterwards the states are the defaults.
TEST_F(DeviceTest, ResetNeedsTheDefaultPoolReleasedAndRestoresDefaults) {
  EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
  IDirect3DSurface8* depth = nullptr;
  ASSERT_EQ(device->CreateDepthStencilSurface(8, 8, D3DFMT_D16, D3DMULTISAMPLE_NONE, &depth), D3D_OK);
  device->SetRenderState(D3DRS_ZBIAS, 3);
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = 8;
  pp.BackBufferHeight = 8;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.Windowed = TRUE;
  pp.EnableAutoDepthStencil = TRUE;
  pp.AutoDepthStencilFormat = D3DFMT_D24S8;
  EXPECT_EQ(device->Reset(&pp), D3DERR_INVALIDCALL);
  EXPECT_TRUE(Logged("Reset refused"));
  depth->Release();
  device->EndScene();
  ASSERT_EQ(device->Reset(&pp), D3D_OK);
  device->BeginScene();
  DWORD value = 99;
  device->GetRenderState(D3DRS_ZBIAS, &value);
  EXPECT_EQ(value, 0u);
  IDirect3DSurface8* back = nullptr;
  device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
  D3DSURFACE_DESC desc{};
  back->GetDesc(&desc);
  EXPECT_EQ(desc.Width, 8u);
  back->Release();
  // A zero size takes the drawable's and is written back; a refused format keeps the old chain.
  pp.BackBufferWidth = pp.BackBufferHeight = 0;
  device->EndScene();
  ASSERT_EQ(device->Reset(&pp), D3D_OK);
  EXPECT_EQ(pp.BackBufferWidth, kSize);
  pp.BackBufferFormat = D3DFMT_A4R4G4B4;
  EXPECT_EQ(device->Reset(&pp), D3DERR_INVALIDCALL);
  device->BeginScene();
  EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
  EXPECT_EQ(ReadBackBuffer()[0] & 0xffffff, 0x00ff00u);
}

// The DXT formats are offered only where the context decodes them; the device test runs once more
// with the extension masked (MESA_EXTENSION_OVERRIDE), where they must be refused.
TEST_F(DeviceTest, CompressedFormatsOnlyWhereTheContextDecodesThem) {
  const bool s3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
  const char* masked = std::getenv("MESA_EXTENSION_OVERRIDE");
  if (masked && std::strstr(masked, "-GL_EXT_texture_compression_s3tc")) {
    EXPECT_FALSE(s3tc);
  }
  for (const D3DFORMAT format : {D3DFMT_DXT1, D3DFMT_DXT2, D3DFMT_DXT3, D3DFMT_DXT4, D3DFMT_DXT5}) {
    SCOPED_TRACE(format);
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, format),
              s3tc ? D3D_OK : D3DERR_NOTAVAILABLE);
    IDirect3DTexture8* texture = nullptr;
    EXPECT_EQ(SUCCEEDED(device->CreateTexture(8, 8, 1, 0, format, D3DPOOL_MANAGED, &texture)), s3tc);
    if (texture) texture->Release();
  }
  // The uncompressed formats stay.
  EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_R5G6B5), D3D_OK);
}

// What the device does not implement fails with D3DERR_INVALIDCALL and says so in the log.
TEST_F(DeviceTest, CallsOutsideTheSubsetFailLoudly) {
  struct Case {
    const char* name;
    std::function<HRESULT()> call;
  };
  DWORD token = 0;
  IDirect3DVolumeTexture8* volume = nullptr;
  const float plane[4] = {};
  const Case cases[] = {
      {"fog", [&] { return device->SetRenderState(D3DRS_FOGENABLE, TRUE); }},
      {"bump mapping stage", [&] { return device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BUMPENVMAP); }},
      {"generated texture coordinates",
       [&] { return device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL); }},
      {"volume texture",
       [&] { return device->CreateVolumeTexture(4, 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &volume); }},
      {"state block", [&] { return device->CreateStateBlock(D3DSBT_ALL, &token); }},
      {"clip plane", [&] { return device->SetClipPlane(0, plane); }},
      {"vertex blending", [&] { return device->SetVertexShader(D3DFVF_XYZB2 | D3DFVF_DIFFUSE); }},
      {"texture format",
       [&] {
         IDirect3DTexture8* t = nullptr;
         return device->CreateTexture(4, 4, 1, 0, D3DFMT_V8U8, D3DPOOL_MANAGED, &t);
       }},
  };
  for (const Case& c : cases) {
    host.lines.clear();
    EXPECT_EQ(c.call(), D3DERR_INVALIDCALL) << c.name;
    EXPECT_TRUE(Logged("unsupported")) << c.name;
  }
}

}  // namespace
}  // namespace skv::gl::testing
