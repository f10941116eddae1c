// The fixed-function pipeline against pixels computed from the documented formulas: every
// texture format the product creates, the texture-stage operations and arguments, the texture
// coordinate index, and vertex lighting with directional and point lights.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/d3d8_format.h"
#include "platform/gl/tests/gl_draw_helpers.h"

namespace skv::gl::testing {
namespace {

using Vec4 = std::array<double, 4>;  // a, r, g, b in 0..1

// Clamps before rounding, so callers may pass raw formula results: 1.3 becomes 255, -0.2 becomes 0
// and 0.5 becomes 128.
uint32_t Pack(const Vec4& c) {
  auto byte = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
  return Argb(byte(c[0]), byte(c[1]), byte(c[2]), byte(c[3]));
}

// Index 0 is alpha and 1 to 3 are red, green and blue. The expected-colour formulas below index
// channels by this order.
Vec4 Unpack(uint32_t c) {
  return {static_cast<double>(c >> 24) / 255.0, static_cast<double>((c >> 16) & 0xff) / 255.0,
          static_cast<double>((c >> 8) & 0xff) / 255.0, static_cast<double>(c & 0xff) / 255.0};
}

// Scales a channel of `bits` bits to 0..255 by its largest value: 16 in 5 bits gives 16 * 255 / 31
// = 132, and 32 in 6 bits gives 130.
int Expand(unsigned value, int bits) { return static_cast<int>(std::lround(value * 255.0 / ((1 << bits) - 1))); }

// Adds two building blocks to the device fixture: a texture filled from given bytes, and a draw
// into an off-screen target whose pixels come back with their alpha. The back buffer is X8R8G8B8,
// so tests that check alpha need the off-screen target.
class PipelineTest : public DeviceTest {
 protected:
  // Draws a w x h quad into a fresh A8R8G8B8 render target and reads it back.
  std::vector<uint32_t> DrawIntoTarget(UINT w, UINT h, DWORD diffuse = 0xFFFFFFFF) {
    // The quad has the target's size and texture coordinates from 0 to 1, so a bound texture of
    // the same size lands one texel on each pixel and the result lists its texels row by row.
    // Needs kScreenFvf as the current vertex format.
    IDirect3DTexture8* target = nullptr;
    EXPECT_EQ(device->CreateTexture(w, h, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target), D3D_OK);
    IDirect3DSurface8* surface = nullptr;
    IDirect3DSurface8* back = nullptr;
    IDirect3DSurface8* depth = nullptr;
    target->GetSurfaceLevel(0, &surface);
    // Both getters add a reference, which is released below. They must run before SetRenderTarget
    // replaces what they return.
    device->GetRenderTarget(&back);
    device->GetDepthStencilSurface(&depth);
    // No depth surface is bound with the target, so earlier draws to the back buffer cannot hide
    // the quad.
    device->SetRenderTarget(surface, nullptr);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    DrawQuad(0, 0, static_cast<float>(w), static_cast<float>(h), diffuse);
    std::vector<uint32_t> pixels = ReadSurface(surface);
    // Restoring the back buffer together with its depth surface lets later draws and
    // ReadBackBuffer work as before, and unbinds the target before its last references go.
    device->SetRenderTarget(back, depth);
    back->Release();
    depth->Release();
    surface->Release();
    target->Release();
    return pixels;
  }

  // `bytes` holds the level's rows back to back without padding, and its size must divide evenly
  // by the row count. Returns null if creation fails; otherwise the caller owns the texture and
  // must release it.
  IDirect3DTexture8* MakeTexture(UINT w, UINT h, D3DFORMAT format, const std::vector<uint8_t>& bytes) {
    IDirect3DTexture8* texture = nullptr;
    EXPECT_EQ(device->CreateTexture(w, h, 1, 0, format, D3DPOOL_MANAGED, &texture), D3D_OK);
    if (!texture) return nullptr;
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // Block-compressed formats store rows of 4 x 4 blocks, not rows of texels, so the height alone
    // would not give the number of rows to copy.
    const UINT rows = FormatRowCount(format, h);
    const std::size_t rowBytes = bytes.size() / rows;
    // Source rows are rowBytes apart but destination rows are Pitch apart, so a single copy of the
    // whole buffer could put later rows in the wrong place.
    for (UINT y = 0; y < rows; ++y)
      std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, bytes.data() + y * rowBytes, rowBytes);
    texture->UnlockRect(0);
    return texture;
  }
};

// Copies the values in the machine's own byte order. On a little-endian machine the uint32_t
// 0x80FF0000 becomes the bytes 00 00 FF 80, which is how Direct3D lays out a 32-bit texel in
// memory.
template <class T>
std::vector<uint8_t> Bytes(std::initializer_list<T> values) {
  std::vector<uint8_t> out(values.size() * sizeof(T));
  std::memcpy(out.data(), values.begin(), out.size());
  return out;
}

// One texture image with the colours it must produce when sampled. `expected` has width * height
// entries, and `tolerance` is the largest difference allowed in a single channel, alpha included.
struct FormatCase {
  const char* name;
  D3DFORMAT format;
  UINT width, height;
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> expected;  // A8R8G8B8, rows top-down
  int tolerance;
};

// Builds the table that both texture format tests walk through. The A8R8G8B8 case has to stay
// first: the managed texture test takes the front entry as a 32-bit, 2 x 2 image that is
// reproduced exactly.
std::vector<FormatCase> FormatCases() {
  std::vector<FormatCase> cases;
  cases.push_back({"A8R8G8B8",
                   D3DFMT_A8R8G8B8,
                   2,
                   2,
                   Bytes<uint32_t>({0x80FF0000, 0x4000FF00, 0xFF0000FF, 0x00123456}),
                   {0x80FF0000, 0x4000FF00, 0xFF0000FF, 0x00123456},
                   0});
  // The unused top byte varies between 0x00 and 0x12 in the input, yet alpha must read as 255 for
  // each texel.
  cases.push_back({"X8R8G8B8",
                   D3DFMT_X8R8G8B8,
                   2,
                   2,
                   Bytes<uint32_t>({0x00FF0000, 0x1200FF00, 0x000000FF, 0x00123456}),
                   {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF123456},
                   0});
  // 0x8410 holds 16, 32 and 16 in its 5, 6 and 5 bit fields, which expand to 132, 130 and 132.
  // Middle values like these show a wrong expansion that full or empty channels would hide.
  cases.push_back({"R5G6B5",
                   D3DFMT_R5G6B5,
                   2,
                   2,
                   Bytes<uint16_t>({0xF800, 0x07E0, 0x001F, 0x8410}),
                   {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, Argb(255, Expand(16, 5), Expand(32, 6), Expand(16, 5))},
                   1});
  // The top bit is set in 0x83E0 and clear in the other three words, and it must not affect alpha.
  cases.push_back({"X1R5G5B5",
                   D3DFMT_X1R5G5B5,
                   2,
                   2,
                   Bytes<uint16_t>({0x7C00, 0x83E0, 0x001F, 0x4210}),
                   {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, Argb(255, Expand(16, 5), Expand(16, 5), Expand(16, 5))},
                   1});
  // Here the top bit is the alpha: 0x7C00 gives red with alpha 0, while 0x83E0 gives green with
  // alpha 255.
  cases.push_back({"A1R5G5B5",
                   D3DFMT_A1R5G5B5,
                   2,
                   2,
                   Bytes<uint16_t>({0x7C00, 0x83E0, 0x801F, 0x4210}),
                   {0x00FF0000, 0xFF00FF00, 0xFF0000FF, Argb(0, Expand(16, 5), Expand(16, 5), Expand(16, 5))},
                   1});
  // Each four-bit digit expands by repetition, the same as multiplying by 17, so 0x8421 becomes
  // 0x88442211.
  cases.push_back({"A4R4G4B4",
                   D3DFMT_A4R4G4B4,
                   2,
                   2,
                   Bytes<uint16_t>({0xF00F, 0x8421, 0x0F00, 0x70F0}),
                   {0xFF0000FF, 0x88442211, 0x00FF0000, 0x7700FF00},
                   1});
  // The single byte goes to red, green and blue alike, and alpha reads as 255.
  cases.push_back({"L8",
                   D3DFMT_L8,
                   4,
                   1,
                   Bytes<uint8_t>({0x00, 0x80, 0xFF, 0x40}),
                   {0xFF000000, 0xFF808080, 0xFFFFFFFF, 0xFF404040},
                   0});
  // DXT1, four colours (c0 > c1): row by row the indices 0, 1, 2, 3.
  const std::vector<uint32_t> fourColours = {0xFFFF0000, 0xFF0000FF, Argb(255, 170, 0, 85), Argb(255, 85, 0, 170)};
  // Repeats each colour over a row of four texels, so four palette colours become the 16 expected
  // texels of a 4 x 4 block.
  auto rows = [](const std::vector<uint32_t>& perRow) {
    std::vector<uint32_t> out;
    for (uint32_t c : perRow) out.insert(out.end(), 4, c);
    return out;
  };
  const std::vector<uint8_t> colourBlock = {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x55, 0xAA, 0xFF};
  // The third and fourth colours mix the first two in thirds: two thirds of 255 is 170 and one
  // third is 85. The tolerance of 4 leaves room for the way a decoder rounds these mixes.
  cases.push_back({"DXT1", D3DFMT_DXT1, 4, 4, colourBlock, rows(fourColours), 4});
  // DXT1, three colours and transparent black (c0 <= c1).
  cases.push_back({"DXT1 with transparency",
                   D3DFMT_DXT1,
                   4,
                   4,
                   {0x1F, 0x00, 0x00, 0xF8, 0x00, 0x55, 0xAA, 0xFF},
                   rows({0xFF0000FF, 0xFFFF0000, Argb(255, 128, 0, 128), 0x00000000}),
                   4});
  // DXT3: four explicit bits of alpha per texel (texel i has alpha i), then a four-colour block.
  std::vector<uint8_t> dxt3 = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};
  // The alpha half comes first and the colour half second; together they make one 16-byte block.
  dxt3.insert(dxt3.end(), colourBlock.begin(), colourBlock.end());
  std::vector<uint32_t> dxt3Expected = rows(fourColours);
  // Multiplying by 17 widens four bits to eight, so texel 5 gets alpha 85 and texel 15 gets 255.
  // The mask keeps the colour and drops the opaque alpha that fourColours brings.
  for (int i = 0; i < 16; ++i) dxt3Expected[i] = (dxt3Expected[i] & 0xffffff) | static_cast<uint32_t>(i * 17) << 24;
  cases.push_back({"DXT3", D3DFMT_DXT3, 4, 4, dxt3, dxt3Expected, 4});
  // DXT5: alpha 255 and 0 with six interpolated steps; texel i takes code i % 8.
  std::vector<uint8_t> dxt5 = {255, 0};
  uint64_t codes = 0;
  // Sixteen codes of three bits fill 48 bits, with texel 0 in the lowest. Texel 9, for example,
  // has code 1 at bit 27.
  for (int i = 0; i < 16; ++i) codes |= static_cast<uint64_t>(i % 8) << (3 * i);
  // The codes are written lowest byte first. These six bytes and the two end values make up the
  // 8-byte alpha half.
  for (int b = 0; b < 6; ++b) dxt5.push_back(static_cast<uint8_t>(codes >> (8 * b)));
  dxt5.insert(dxt5.end(), colourBlock.begin(), colourBlock.end());
  std::vector<uint32_t> dxt5Expected = rows(fourColours);
  for (int i = 0; i < 16; ++i) {
    const int code = i % 8;
    // With the first end value above the second, codes 2 to 7 step down in sevenths: code 2 is 6/7
    // of 255 = 219 and code 7 is 1/7 = 36.
    const int alpha = code == 0 ? 255 : code == 1 ? 0 : static_cast<int>(std::lround((8 - code) * 255.0 / 7.0));
    dxt5Expected[i] = (dxt5Expected[i] & 0xffffff) | static_cast<uint32_t>(alpha) << 24;
  }
  cases.push_back({"DXT5", D3DFMT_DXT5, 4, 4, dxt5, dxt5Expected, 4});
  return cases;
}

TEST_F(PipelineTest, EveryTextureFormatSamplesAsDocumented) {
  // Colour and alpha both select the texture alone, so the quad's diffuse colour has no part in
  // the result.
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  for (const FormatCase& c : FormatCases()) {
    IDirect3DTexture8* texture = MakeTexture(c.width, c.height, c.format, c.bytes);
    ASSERT_NE(texture, nullptr) << c.name;
    device->SetTexture(0, texture);
    const std::vector<uint32_t> pixels = DrawIntoTarget(c.width, c.height);
    // The sizes must match before the loop uses one index for both vectors. This also stops the
    // test on an empty read-back.
    ASSERT_EQ(pixels.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < pixels.size(); ++i)
      EXPECT_LE(ColourDistance(pixels[i], c.expected[i], false), c.tolerance)
          << c.name << " texel " << i << ": " << std::hex << pixels[i] << " wanted " << c.expected[i];
    // A bound texture is referenced by the device, so it is unbound before the test gives up its
    // own reference.
    device->SetTexture(0, nullptr);
    texture->Release();
  }
}

// A managed texture gives its bytes up once uploaded; locked again, every format reads back exactly
// what was written, and a rectangle written then changes only its texels.
TEST_F(PipelineTest, ManagedTexturesLockedAgainHoldWhatWasWritten) {
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  const std::vector<FormatCase> cases = FormatCases();
  for (const FormatCase& c : cases) {
    IDirect3DTexture8* texture = MakeTexture(c.width, c.height, c.format, c.bytes);
    ASSERT_NE(texture, nullptr) << c.name;
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK) << c.name;
    const UINT rows = FormatRowCount(c.format, c.height);
    const std::size_t rowBytes = c.bytes.size() / rows;
    // Only rowBytes of each row are compared, because any padding up to Pitch was never written by
    // MakeTexture.
    for (UINT y = 0; y < rows; ++y)
      EXPECT_EQ(std::memcmp(static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch, c.bytes.data() + y * rowBytes,
                            rowBytes),
                0)
          << c.name << " row " << y;
    texture->UnlockRect(0);
    // Drawing after the read-only lock checks that reading the bytes back has not disturbed what
    // the sampler sees.
    device->SetTexture(0, texture);
    const std::vector<uint32_t> pixels = DrawIntoTarget(c.width, c.height);
    // The size is not asserted here, so the loop stops at the shorter of the two vectors.
    for (std::size_t i = 0; i < pixels.size() && i < c.expected.size(); ++i)
      EXPECT_LE(ColourDistance(pixels[i], c.expected[i], false), c.tolerance) << c.name << " texel " << i;
    device->SetTexture(0, nullptr);
    texture->Release();
  }

  // This case has a tolerance of 0, which is why the checks below can ask for equality.
  const FormatCase& argb = cases.front();
  IDirect3DTexture8* texture = MakeTexture(argb.width, argb.height, argb.format, argb.bytes);
  ASSERT_NE(texture, nullptr);
  // Right and bottom are exclusive, so {1, 0, 2, 1} is the single texel at x = 1, y = 0, which is
  // index 1 of the read-back.
  const RECT second{1, 0, 2, 1};
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, &second, 0), D3D_OK);
  const uint32_t green = 0xFF00FF00;
  // When a rectangle is locked, pBits already points at its top left texel, so no offset is added.
  std::memcpy(locked.pBits, &green, sizeof green);
  texture->UnlockRect(0);
  device->SetTexture(0, texture);
  const std::vector<uint32_t> pixels = DrawIntoTarget(argb.width, argb.height);
  ASSERT_EQ(pixels.size(), 4u);
  EXPECT_EQ(pixels[0], argb.expected[0]);
  EXPECT_EQ(pixels[1], green);
  EXPECT_EQ(pixels[2], argb.expected[2]);
  EXPECT_EQ(pixels[3], argb.expected[3]);
  device->SetTexture(0, nullptr);
  texture->Release();
}

// Mip levels are their own images: a texture drawn at half size with point mip filtering reads level 1.
TEST_F(PipelineTest, MipLevelsAreSampledAtTheirSize) {
  IDirect3DTexture8* texture = nullptr;
  // A level count of 0 asks for the full chain, here 8, 4, 2 and 1 texels a side, hence the four
  // levels checked next.
  ASSERT_EQ(device->CreateTexture(8, 8, 0, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
  ASSERT_EQ(texture->GetLevelCount(), 4u);
  for (UINT level = 0; level < 4; ++level) {
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
    const UINT side = 8 >> level;
    for (UINT y = 0; y < side; ++y)
      for (UINT x = 0; x < side; ++x)
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch)[x] =
            level == 1 ? 0x00FF00 : 0xFF0000;
    texture->UnlockRect(level);
  }
  device->SetTexture(0, texture);
  // COLORARG1 keeps its Direct3D default, which is the texture.
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_POINT);
  // Eight texels across four pixels is two texels per pixel, and log2(2) = 1 selects level 1. That
  // is the green level; the others are red, so a wrong choice shows at once.
  const std::vector<uint32_t> pixels = DrawIntoTarget(4, 4);
  // Index 5 is pixel (1, 1) of the 4 x 4 target, away from its edges. The mask drops alpha, which
  // the X8 format does not store.
  EXPECT_EQ(pixels[5] & 0xffffff, 0x00ff00u);
  device->SetTexture(0, nullptr);
  texture->Release();
}

// Cube faces keep Direct3D's layout: direction (x, y, z) picks the face of the largest component,
// and on +Z a direction leaning up reads the face's top rows.
TEST_F(PipelineTest, CubeTexturesPickFacesAndRowsByDirection) {
  IDirect3DCubeTexture8* cube = nullptr;
  ASSERT_EQ(device->CreateCubeTexture(4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &cube), D3D_OK);
  for (int face = 0; face < 6; ++face) {
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(cube->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 0, &locked, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < 4; ++y)
      for (UINT x = 0; x < 4; ++x) {
        uint32_t colour = face == D3DCUBEMAP_FACE_NEGATIVE_X ? 0x0000FF : 0x808080;
        // +Z is red in rows 0 and 1 and green in rows 2 and 3, and -X is blue. The other four
        // faces stay grey, so landing on one of them fails every case.
        if (face == D3DCUBEMAP_FACE_POSITIVE_Z) colour = y < 2 ? 0xFF0000 : 0x00FF00;
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch)[x] = colour;
      }
    cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 0);
  }
  struct Vertex {
    float x, y, z, rhw;
    DWORD diffuse;
    float s, t, r;
  };
  // TEXCOORDSIZE3 makes texture set 0 three floats wide, so all of the direction reaches the
  // sampler. Vertex must keep the matching layout.
  device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0));
  device->SetTexture(0, cube);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  struct Case {
    float direction[3];
    uint32_t expected;
  };
  // On +Z the row coordinate is (1 - y / z) / 2. For y = 0.5 this gives 0.25, in the red half, and
  // for y = -0.5 it gives 0.75, in the green half. In the last case x has the largest magnitude
  // and is negative, so -X is read.
  const Case cases[] = {{{0, 0.5f, 1}, 0xFF0000}, {{0, -0.5f, 1}, 0x00FF00}, {{-1, 0.1f, 0.2f}, 0x0000FF}};
  for (const Case& c : cases) {
    const float* d = c.direction;
    // The four corners carry the same direction, so interpolation leaves it constant and each
    // pixel samples the same point of the cube.
    const Vertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, d[0], d[1], d[2]},
                            {15.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, d[0], d[1], d[2]},
                            {-0.5f, 15.5f, 0.5f, 1, 0xFFFFFFFF, d[0], d[1], d[2]},
                            {15.5f, 15.5f, 0.5f, 1, 0xFFFFFFFF, d[0], d[1], d[2]}};
    // The quads share one depth and nothing is cleared between them. Direct3D's default depth test
    // is less-or-equal, so each quad replaces the one before.
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
    // 8 * kSize + 8 is pixel (8, 8), near the middle of the 16 x 16 back buffer.
    EXPECT_EQ(ReadBackBuffer()[8 * kSize + 8] & 0xffffff, c.expected) << d[0] << " " << d[1] << " " << d[2];
  }
  device->SetTexture(0, nullptr);
  cube->Release();
}

// One stage's operation on texture T, diffuse D and texture factor F.
struct StageCase {
  const char* name;
  DWORD op;
  // arg0 is the third operand, used by the multiply-add and lerp cases; the two-operand cases
  // leave it at 0.
  DWORD arg1, arg2, arg0;
  // Alpha runs through an operation of its own, so expected[0] often follows a different formula
  // from the colour channels.
  DWORD alphaOp;
  Vec4 expected;
};

TEST_F(PipelineTest, TextureStageOperationsFollowTheirFormulas) {
  const uint32_t T = 0xC0A06020, D = 0x80406080, F = 0x40FF8000;
  const Vec4 t = Unpack(T), d = Unpack(D), f = Unpack(F);
  // Evaluates a formula for the four channels, alpha included. Where alpha uses another operation,
  // `with` then replaces element 0.
  auto each = [](auto fn) {
    Vec4 r{};
    for (int i = 0; i < 4; ++i) r[i] = fn(i);
    return r;
  };
  auto with = [](Vec4 colour, double alpha) { return Vec4{alpha, colour[1], colour[2], colour[3]}; };
  const double tdAlpha = t[0] * d[0];
  // The sum covers red, green and blue and leaves alpha out. For these inputs it is about -0.017,
  // so the result clamps to 0.
  const double dot = std::clamp(
      4.0 * ((t[1] - 0.5) * (d[1] - 0.5) + (t[2] - 0.5) * (d[2] - 0.5) + (t[3] - 0.5) * (d[3] - 0.5)), 0.0, 1.0);
  // The formulas may leave 0..1, and Pack clamps them. In "add" the alpha is 192 + 128 = 320 and
  // becomes 255; in "subtract" the blue is 32 - 128 = -96 and becomes 0. DOTPRODUCT3 writes its
  // result to alpha as well, which is why that case expects the same value in all four channels
  // despite its alpha operation.
  const StageCase cases[] = {
      {"modulate", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, D3DTOP_MODULATE,
       each([&](int i) { return t[i] * d[i]; })},
      {"modulate 2x", D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, D3DTOP_MODULATE,
       with(each([&](int i) { return 2 * t[i] * d[i]; }), tdAlpha)},
      {"modulate 4x saturates", D3DTOP_MODULATE4X, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, D3DTOP_MODULATE,
       with(each([&](int i) { return 4 * t[i] * d[i]; }), tdAlpha)},
      {"add", D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, D3DTOP_ADD, each([&](int i) { return t[i] + d[i]; })},
      {"add signed", D3DTOP_ADDSIGNED, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, D3DTOP_MODULATE,
       with(each([&](int i) { return t[i] + d[i] - 0.5; }), tdAlpha)},
      {"subtract", D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, D3DTOP_SUBTRACT,
       each([&](int i) { return t[i] - d[i]; })},
      {"add smooth", D3DTOP_ADDSMOOTH, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, D3DTOP_MODULATE,
       with(each([&](int i) { return t[i] + d[i] - t[i] * d[i]; }), tdAlpha)},
      {"blend by diffuse alpha", D3DTOP_BLENDDIFFUSEALPHA, D3DTA_TEXTURE, D3DTA_TFACTOR, 0, D3DTOP_MODULATE,
       with(each([&](int i) { return t[i] * d[0] + f[i] * (1 - d[0]); }), t[0] * f[0])},
      {"blend by factor alpha", D3DTOP_BLENDFACTORALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, D3DTOP_MODULATE,
       with(each([&](int i) { return t[i] * f[0] + d[i] * (1 - f[0]); }), tdAlpha)},
      {"texture factor", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_TFACTOR, 0, D3DTOP_SELECTARG2, f},
      {"complement", D3DTOP_MODULATE, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE, 0, D3DTOP_MODULATE,
       each([&](int i) { return (1 - t[i]) * d[i]; })},
      {"alpha replicate", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE, D3DTA_DIFFUSE, 0, D3DTOP_MODULATE,
       with(each([&](int) { return t[0]; }), tdAlpha)},
      {"dot product", D3DTOP_DOTPRODUCT3, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, D3DTOP_MODULATE, {dot, dot, dot, dot}},
      {"multiply-add", D3DTOP_MULTIPLYADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_TFACTOR, D3DTOP_MODULATE,
       with(each([&](int i) { return f[i] + t[i] * d[i]; }), tdAlpha)},
      {"lerp", D3DTOP_LERP, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_TFACTOR, D3DTOP_MODULATE,
       with(each([&](int i) { return f[i] * t[i] + (1 - f[i]) * d[i]; }), tdAlpha)},
  };
  // With a single texel, any texture coordinate returns T, so the position inside the quad does
  // not matter.
  IDirect3DTexture8* texture = MakeTexture(1, 1, D3DFMT_A8R8G8B8, Bytes<uint32_t>({T}));
  device->SetTexture(0, texture);
  device->SetRenderState(D3DRS_TEXTUREFACTOR, F);
  for (const StageCase& c : cases) {
    device->SetTextureStageState(0, D3DTSS_COLOROP, c.op);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, c.arg1);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, c.arg2);
    device->SetTextureStageState(0, D3DTSS_COLORARG0, c.arg0);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, c.alphaOp);
    // The replicate flag is taken off because the alpha operation already reads alpha. The
    // complement flag stays, so the "complement" case expects (1 - t) * d in alpha too.
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, c.arg1 & ~D3DTA_ALPHAREPLICATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, c.arg2);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG0, c.arg0);
    // D arrives as the quad's diffuse colour. Texture, diffuse and factor are constant over the
    // quad, so the first pixel stands for all of them.
    const uint32_t pixel = DrawIntoTarget(2, 2, D)[0];
    EXPECT_LE(ColourDistance(pixel, Pack(c.expected), false), 2)
        << c.name << ": " << std::hex << pixel << " wanted " << Pack(c.expected);
  }
  device->SetTexture(0, nullptr);
  texture->Release();
}

// Two stages: the second brightens the first four times, reading a texture through the
// coordinate set its index names, and a stage without a texture reads opaque white.
TEST_F(PipelineTest, SecondStageReadsTheCoordinateSetItsIndexNames) {
  struct Vertex {
    float x, y, z, rhw;
    DWORD diffuse;
    float u0, v0, u1, v1;
  };
  IDirect3DTexture8* first = MakeTexture(1, 1, D3DFMT_X8R8G8B8, Bytes<uint32_t>({0x404040}));
  // The left texel is dark red and the right one dark green, so the colour drawn tells which
  // coordinate set was used.
  IDirect3DTexture8* second = MakeTexture(2, 1, D3DFMT_X8R8G8B8, Bytes<uint32_t>({0x200000, 0x002000}));
  // TEX2 declares two coordinate sets of two floats, matching u0, v0, u1, v1 in Vertex.
  device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX2);
  device->SetTexture(0, first);
  device->SetTexture(1, second);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE4X);
  device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  // CURRENT is the result of stage 0, here `first` times a white diffuse, so stage 1 computes 4 *
  // second * first.
  device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
  // Set 0 points at the second texture's right texel, set 1 at its left one.
  const Vertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 0.75f, 0.5f, 0.25f, 0.5f},
                          {15.5f, -0.5f, 0.5f, 1, 0xFFFFFFFF, 0.75f, 0.5f, 0.25f, 0.5f},
                          {-0.5f, 15.5f, 0.5f, 1, 0xFFFFFFFF, 0.75f, 0.5f, 0.25f, 0.5f},
                          {15.5f, 15.5f, 0.5f, 1, 0xFFFFFFFF, 0.75f, 0.5f, 0.25f, 0.5f}};
  const int quarter = 0x40, eighth = 0x20;
  // 4 * 64 * 32 / 255 is 32.1, which rounds to 32: four times 0x40 is almost exactly 1, so the
  // second texture's value comes through nearly unchanged.
  const int brightened = std::min(255, static_cast<int>(std::lround(4.0 * quarter / 255.0 * eighth / 255.0 * 255.0)));
  // Index 1 reads u = 0.25 and gives red; index 0 reads u = 0.75 and gives green. Stage 1 uses set
  // 1 by default, so the second pass is the one that proves the state takes effect.
  for (DWORD index : {1u, 0u}) {
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, index);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
    const uint32_t pixel = ReadBackBuffer()[8 * kSize + 8];
    const uint32_t expected = index == 1 ? Argb(255, brightened, 0, 0) : Argb(255, 0, brightened, 0);
    EXPECT_LE(ColourDistance(pixel, expected), 1) << "index " << index << ": " << std::hex << pixel;
  }
  // Without a texture on stage 1 its texture argument is white: stage 1 brightens diffuse * first.
  device->SetTexture(1, nullptr);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
  ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
  // 4 * 64 = 256 saturates to 255 in each channel, so the match can be exact.
  EXPECT_LE(ColourDistance(ReadBackBuffer()[8 * kSize + 8], 0xFFFFFFFF), 0);
  device->SetTexture(0, nullptr);
  first->Release();
  second->Release();
}

// Vertex lighting: emissive + ambient * (global ambient + light ambients) + diffuse * N.L * light,
// point lights attenuated by 1 / (a0 + a1 d + a2 d^2) inside their range.
TEST_F(PipelineTest, VertexLightingFollowsTheLightingEquations) {
  struct Vertex {
    // Positions go through the transforms, which stay at their identity defaults, so x and y from
    // -1 to 1 fill the viewport.
    float x, y, z;
    float nx, ny, nz;
    DWORD diffuse;
  };
  const DWORD vertexColour = 0xFF806040;
  // The normals point along -z, towards the viewer. A light shining along +z therefore meets them
  // head-on.
  const Vertex quad[4] = {{-1, 1, 0.5f, 0, 0, -1, vertexColour},
                          {1, 1, 0.5f, 0, 0, -1, vertexColour},
                          {-1, -1, 0.5f, 0, 0, -1, vertexColour},
                          {1, -1, 0.5f, 0, 0, -1, vertexColour}};
  const Vec4 md = Unpack(vertexColour);
  // Ambient strengths of the material, the global state and the light. They must agree with
  // material.Ambient, D3DRS_AMBIENT and light.Ambient below.
  const double ma = 0.5, ga = 64.0 / 255.0, la = 0.25;
  const double corner = std::sqrt(1.0 + 1.0 + 2.5 * 2.5);  // every corner's distance to (0, 0, -2)
  struct Case {
    const char* name;
    D3DLIGHTTYPE type;
    D3DVECTOR vector;  // direction or position
    float range;
    double lit;  // N.L times attenuation at every corner
  };
  // The tilted light has N.L = 0.8, the z part of its unit direction. For the point light the
  // corner distance is 2.87, so N.L = 2.5 / 2.87 = 0.87 and attenuation is 1 / 2.87 = 0.35,
  // together 0.30. A range of 2 falls short of 2.87. Lighting is computed per vertex and the
  // corners agree, so the middle pixel has the corner value.
  const Case cases[] = {
      {"directional, head-on", D3DLIGHT_DIRECTIONAL, {0, 0, 1}, 0, 1.0},
      {"directional, tilted", D3DLIGHT_DIRECTIONAL, {0.6f, 0, 0.8f}, 0, 0.8},
      {"point, in range", D3DLIGHT_POINT, {0, 0, -2}, 100, (2.5 / corner) / corner},
      {"point, out of range", D3DLIGHT_POINT, {0, 0, -2}, 2, 0.0},
  };
  device->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE);
  device->SetRenderState(D3DRS_LIGHTING, TRUE);
  device->SetRenderState(D3DRS_AMBIENT, 0xFF404040);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  D3DMATERIAL8 material{};
  material.Ambient = {0.5f, 0.5f, 0.5f, 1.0f};
  // Green is 0 here but not in the vertex colour, so the result shows which of the two supplied
  // the diffuse term. By default it is the vertex colour.
  material.Diffuse = {1.0f, 0.0f, 1.0f, 1.0f};
  device->SetMaterial(&material);
  for (const Case& c : cases) {
    D3DLIGHT8 light{};
    light.Type = c.type;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    light.Ambient = {0.25f, 0.25f, 0.25f, 1.0f};
    if (c.type == D3DLIGHT_DIRECTIONAL)
      light.Direction = c.vector;
    else
      light.Position = c.vector;
    light.Range = c.range;
    // The other two factors stay 0 from the initialiser, so attenuation is 1 / d. Directional
    // lights ignore it.
    light.Attenuation1 = 1.0f;
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
    const bool inRange = c.type == D3DLIGHT_DIRECTIONAL || c.range > corner;
    // The light's ambient part is attenuated with distance but does not depend on N.L, and it
    // vanishes out of range. A directional light gives 0.5 * (0.251 + 0.25) = 0.25, and the point
    // light in range gives 0.5 * (0.251 + 0.087) = 0.17.
    const double ambient = ma * (ga + (inRange ? la * (c.type == D3DLIGHT_POINT ? 1.0 / corner : 1.0) : 0.0));
    Vec4 expected{1.0, 0, 0, 0};
    // Head-on, red is 0.25 + 0.502 * 1.0 = 0.75, or 192 as a byte.
    for (int i = 1; i < 4; ++i) expected[i] = ambient + md[i] * c.lit;  // diffuse from the vertex colour
    const uint32_t pixel = ReadBackBuffer()[8 * kSize + 8];
    EXPECT_LE(ColourDistance(pixel, Pack(expected)), 2)
        << c.name << ": " << std::hex << pixel << " wanted " << Pack(expected);
  }
  // The material's own diffuse when its source is the material (head-on directional light).
  D3DLIGHT8 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
  light.Ambient = {0.25f, 0.25f, 0.25f, 1.0f};
  light.Direction = {0, 0, 1};
  device->SetLight(0, &light);
  // From here on the material's diffuse replaces the vertex colour, for this draw and for the ones
  // without normals.
  device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
  const double ambient = ma * (ga + la);
  // Red and blue add up to 1.25 and saturate at 255, while green has no diffuse part and stays at
  // the ambient 0.25, or 64.
  const Vec4 expected{1.0, ambient + 1.0, ambient, ambient + 1.0};
  EXPECT_LE(ColourDistance(ReadBackBuffer()[8 * kSize + 8], Pack(expected)), 2);
  // Vertices without normals keep the ambient terms, the lights' included (normalised or not);
  // only the diffuse and specular terms, which need a normal, are gone.
  struct Bare {
    float x, y, z;
    DWORD diffuse;
  };
  const Bare bare[4] = {{-1, 1, 0.5f, vertexColour},
                        {1, 1, 0.5f, vertexColour},
                        {-1, -1, 0.5f, vertexColour},
                        {1, -1, 0.5f, vertexColour}};
  // The format now lacks D3DFVF_NORMAL, while light 0 remains the enabled head-on light from
  // above.
  device->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  // There is no normal to normalise, so both settings must give the same colour.
  for (const BOOL normalize : {FALSE, TRUE}) {
    device->SetRenderState(D3DRS_NORMALIZENORMALS, normalize);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, bare, sizeof(Bare)), D3D_OK);
    // 64 in each colour channel. A diffuse term slipping in would lift red and blue above green.
    const Vec4 ambientOnly{1.0, ambient, ambient, ambient};
    EXPECT_LE(ColourDistance(ReadBackBuffer()[8 * kSize + 8], Pack(ambientOnly)), 2) << "normalize " << normalize;
  }
}

}  // namespace
}  // namespace skv::gl::testing
