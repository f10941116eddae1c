// D3DX textures on the recording device: decoding, sizes and mip chains, format conversion,
// requirement checks and generated textures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/com_ptr.h"
#include "platform/d3dx/image_decode.h"
#include "platform/d3dx/texture_levels.h"
#include "platform/d3dx8.h"
#include "platform/native/recording_device.h"
#include "platform/d3dx/tests/image_fixtures.h"
#include "platform/d3dx/tests/progressive_jpeg_fixture.h"

namespace {

using skv::ComPtr;
using skv::RecordingDevice;
using skv::RecordingDirect3D;

// A device behind a Direct3D object, so that format checks reach the adapter.
struct DeviceOnAdapter {
  // Checks with EXPECT, because the ASSERT macros return from the function and so cannot be used
  // in a constructor.
  explicit DeviceOnAdapter(skv::RecordingAdapter adapter = skv::RecordingAdapter::Default())
      : d3d(new RecordingDirect3D({adapter})) {
    D3DPRESENT_PARAMETERS params{};
    params.Windowed = TRUE;
    params.BackBufferFormat = D3DFMT_X8R8G8B8;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    IDirect3DDevice8* created = nullptr;
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &created),
              D3D_OK);
    // The cast to the recording class gives tests access to its own members, such as failCreate
    // and LiveResources.
    device = ComPtr<RecordingDevice>(static_cast<RecordingDevice*>(created));
  }
  // Members are destroyed in reverse order, so the device is released before the Direct3D object
  // that made it.
  ComPtr<RecordingDirect3D> d3d;
  ComPtr<RecordingDevice> device;
};

// Pixels are in R, G, B, A byte order, starting with the top row.
std::vector<uint8_t> Flat(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  std::vector<uint8_t> rgba;
  for (int i = 0; i < width * height; ++i) rgba.insert(rgba.end(), {r, g, b, a});
  return rgba;
}

// Zero width and height keep the size of the image in the file; other values have it resampled.
// The texture goes into the managed pool with a full mip chain.
HRESULT Load(IDirect3DDevice8* device, const std::vector<uint8_t>& file, D3DFORMAT format, IDirect3DTexture8** texture,
             D3DXIMAGE_INFO* info = nullptr, UINT width = 0, UINT height = 0) {
  return D3DXCreateTextureFromFileInMemoryEx(device, file.data(), static_cast<UINT>(file.size()), width, height, 0, 0,
                                             format, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, info, nullptr,
                                             texture);
}

// Returns a reference into the texture's own storage, so it must not be used once that texture is
// released. The cast holds only for textures made by a recording device.
const std::vector<BYTE>& LevelBytes(IDirect3DTexture8* texture, UINT level) {
  return static_cast<skv::RecordingTexture*>(texture)->Level(level).bytes;
}

// Only for 32-bit formats. The result reads as 0xAARRGGBB, and the row offset uses the level's
// pitch in bytes.
DWORD Texel32(IDirect3DTexture8* texture, UINT level, UINT x, UINT y) {
  const skv::ImageLevel& image = static_cast<skv::RecordingTexture*>(texture)->Level(level);
  DWORD v;
  std::memcpy(&v, &image.bytes[y * image.pitch + x * 4], 4);
  return v;
}

// Takes no row, as it indexes 16-bit values from the start of level 0.
WORD Texel16(IDirect3DTexture8* texture, UINT x) {
  WORD v;
  std::memcpy(&v, &LevelBytes(texture, 0)[x * 2], 2);
  return v;
}

// Decodes one DXT1-style colour block into 16 packed R5G6B5 values.
void DecodeColorBlock(const BYTE* block, WORD out[16]) {
  // The two end points are stored low byte first in bytes 0 to 3; bytes 4 to 7 hold the indices.
  const WORD c0 = static_cast<WORD>(block[0] | (block[1] << 8)), c1 = static_cast<WORD>(block[2] | (block[3] << 8));
  // Blends each 5, 6 or 5 bit field by itself, so that no carry passes from one channel into the
  // next. `wa` and `wb` are the weights and `d` is their sum.
  auto mix = [](WORD a, WORD b, int wa, int wb, int d) {
    const int r = (((a >> 11) & 31) * wa + ((b >> 11) & 31) * wb) / d;
    const int g = (((a >> 5) & 63) * wa + ((b >> 5) & 63) * wb) / d;
    const int bl = ((a & 31) * wa + (b & 31) * wb) / d;
    return static_cast<WORD>((r << 11) | (g << 5) | bl);
  };
  // The order of the end points selects the mode. With c0 > c1 the palette has two blends at
  // thirds; otherwise it has one halfway blend, and index 3 is black, which DXT1 treats as
  // transparent.
  const WORD palette[4] = {c0, c1, c0 > c1 ? mix(c0, c1, 2, 1, 3) : mix(c0, c1, 1, 1, 2),
                           c0 > c1 ? mix(c0, c1, 1, 2, 3) : WORD(0)};
  // One index byte covers a row of four texels, two bits each, lowest bits first. Texel 7, for
  // example, is in bits 6 and 7 of byte 5.
  for (int i = 0; i < 16; ++i) out[i] = palette[(block[4 + i / 4] >> ((i % 4) * 2)) & 3];
}

TEST(D3dxTextureFromFile, Bmp24DecodesExactlyWithAFullMipChain) {
  ComPtr<RecordingDevice> device(RecordingDevice::Create());
  std::vector<uint8_t> rgba = Flat(8, 4, 0, 0, 0, 255);
  rgba[0] = 255;                    // (0, 0) red
  rgba[(3 * 8 + 7) * 4 + 2] = 255;  // (7, 3) blue
  ComPtr<IDirect3DTexture8> texture;
  D3DXIMAGE_INFO info{};
  ASSERT_EQ(Load(device.Get(), skv::test::MakeBmp24(8, 4, rgba), D3DFMT_A8R8G8B8, texture.Put(), &info), D3D_OK);
  EXPECT_EQ(info.Width, 8u);
  EXPECT_EQ(info.Height, 4u);
  // The info describes the file, not the texture, so it stays 24-bit although a 32-bit texture was
  // asked for.
  EXPECT_EQ(info.Format, D3DFMT_R8G8B8);
  EXPECT_EQ(info.ImageFileFormat, D3DXIFF_BMP);
  EXPECT_EQ(texture->GetLevelCount(), 4u);  // 8x4, 4x2, 2x1, 1x1
  // The three texels check the channel order, the row order (BMP files usually store the bottom
  // row first) and that a neighbour of the red texel stays black.
  EXPECT_EQ(Texel32(texture.Get(), 0, 0, 0), 0xffff0000u);
  EXPECT_EQ(Texel32(texture.Get(), 0, 7, 3), 0xff0000ffu);
  EXPECT_EQ(Texel32(texture.Get(), 0, 1, 0), 0xff000000u);
}

TEST(D3dxTextureFromFile, Tga32KeepsItsAlphaAndUnknownKeepsTheFilesFormat) {
  ComPtr<RecordingDevice> device(RecordingDevice::Create());
  ComPtr<IDirect3DTexture8> texture;
  D3DXIMAGE_INFO info{};
  ASSERT_EQ(
      Load(device.Get(), skv::test::MakeTga32(4, 4, Flat(4, 4, 10, 20, 30, 40)), D3DFMT_UNKNOWN, texture.Put(), &info),
      D3D_OK);
  EXPECT_EQ(info.ImageFileFormat, D3DXIFF_TGA);
  D3DSURFACE_DESC desc;
  texture->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
  EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
  // Alpha 40, red 10, green 20 and blue 30 are 28, 0a, 14 and 1e in hexadecimal.
  EXPECT_EQ(Texel32(texture.Get(), 0, 2, 2), 0x280a141eu);
  EXPECT_EQ(Texel32(texture.Get(), 2, 0, 0), 0x280a141eu) << "a flat image stays flat down the chain";
}

TEST(D3dxTextureFromFile, UnsupportedFileFormatFallsBackToTheClosestTextureFormat) {
  DeviceOnAdapter rig;  // the default adapter takes no 24-bit textures
  ComPtr<IDirect3DTexture8> texture;
  ASSERT_EQ(Load(rig.device.Get(), skv::test::MakeBmp24(4, 4, Flat(4, 4, 1, 2, 3, 255)), D3DFMT_UNKNOWN, texture.Put()),
            D3D_OK);
  D3DSURFACE_DESC desc;
  texture->GetLevelDesc(0, &desc);
  // The file has no alpha, so the 32-bit format without alpha is the closest match.
  EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
}

TEST(D3dxTextureFromFile, JpegBaselineAndProgressiveDecode) {
  ComPtr<RecordingDevice> device(RecordingDevice::Create());
  ComPtr<IDirect3DTexture8> texture;
  D3DXIMAGE_INFO info{};
  ASSERT_EQ(
      Load(device.Get(), skv::test::MakeJpeg(8, 8, Flat(8, 8, 0, 200, 0, 255)), D3DFMT_UNKNOWN, texture.Put(), &info),
      D3D_OK);
  EXPECT_EQ(info.ImageFileFormat, D3DXIFF_JPG);
  EXPECT_EQ(info.Format, D3DFMT_X8R8G8B8);
  const DWORD green = Texel32(texture.Get(), 0, 4, 4);
  // JPEG is lossy, so the colour is only held to a few steps of the value encoded.
  EXPECT_NEAR(static_cast<int>((green >> 8) & 0xff), 200, 4);
  EXPECT_LT(static_cast<int>((green >> 16) & 0xff), 8);

  // Copied into a vector because Load takes one.
  const std::vector<uint8_t> progressive(std::begin(kProgressiveJpeg), std::end(kProgressiveJpeg));
  ASSERT_EQ(Load(device.Get(), progressive, D3DFMT_A8R8G8B8, texture.Put(), &info), D3D_OK);
  EXPECT_EQ(info.Width, 16u);
  EXPECT_EQ(info.Height, 8u);
  // Column 8 in the first and last of the 8 rows, the two ends of the vertical gradient.
  const DWORD top = Texel32(texture.Get(), 0, 8, 0), bottom = Texel32(texture.Get(), 0, 8, 7);
  EXPECT_GT((top >> 16) & 0xff, 200u) << "the gradient starts red";
  EXPECT_GT(bottom & 0xff, 200u) << "and ends blue";
}

TEST(D3dxTextureFromFile, JpegWithAnOversizedHuffmanTableIsRefused) {
  ComPtr<RecordingDevice> device(RecordingDevice::Create());
  std::vector<uint8_t> jpeg(std::begin(kProgressiveJpeg), std::end(kProgressiveJpeg));
  // Starts behind the two-byte start marker and looks for FF C4, the marker of a Huffman table
  // segment.
  size_t dht = 2;
  while (dht + 1 < jpeg.size() && !(jpeg[dht] == 0xFF && jpeg[dht + 1] == 0xC4)) ++dht;
  // Marker, length, table id and 16 counts take 2 + 2 + 1 + 16 = 21 bytes, which must all lie
  // within the file before they are overwritten.
  ASSERT_LT(dht + 21, jpeg.size());
  // The 16 bytes from offset 5 say how many codes there are of each length from 1 to 16. Their sum
  // of 320 is more than the 256 symbols that fit a one-byte value.
  for (size_t i = 0; i < 16; ++i) jpeg[dht + 5 + i] = 20;  // 320 codes in one table
  ComPtr<IDirect3DTexture8> texture;
  EXPECT_EQ(Load(device.Get(), jpeg, D3DFMT_UNKNOWN, texture.Put()), D3DXERR_INVALIDDATA);
}

// Where the marker segment `marker` of a JPEG starts (its 0xFF), walking the segments before the
// coded data.
size_t JpegSegment(const std::vector<uint8_t>& jpeg, uint8_t marker) {
  // Skips the two-byte start marker, which has no length field.
  size_t at = 2;
  // The big-endian segment length counts its own two bytes but not the marker, hence the extra 2.
  // A length of 17 moves `at` on by 19, to the next 0xFF.
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != marker)
    at += 2 + (static_cast<size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3]);
  // The helper returns a value, so it can only use EXPECT: a missing segment marks the test as
  // failed, but the offset is returned all the same.
  EXPECT_LT(at + 4, jpeg.size()) << "no segment " << int(marker);
  return at;
}

// The decoder would read Huffman tables out of memory it never set (or build them from lengths no
// prefix code has): refused, by the header reader as well.
TEST(D3dxTextureFromFile, JpegWithUndefinedOrImpossibleTablesIsRefused) {
  ComPtr<RecordingDevice> device(RecordingDevice::Create());
  const std::vector<uint8_t> whole = skv::test::MakeJpeg(8, 8, Flat(8, 8, 0, 200, 0, 255));
  // One damaged copy of the file: the segment to find, and the bytes to change in it.
  struct Case {
    const char* what;
    uint8_t marker;
    std::vector<std::pair<size_t, uint8_t>> edits;  // offset from the segment's 0xFF, new byte
  };
  // In the scan segment, offset 6 holds the first component's table numbers, DC in the high four
  // bits and AC in the low four. In the frame segment, the first component starts at offset 10 and
  // its quantisation table number is two bytes on. In the Huffman segment, the counts start at
  // offset 5: the first goes up by 2 and the third down by 2, which keeps the total the same.
  const Case cases[] = {
      {"scan's first component takes DC table 2, never defined", 0xDA, {{5 + 1, 0x20}}},
      {"scan's first component takes AC table 3, never defined", 0xDA, {{5 + 1, 0x03}}},
      {"frame's first component takes quantisation table 2, never defined", 0xC0, {{10 + 2, 2}}},
      // Two codes of one bit leave no room for longer ones; the symbol count stays 12.
      {"Huffman code lengths beyond a prefix code", 0xC4, {{5, 2}, {5 + 2, 3}}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> jpeg = whole;
    const size_t segment = JpegSegment(jpeg, c.marker);
    for (const auto& [offset, value] : c.edits) {
      // An edit that wrote the value already there would leave the file intact and test nothing.
      ASSERT_NE(jpeg[segment + offset], value) << c.what;
      jpeg[segment + offset] = value;
    }
    ComPtr<IDirect3DTexture8> texture;
    EXPECT_EQ(Load(device.Get(), jpeg, D3DFMT_UNKNOWN, texture.Put()), D3DXERR_INVALIDDATA) << c.what;
    skv::d3dx::ImageInfo info;
    EXPECT_EQ(skv::d3dx::ReadImageInfo(jpeg.data(), static_cast<UINT>(jpeg.size()), &info), D3DXERR_INVALIDDATA)
        << c.what;
  }
  ComPtr<IDirect3DTexture8> texture;
  // The unedited file loads, so the refusals above come from the edits and not from the image
  // itself.
  EXPECT_EQ(Load(device.Get(), whole, D3DFMT_UNKNOWN, texture.Put()), D3D_OK);
}

TEST(D3dxTextureFromFile, AskedSizeResamplesTheImage) {
  ComPtr<RecordingDevice> device(RecordingDevice::Create());
  ComPtr<IDirect3DTexture8> texture;
  // 16 x 8 is squeezed to 4 x 4, which changes the aspect ratio too. The chain is then built from
  // the new size: 4, 2, 1.
  ASSERT_EQ(Load(device.Get(), skv::test::MakeBmp24(16, 8, Flat(16, 8, 90, 90, 90, 255)), D3DFMT_R5G6B5, texture.Put(),
                 nullptr, 4, 4),
            D3D_OK);
  D3DSURFACE_DESC desc;
  texture->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Width, 4u);
  EXPECT_EQ(desc.Height, 4u);
  EXPECT_EQ(texture->GetLevelCount(), 3u);
}

TEST(D3dxTextureFromFile, MipLevelsAreBoxFiltered) {
  ComPtr<RecordingDevice> device(RecordingDevice::Create());
  // A 2 x 2 checker of black and white averages to mid grey.
  std::vector<uint8_t> rgba = Flat(2, 2, 0, 0, 0, 255);
  // Texels 0 and 3 are one diagonal of the square; alpha is 255 throughout.
  for (int i : {0, 3}) rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
  ComPtr<IDirect3DTexture8> texture;
  ASSERT_EQ(Load(device.Get(), skv::test::MakeTga32(2, 2, rgba), D3DFMT_A8R8G8B8, texture.Put()), D3D_OK);
  ASSERT_EQ(texture->GetLevelCount(), 2u);
  // (0 + 255 + 255 + 0 + 2) / 4 = 128, so 127.5 is rounded up to 0x80 and not cut to 0x7f.
  EXPECT_EQ(Texel32(texture.Get(), 1, 0, 0), 0xff808080u);
}

TEST(D3dxTextureFromFile, SixteenBitAndLuminancePacking) {
  ComPtr<RecordingDevice> device(RecordingDevice::Create());
  // One source colour, the format to pack it into and the packed value expected.
  struct Case {
    D3DFORMAT format;
    uint8_t r, g, b, a;
    DWORD expected;
  };
  // Green 128 becomes 32 of 63 in R5G6B5, so 0xf800 | 32 << 5 = 0xfc00, and 16 of 31 in the 555
  // formats. The unused bit of X1R5G5B5 is set, and one-bit alpha is 0 for 0 and 1 for 200. L8 is
  // a weighted sum in which red counts for about 0.21: 255 gives 54, while a grey of 200 stays
  // 200.
  const Case cases[] = {
      {D3DFMT_R5G6B5, 255, 128, 0, 255, 0xfc00},   {D3DFMT_X1R5G5B5, 255, 128, 0, 255, 0xfe00},
      {D3DFMT_A1R5G5B5, 255, 128, 0, 0, 0x7e00},   {D3DFMT_A1R5G5B5, 0, 0, 255, 200, 0x801f},
      {D3DFMT_A4R4G4B4, 255, 128, 0, 255, 0xff80}, {D3DFMT_A4R4G4B4, 0, 0, 0, 0, 0x0000},
      {D3DFMT_L8, 200, 200, 200, 255, 200},        {D3DFMT_L8, 255, 0, 0, 255, 54},
  };
  for (const Case& c : cases) {
    ComPtr<IDirect3DTexture8> texture;
    ASSERT_EQ(Load(device.Get(), skv::test::MakeTga32(4, 4, Flat(4, 4, c.r, c.g, c.b, c.a)), c.format, texture.Put()),
              D3D_OK);
    // L8 has one byte per texel and the others two. The image is flat, so it does not matter which
    // texel is read.
    const DWORD got = c.format == D3DFMT_L8 ? LevelBytes(texture.Get(), 0)[5] : Texel16(texture.Get(), 5);
    EXPECT_EQ(got, c.expected) << "format " << c.format;
  }
}

TEST(D3dxTextureFromFile, DxtBlocksOfAFlatColour) {
  ComPtr<RecordingDevice> device(RecordingDevice::Create());
  ComPtr<IDirect3DTexture8> texture;
  ASSERT_EQ(Load(device.Get(), skv::test::MakeTga32(8, 8, Flat(8, 8, 255, 0, 0, 255)), D3DFMT_DXT1, texture.Put()),
            D3D_OK);
  EXPECT_EQ(LevelBytes(texture.Get(), 0).size(), 4u * 8u);  // 2 x 2 blocks of 8 bytes
  WORD texels[16];
  // The offset of 8 picks the second block of the top row.
  DecodeColorBlock(LevelBytes(texture.Get(), 0).data() + 8, texels);
  for (WORD t : texels) EXPECT_EQ(t, 0xf800) << "pure red";

  ASSERT_EQ(Load(device.Get(), skv::test::MakeTga32(4, 4, Flat(4, 4, 0, 0, 255, 128)), D3DFMT_DXT5, texture.Put()),
            D3D_OK);
  // A DXT5 block is 16 bytes: 8 of alpha, beginning with the two alpha end points, then 8 of
  // colour. That is why the colour decoder starts at offset 8.
  const std::vector<BYTE>& block = LevelBytes(texture.Get(), 0);
  ASSERT_EQ(block.size(), 16u);
  EXPECT_NEAR(block[0], 128, 1) << "alpha end point";
  DecodeColorBlock(block.data() + 8, texels);
  EXPECT_EQ(texels[7], 0x001f) << "pure blue";

  ASSERT_EQ(Load(device.Get(), skv::test::MakeTga32(4, 4, Flat(4, 4, 0, 255, 0, 255)), D3DFMT_DXT3, texture.Put()),
            D3D_OK);
  // DXT3 stores alpha as four bits per texel in the first 8 bytes, so this byte covers two texels,
  // both at 15.
  EXPECT_EQ(LevelBytes(texture.Get(), 0)[0], 0xff) << "explicit 4-bit alpha, fully opaque";
  DecodeColorBlock(LevelBytes(texture.Get(), 0).data() + 8, texels);
  EXPECT_EQ(texels[0], 0x07e0) << "pure green";
}

// On an adapter with DXT1 only, a banner's cut-out texels must stay cut out: a block with
// transparent texels uses DXT1's three-colour mode, in which index 3 is transparent black.
TEST(D3dxTextureFromFile, Dxt1KeepsTransparentTexels) {
  ComPtr<RecordingDevice> device(RecordingDevice::Create());
  // 8 x 4 texels make two blocks side by side: the left one gets transparent columns, the right
  // one stays opaque. Each block must pick its own mode.
  std::vector<uint8_t> rgba = Flat(8, 4, 255, 0, 0, 255);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x) rgba[(y * 8 + x) * 4 + 3] = 0;  // columns 0-2 transparent (and red)
  rgba[(1 * 8 + 3) * 4 + 1] = 255;                              // (3, 1) yellow, opaque
  ComPtr<IDirect3DTexture8> texture;
  ASSERT_EQ(Load(device.Get(), skv::test::MakeTga32(8, 4, rgba), D3DFMT_DXT1, texture.Put()), D3D_OK);
  const std::vector<BYTE> blocks = LevelBytes(texture.Get(), 0);
  ASSERT_EQ(blocks.size(), 16u);
  const BYTE* cut = blocks.data();
  // The first end point must not be greater than the second. Otherwise index 3 would be an
  // ordinary blended colour and the cut-out would show.
  ASSERT_LE(cut[0] | (cut[1] << 8), cut[2] | (cut[3] << 8)) << "three-colour mode";
  WORD texels[16];
  DecodeColorBlock(cut, texels);
  for (int i = 0; i < 16; ++i) {
    // The index is checked as well as the colour, because only index 3 means transparent in this
    // mode.
    const int index = (cut[4 + i / 4] >> ((i % 4) * 2)) & 3;
    if (i % 4 < 3) {
      EXPECT_EQ(index, 3) << "texel " << i << " is transparent";
    } else {
      EXPECT_NE(index, 3) << "texel " << i << " is opaque";
      // Texel 7 is (3, 1), the yellow one. The other opaque texels are red, so the block needs
      // both its end points for visible colours.
      EXPECT_EQ(texels[i], i == 7 ? 0xffe0 : 0xf800) << "texel " << i;
    }
  }
  // The right-hand block, with no transparent texel in it.
  const BYTE* opaque = blocks.data() + 8;
  DecodeColorBlock(opaque, texels);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(texels[i], 0xf800) << "an opaque block stays four-colour red";
}

TEST(D3dxTextureFromFile, DeviceFailuresAndBadDataAreReported) {
  ComPtr<RecordingDevice> device(RecordingDevice::Create());
  // With this hook set, resource creation on the recording device fails with the given code, which
  // the loader must hand on unchanged.
  device->failCreate = [](const skv::ResourceRequest&) { return D3DERR_OUTOFVIDEOMEMORY; };
  const std::vector<uint8_t> bmp = skv::test::MakeBmp24(4, 4, Flat(4, 4, 1, 1, 1, 255));
  // Starts as a bogus non-null pointer, so that the null check below proves the failed call
  // cleared it.
  IDirect3DTexture8* texture = reinterpret_cast<IDirect3DTexture8*>(1);
  EXPECT_EQ(Load(device.Get(), bmp, D3DFMT_DXT1, &texture), D3DERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(texture, nullptr);
  // Creation works again, so the errors that follow come from the arguments and the data.
  device->failCreate = nullptr;
  // Has the BMP signature but nothing usable behind it, so recognising the type is not enough to
  // accept the file.
  const std::vector<uint8_t> junk = {'B', 'M', 1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(Load(device.Get(), junk, D3DFMT_UNKNOWN, &texture), D3DXERR_INVALIDDATA);
  EXPECT_EQ(Load(nullptr, bmp, D3DFMT_UNKNOWN, &texture), D3DERR_INVALIDCALL);
  // Twenty bytes hold the 14-byte file header and only the start of the info header.
  const std::vector<uint8_t> headerOnly(bmp.begin(), bmp.begin() + 20);
  EXPECT_EQ(Load(device.Get(), headerOnly, D3DFMT_UNKNOWN, &texture), D3DXERR_INVALIDDATA);
  // None of the failed loads may leave a texture or a temporary surface behind.
  EXPECT_EQ(device->LiveResources(), 0);
}

// A TGA cut short would decode with its missing pixels black; it is refused like a cut JPEG, raw
// or run-length packed, while the whole file still loads.
TEST(D3dxTextureFromFile, TgaCutShortIsRefused) {
  ComPtr<RecordingDevice> device(RecordingDevice::Create());
  const std::vector<uint8_t> raw = skv::test::MakeTga32(4, 4, Flat(4, 4, 10, 20, 30, 40));
  // The same 4 x 4 picture run-length packed: two runs of 8 equal pixels.
  std::vector<uint8_t> packed(raw.begin(), raw.begin() + 18);
  // Byte 2 of the 18-byte TGA header is the image type; 10 means run-length packed true colour.
  packed[2] = 10;
  // In 0x87 the high bit marks a run and the low seven bits hold its length less one, so 8 pixels.
  // The pixel follows as blue, green, red, alpha, and two runs fill the 16 texels.
  for (int run = 0; run < 2; ++run) packed.insert(packed.end(), {0x87, 30, 20, 10, 40});
  // The cast gives both pointers the same type, without which the list's element type could not be
  // deduced.
  for (const std::vector<uint8_t>* whole : {&raw, static_cast<const std::vector<uint8_t>*>(&packed)}) {
    ComPtr<IDirect3DTexture8> texture;
    ASSERT_EQ(Load(device.Get(), *whole, D3DFMT_UNKNOWN, texture.Put()), D3D_OK);
    // One byte leaves the last pixel incomplete. Four bytes remove a whole raw pixel, or leave the
    // last run with its length byte and no colour.
    for (std::size_t cut : {std::size_t{1}, std::size_t{4}}) {
      const std::vector<uint8_t> shortFile(whole->begin(), whole->end() - static_cast<std::ptrdiff_t>(cut));
      IDirect3DTexture8* none = nullptr;
      EXPECT_EQ(Load(device.Get(), shortFile, D3DFMT_UNKNOWN, &none), D3DXERR_INVALIDDATA) << cut;
      EXPECT_EQ(none, nullptr);
    }
  }
}

TEST(D3dxTextureFromFile, DefaultPoolTexturesAreFilledThroughASystemMemoryCopy) {
  ComPtr<RecordingDevice> device(RecordingDevice::Create());
  const std::vector<uint8_t> tga = skv::test::MakeTga32(2, 2, Flat(2, 2, 1, 2, 3, 4));
  ComPtr<IDirect3DTexture8> texture;
  // An ordinary default-pool texture cannot be locked in Direct3D 8, so its pixels have to be
  // written to a system memory texture and copied from there. One level is asked for.
  ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device.Get(), tga.data(), static_cast<UINT>(tga.size()), 0, 0, 1, 0,
                                                D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                nullptr, nullptr, texture.Put()),
            D3D_OK);
  EXPECT_EQ(Texel32(texture.Get(), 0, 1, 1), 0x04010203u);
  // The one live resource is the texture just returned.
  EXPECT_EQ(device->LiveResources(), 1) << "the copy is gone";
}

TEST(D3dxTextureRequirements, AdjustSizesLevelsAndFormats) {
  // Starts from the default adapter and narrows it to power-of-two sizes and no DXT5, so that the
  // check has something to adjust.
  skv::RecordingAdapter adapter = skv::RecordingAdapter::Default();
  adapter.caps.TextureCaps |= D3DPTEXTURECAPS_POW2;
  adapter.textureFormats.erase(D3DFMT_DXT5);
  DeviceOnAdapter rig(adapter);
  // The first four fields are the request, and those starting with `e` are what the check must
  // turn it into.
  struct Case {
    UINT w, h, levels;
    D3DFORMAT format;
    UINT ew, eh, elevels;
    D3DFORMAT eformat;
  };
  // By row: 300 x 200 rounds up to 512 x 256 with ten levels; 4096 is cut to the adapter's 2048;
  // 20 levels are cut to the 7 that 64 x 64 has, and the missing DXT5 becomes a 32-bit format with
  // alpha; zero sizes become 1 x 1; a default width follows the given height of 32; and a 2 x 2
  // DXT1 request grows to one whole 4 x 4 block.
  const Case cases[] = {
      {300, 200, 0, D3DFMT_A8R8G8B8, 512, 256, 10, D3DFMT_A8R8G8B8},
      {4096, 16, 1, D3DFMT_X8R8G8B8, 2048, 16, 1, D3DFMT_X8R8G8B8},
      {64, 64, 20, D3DFMT_DXT5, 64, 64, 7, D3DFMT_A8R8G8B8},
      {0, 0, D3DX_DEFAULT, D3DFMT_R8G8B8, 1, 1, 1, D3DFMT_X8R8G8B8},
      {D3DX_DEFAULT, 32, 0, D3DFMT_L8, 32, 32, 6, D3DFMT_L8},
      {2, 2, 0, D3DFMT_DXT1, 4, 4, 3, D3DFMT_DXT1},
  };
  for (const Case& c : cases) {
    // The check reads and writes through these pointers, so it works on copies and the case stays
    // intact for the messages.
    UINT w = c.w, h = c.h, levels = c.levels;
    D3DFORMAT format = c.format;
    ASSERT_EQ(D3DXCheckTextureRequirements(rig.device.Get(), &w, &h, &levels, 0, &format, D3DPOOL_MANAGED), D3D_OK);
    EXPECT_EQ(w, c.ew) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.eh) << c.w << "x" << c.h;
    EXPECT_EQ(levels, c.elevels) << c.w << "x" << c.h;
    EXPECT_EQ(format, c.eformat) << c.w << "x" << c.h;
  }
}

TEST(D3dxTextureRequirements, CubeMapsNeedTheCapability) {
  skv::RecordingAdapter adapter = skv::RecordingAdapter::Default();
  adapter.caps.TextureCaps |= D3DPTEXTURECAPS_CUBEMAP_POW2;
  DeviceOnAdapter rig(adapter);
  // 100 is rounded up to 128, which has 8 levels from 128 down to 1.
  UINT size = 100, levels = 0;
  D3DFORMAT format = D3DFMT_A8R8G8B8;
  ASSERT_EQ(D3DXCheckCubeTextureRequirements(rig.device.Get(), &size, &levels, 0, &format, D3DPOOL_MANAGED), D3D_OK);
  EXPECT_EQ(size, 128u);
  EXPECT_EQ(levels, 8u);

  adapter.caps.TextureCaps &= ~D3DPTEXTURECAPS_CUBEMAP;
  // Built from the changed description. Size and levels now hold the adjusted values of the first
  // check, so the missing cube capability is what gets this request refused.
  DeviceOnAdapter noCubes(adapter);
  EXPECT_EQ(D3DXCheckCubeTextureRequirements(noCubes.device.Get(), &size, &levels, 0, &format, D3DPOOL_MANAGED),
            D3DERR_NOTAVAILABLE);
}

TEST(D3dxCreateTexture, MakesARenderTargetInTheDefaultPool) {
  DeviceOnAdapter rig;
  ComPtr<IDirect3DTexture8> texture;
  ASSERT_EQ(D3DXCreateTexture(rig.device.Get(), 256, 256, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT,
                              texture.Put()),
            D3D_OK);
  D3DSURFACE_DESC desc;
  texture->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Usage, static_cast<DWORD>(D3DUSAGE_RENDERTARGET));
  EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
  EXPECT_EQ(texture->GetLevelCount(), 1u);
  // The device's own error must come through here as well, not a general D3DX code.
  rig.device->failCreate = [](const skv::ResourceRequest&) { return D3DERR_OUTOFVIDEOMEMORY; };
  EXPECT_EQ(D3DXCreateTexture(rig.device.Get(), 256, 256, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT,
                              texture.Put()),
            D3DERR_OUTOFVIDEOMEMORY);
}

// What the fill callbacks below were given, in call order: one entry in each list per call. The
// tests pass its address as the callback's data pointer.
struct FillLog {
  std::vector<D3DXVECTOR3> coords;
  std::vector<D3DXVECTOR3> sizes;
};

// Records u and v with a zero z so that both callbacks can share one log, then returns them as red
// and green.
VOID WINAPI FillUV(D3DXVECTOR4* out, D3DXVECTOR2* coord, D3DXVECTOR2* size, LPVOID data) {
  static_cast<FillLog*>(data)->coords.push_back({coord->x, coord->y, 0.0f});
  static_cast<FillLog*>(data)->sizes.push_back({size->x, size->y, 0.0f});
  *out = D3DXVECTOR4(coord->x, coord->y, 0.0f, 1.0f);
}

// The cube version: the direction arrives without being normalized, and each component is mapped
// from -1..1 to 0..1 for storage.
VOID WINAPI FillDirection(D3DXVECTOR4* out, D3DXVECTOR3* dir, D3DXVECTOR3* size, LPVOID data) {
  static_cast<FillLog*>(data)->coords.push_back(*dir);
  static_cast<FillLog*>(data)->sizes.push_back(*size);
  *out = D3DXVECTOR4(dir->x * 0.5f + 0.5f, dir->y * 0.5f + 0.5f, dir->z * 0.5f + 0.5f, 1.0f);
}

TEST(D3dxFillTexture, CallsBackForEveryTexelCentreOfEveryLevel) {
  ComPtr<RecordingDevice> device(RecordingDevice::Create());
  ComPtr<IDirect3DTexture8> texture;
  // Zero levels make the full chain of 4 x 2, 2 x 1 and 1 x 1, so 8 + 2 + 1 = 11 calls are
  // expected.
  ASSERT_EQ(device->CreateTexture(4, 2, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.Put()), D3D_OK);
  FillLog log;
  ASSERT_EQ(D3DXFillTexture(texture.Get(), FillUV, &log), D3D_OK);
  ASSERT_EQ(log.coords.size(), 4u * 2u + 2u * 1u + 1u);
  // Coordinates are taken at the texel centre: (0 + 0.5) / 4 = 0.125 and (0 + 0.5) / 2 = 0.25. The
  // size passed along is one texel, 1/4 by 1/2.
  EXPECT_FLOAT_EQ(log.coords[0].x, 0.125f);
  EXPECT_FLOAT_EQ(log.coords[0].y, 0.25f);
  EXPECT_FLOAT_EQ(log.sizes[0].x, 0.25f);
  EXPECT_FLOAT_EQ(log.sizes[0].y, 0.5f);
  // (u, v) = (0.625, 0.75) stored as red 159, green 191.
  EXPECT_EQ(Texel32(texture.Get(), 0, 2, 1), 0xff9fbf00u);
  EXPECT_EQ(Texel32(texture.Get(), 2, 0, 0), 0xff808000u);  // the 1 x 1 level sees (0.5, 0.5)
}

TEST(D3dxFillTexture, LuminanceTakesTheFirstChannel) {
  ComPtr<RecordingDevice> device(RecordingDevice::Create());
  ComPtr<IDirect3DTexture8> texture;
  ASSERT_EQ(device->CreateTexture(4, 1, 1, 0, D3DFMT_L8, D3DPOOL_MANAGED, texture.Put()), D3D_OK);
  FillLog log;
  ASSERT_EQ(D3DXFillTexture(texture.Get(), FillUV, &log), D3D_OK);
  // The callback puts v = 0.5 in green, so a weighted luminance would come out differently; only
  // red, which is u, may count. 0.125 * 255 = 31.9 rounds to 32, and 0.875 * 255 = 223.1 to 223.
  const std::vector<BYTE>& bytes = LevelBytes(texture.Get(), 0);
  EXPECT_EQ(bytes[0], 32);   // u = 0.125
  EXPECT_EQ(bytes[3], 223);  // u = 0.875
}

TEST(D3dxFillCubeTexture, PassesTheDirectionOfEachTexelCentre) {
  ComPtr<RecordingDevice> device(RecordingDevice::Create());
  ComPtr<IDirect3DCubeTexture8> cube;
  // An edge of 2 with a full chain gives each face 4 + 1 texels, 30 calls over the six faces.
  ASSERT_EQ(device->CreateCubeTexture(2, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, cube.Put()), D3D_OK);
  FillLog log;
  ASSERT_EQ(D3DXFillCubeTexture(cube.Get(), FillDirection, &log), D3D_OK);
  // The first level of all six faces comes before the second level of any. That is why the sixth
  // face's last texel is looked up at 5 * 4 + 3 = 23 below.
  ASSERT_EQ(log.coords.size(), 6u * 5u);
  // +X face, top-left texel: s = t = -0.5.
  EXPECT_EQ(log.coords[0], D3DXVECTOR3(1.0f, 0.5f, 0.5f));
  // The face spans -1 to 1, so a texel of a 2 x 2 face is 1 wide along y and z, and the size is 0
  // along the axis the face looks down.
  EXPECT_EQ(log.sizes[0], D3DXVECTOR3(0.0f, 1.0f, 1.0f));
  // -Z face (the sixth), bottom-right texel: s = t = 0.5.
  EXPECT_EQ(log.coords[5 * 4 + 3], D3DXVECTOR3(-0.5f, -0.5f, -1.0f));
  // +Y face, level 0, texel (1, 0): direction (0.5, 1, -0.5).
  const skv::ImageLevel* image =
      static_cast<skv::RecordingCubeTexture*>(cube.Get())->Level(D3DCUBEMAP_FACE_POSITIVE_Y, 0);
  // Stops here on a null level, as the next lines read through the pointer.
  ASSERT_NE(image, nullptr);
  DWORD texel;
  // Byte 4 is where the second texel of the first row begins.
  std::memcpy(&texel, &image->bytes[4], 4);
  // 0.5 maps to 0.75 and is stored as bf, 1 as ff, and -0.5 maps to 0.25 and is stored as 40.
  EXPECT_EQ(texel, 0xffbfff40u);
}

}  // namespace

// The header read on the device's thread promises what the decoder then delivers: the plan for a
// texture is made from it before the pixels are decoded elsewhere.
TEST(D3dxImageInfo, HeaderAgreesWithTheDecodedImage) {
  // Eighteen distinct pixels. The factors keep the values within a byte: red reaches 17 * 12 = 204
  // and green falls to 255 - 17 * 9 = 102.
  const std::vector<uint8_t> gradient = [] {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 6 * 3; ++i) rgba.insert(rgba.end(), {uint8_t(i * 12), uint8_t(255 - i * 9), 40, 200});
    return rgba;
  }();
  // One file for each path through the readers: BMP, TGA, baseline JPEG and progressive JPEG.
  const std::vector<uint8_t> files[] = {skv::test::MakeBmp24(6, 3, gradient), skv::test::MakeTga32(6, 3, gradient),
                                        skv::test::MakeJpeg(6, 3, gradient),
                                        std::vector<uint8_t>(std::begin(kProgressiveJpeg), std::end(kProgressiveJpeg))};
  for (const std::vector<uint8_t>& file : files) {
    skv::d3dx::ImageInfo info;
    skv::d3dx::DecodedImage image;
    ASSERT_EQ(skv::d3dx::ReadImageInfo(file.data(), static_cast<UINT>(file.size()), &info), D3D_OK);
    ASSERT_EQ(skv::d3dx::DecodeImage(file.data(), static_cast<UINT>(file.size()), &image), D3D_OK);
    // Size and format are the values a texture plan depends on; a mismatch would leave the decoded
    // pixels without a fitting texture.
    EXPECT_EQ(info.width, image.width);
    EXPECT_EQ(info.height, image.height);
    EXPECT_EQ(info.format, image.format);
  }
  // What the decoder refuses, the header reader refuses too.
  std::vector<uint8_t> badHuffman(std::begin(kProgressiveJpeg), std::end(kProgressiveJpeg));
  size_t dht = 2;
  while (dht + 1 < badHuffman.size() && !(badHuffman[dht] == 0xFF && badHuffman[dht + 1] == 0xC4)) ++dht;
  ASSERT_LT(dht + 21, badHuffman.size());
  // Claims 320 codes in one table, more than the 256 that a one-byte symbol allows.
  for (size_t i = 0; i < 16; ++i) badHuffman[dht + 5 + i] = 20;
  const std::vector<uint8_t> junk = {'B', 'M', 1, 2, 3, 4, 5, 6, 7};
  // One file with a damaged table inside a valid frame, and one with little more than a signature.
  // The cast gives both pointers the same type.
  for (const std::vector<uint8_t>* refused : {static_cast<const std::vector<uint8_t>*>(&badHuffman), &junk}) {
    skv::d3dx::ImageInfo info;
    EXPECT_EQ(skv::d3dx::ReadImageInfo(refused->data(), static_cast<UINT>(refused->size()), &info),
              D3DXERR_INVALIDDATA);
  }
}

// Levels packed ahead fill a texture only when they are the texture's sizes and format.
TEST(D3dxTextureLevels, PackedLevelsFillOnlyATextureOfTheirPlan) {
  DeviceOnAdapter on;
  // Width, height, level count and format. The four levels are 8 x 4, 4 x 2, 2 x 1 and 1 x 1.
  const skv::d3dx::TexturePlan plan{8, 4, 4, D3DFMT_DXT5};
  skv::d3dx::PackedLevels packed;
  // Packing takes no device, only the pixels and the plan, so it can be done before a texture
  // exists.
  ASSERT_EQ(skv::d3dx::PackTextureLevels({8, 4, Flat(8, 4, 255, 0, 0, 255)}, plan, &packed), D3D_OK);
  ASSERT_EQ(packed.levels.size(), 4u);
  EXPECT_EQ(packed.levels[3].width, 1u);
  EXPECT_EQ(packed.levels[3].bytes.size(), 16u) << "a 1 x 1 level is one whole block";

  ComPtr<IDirect3DTexture8> texture;
  ASSERT_EQ(skv::d3dx::CreateTextureFromLevels(on.device.Get(), packed, 0, D3DPOOL_MANAGED, texture.Put()), D3D_OK);
  // The levels must arrive byte for byte, as they are already in the texture's format and need no
  // conversion.
  for (UINT level = 0; level < 4; ++level) EXPECT_EQ(LevelBytes(texture.Get(), level), packed.levels[level].bytes);

  ComPtr<IDirect3DTexture8> other;
  // The right format but the wrong size and level count. The second texture below has the right
  // size and levels in another format, so each mismatch is refused by itself.
  ASSERT_EQ(on.device->CreateTexture(4, 4, 3, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, other.Put()), D3D_OK);
  EXPECT_EQ(skv::d3dx::CopyTextureLevels(other.Get(), packed), D3DERR_INVALIDCALL);
  ASSERT_EQ(on.device->CreateTexture(8, 4, 4, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, other.Put()), D3D_OK);
  EXPECT_EQ(skv::d3dx::CopyTextureLevels(other.Get(), packed), D3DERR_INVALIDCALL);
}

// Halving rounds each channel's average to nearest, drops an odd last row or column, and halves
// only the side that is still longer than 1.
TEST(D3dxMipChain, HalvingAveragesSquaresPairsAndDropsOddEdges) {
  // A source image given by its red values row by row, and the size and red values expected after
  // one halving. The 99s sit in rows or columns that must be dropped, so any use of them would
  // show in the result.
  const struct {
    UINT width, height;
    std::vector<BYTE> red;  // the other channels follow: green = red + 1, blue = 255 - red, alpha 7
    UINT outWidth, outHeight;
    std::vector<BYTE> outRed;
  } cases[] = {
      {3, 3, {10, 20, 99, 31, 40, 99, 99, 99, 99}, 1, 1, {25}},  // (10 + 20 + 31 + 40 + 2) / 4
      {4, 2, {0, 1, 2, 2, 0, 0, 250, 255}, 2, 1, {0, 127}},      // 0.25 rounds down, 127.25 too
      {4, 1, {0, 1, 2, 5}, 2, 1, {1, 4}},                        // pairs: (0 + 1 + 1) / 2, (2 + 5 + 1) / 2
      {1, 3, {8, 11, 99}, 1, 1, {10}},
  };
  for (const auto& c : cases) {
    // Starts with no pixels; the loop below appends four bytes for each red value.
    skv::d3dx::RgbaImage image{c.width, c.height, {}};
    for (UINT i = 0; i < c.width * c.height; ++i)
      image.rgba.insert(image.rgba.end(), {c.red[i], BYTE(c.red[i] + 1), BYTE(255 - c.red[i]), 7});
    const skv::d3dx::RgbaImage half = skv::d3dx::HalveImage(image);
    ASSERT_EQ(half.width, c.outWidth);
    ASSERT_EQ(half.height, c.outHeight);
    for (UINT i = 0; i < c.outWidth * c.outHeight; ++i) {
      // The index is multiplied by 4 to step over whole pixels; offset 0 is red and offset 3
      // alpha.
      EXPECT_EQ(half.rgba[i * 4], c.outRed[i]) << c.width << " x " << c.height << " texel " << i;
      // An average of equal values must not drift through rounding: (4 * 7 + 2) / 4 and (2 * 7 +
      // 1) / 2 are both 7.
      EXPECT_EQ(half.rgba[i * 4 + 3], 7);
    }
  }
}
