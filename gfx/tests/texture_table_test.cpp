/*
 * Runs the texture table on a recording device that can be told to refuse resources, and looks at
 * the slots, warnings and creation requests that result. The fixture leaves the table
 * uninitialised until a test calls InitOn with the adapter it wants. Images are small BMPs built
 * in memory, so no files are needed. The tests cover immediate and deferred loading, which must
 * give the same textures, then created depth and render targets, binding, release and a device
 * reset. Warnings go through a plain function into a global list that is emptied before each test.
 */
#include "gfx/texture_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/com_ptr.h"
#include "platform/native/recording_device.h"
#include "report/reporter.h"

namespace skv {

namespace {

// Global because Record is passed as a plain function and has no object to write to.
std::vector<std::string> gWarnings;
void Record(const char* text, const char*, MessageIcon) { gWarnings.push_back(text); }

// A 4 x 4 uncompressed 24-bit BMP, enough for the image decoder.
std::vector<std::uint8_t> SmallBmp() {
  // 54 bytes of headers (14 for the file, 40 for the image) and 48 of grey pixels. A row of four
  // pixels takes 12 bytes, already a multiple of four, so it needs no padding.
  std::vector<std::uint8_t> f(54 + 4 * 4 * 3, 0x80);
  // BMP fields are little-endian, so the low byte goes first whatever the host's byte order.
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  f[0] = 'B';
  f[1] = 'M';
  put32(2, static_cast<std::uint32_t>(f.size()));
  put32(6, 0);
  // The pixels begin right after the headers; 40 is the size of the image header itself.
  put32(10, 54);
  put32(14, 40);
  put32(18, 4);
  put32(22, 4);
  f[26] = 1;
  f[27] = 0;
  // 24 bits per pixel, stored in two bytes. The zero at offset 30 means no compression.
  f[28] = 24;
  f[29] = 0;
  put32(30, 0);
  put32(34, 4 * 4 * 3);
  put32(38, 2835);
  put32(42, 2835);
  put32(46, 0);
  put32(50, 0);
  return f;
}

class TextureTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gWarnings.clear();
    table_ = std::make_unique<TextureTable>();
  }
  // Textures are released while the device is still alive: members are destroyed in reverse order,
  // so device_ would go before table_.
  void TearDown() override { table_->ReleaseAll(); }
  // The Direct3D object and the device are built from the same adapter description, so format
  // checks and resource creation agree on what is supported.
  void InitOn(const skv::RecordingAdapter& adapter) {
    d3d_ = skv::ComPtr<skv::RecordingDirect3D>(new skv::RecordingDirect3D({adapter}));
    device_ = skv::ComPtr<skv::RecordingDevice>(skv::RecordingDevice::Create(adapter));
    table_->Init(d3d_.Get(), device_.Get(), D3DFMT_X8R8G8B8, Reporter{nullptr, Record});
  }

  std::unique_ptr<TextureTable> table_;
  skv::ComPtr<skv::RecordingDirect3D> d3d_;
  skv::ComPtr<skv::RecordingDevice> device_;
};

TEST_F(TextureTableTest, ProbesDxtAndFallbackFormats) {
  InitOn(skv::RecordingAdapter::Default());
  EXPECT_TRUE(table_->dxtSupported);
  EXPECT_NE(table_->dxtFormat, D3DFMT_UNKNOWN);

  skv::RecordingAdapter plain = skv::RecordingAdapter::Default();
  // Besides the DXT formats this removes A1R5G5B5, which pushes the fallback on to R5G6B5.
  for (D3DFORMAT f : {D3DFMT_DXT1, D3DFMT_DXT2, D3DFMT_DXT3, D3DFMT_DXT4, D3DFMT_DXT5, D3DFMT_A1R5G5B5}) {
    plain.textureFormats.erase(f);
  }
  // A new table, so that nothing found on the first adapter can carry over to the second.
  table_ = std::make_unique<TextureTable>();
  InitOn(plain);
  EXPECT_FALSE(table_->dxtSupported);
  EXPECT_EQ(table_->dxtFormat, D3DFMT_UNKNOWN);
  EXPECT_EQ(table_->fallbackFormat, D3DFMT_R5G6B5);
}

TEST_F(TextureTableTest, ReuseSharesOneSlotPerNameAndGroup) {
  InitOn(skv::RecordingAdapter::Default());
  const auto bmp = SmallBmp();
  const TextureRef a = table_->LoadFromMemory(bmp.data(), static_cast<UINT>(bmp.size()), "rock.jpg", "Texture\\", true);
  const TextureRef b = table_->LoadFromMemory(bmp.data(), static_cast<UINT>(bmp.size()), "rock.jpg", "Texture\\", true);
  // Reuse is off here, so the image gets a slot of its own although name and folder both match.
  const TextureRef c =
      table_->LoadFromMemory(bmp.data(), static_cast<UINT>(bmp.size()), "rock.jpg", "Texture\\", false);
  // The folder is part of the key: the same file name under another folder is a different texture.
  const TextureRef d = table_->LoadFromMemory(bmp.data(), static_cast<UINT>(bmp.size()), "rock.jpg", "Other\\", true);
  EXPECT_EQ(a.index, 0);
  EXPECT_EQ(b.index, 0);
  EXPECT_EQ(c.index, 1);
  EXPECT_EQ(d.index, 2);
  EXPECT_STREQ(a.name, "rock.jpg");
  EXPECT_TRUE(table_->slots[0].loaded);
  EXPECT_TRUE(table_->slots[0].fromMemory);
  EXPECT_TRUE(gWarnings.empty());
  // What reuse would find, found before any image is at hand.
  EXPECT_EQ(table_->FindLoaded("rock.jpg", "Texture\\").index, 0);
  EXPECT_EQ(table_->FindLoaded("rock.jpg", "Other\\").index, 2);
  // An empty folder or an empty name matches none of the slots.
  EXPECT_EQ(table_->FindLoaded("rock.jpg", "").index, -1);
  EXPECT_EQ(table_->FindLoaded("", "Texture\\").index, -1);
}

TEST_F(TextureTableTest, FailedImagesWarnWithTheErrorText) {
  InitOn(skv::RecordingAdapter::Default());
  // Eight bytes that the image decoder cannot recognise as an image.
  const std::uint8_t garbage[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const TextureRef bad = table_->LoadFromMemory(garbage, sizeof garbage, "bad.jpg", "Texture\\", true);
  EXPECT_EQ(bad.index, 0);  // a failed load keeps its slot
  EXPECT_FALSE(table_->slots[0].loaded);
  ASSERT_EQ(gWarnings.size(), 1u);
  EXPECT_EQ(gWarnings[0], "Texture bad.jpg not loaded. There why some objects will be white color.");

  // Refuses each creation, so the smaller second attempt fails as well and the out-of-memory text
  // is reported.
  device_->failCreate = [](const skv::ResourceRequest&) { return D3DERR_OUTOFVIDEOMEMORY; };
  const auto bmp = SmallBmp();
  table_->LoadFromMemory(bmp.data(), static_cast<UINT>(bmp.size()), "big.jpg", "Texture\\", true);
  ASSERT_EQ(gWarnings.size(), 2u);
  EXPECT_EQ(gWarnings[1], "Not enought video memory to load big.jpg. There why some objects will be white color.");
}

TEST_F(TextureTableTest, DeferredImagesGetTheirSlotsAtOnceAndTheirTexturesOnThisThread) {
  InitOn(skv::RecordingAdapter::Default());
  const auto bmp = SmallBmp();
  const std::uint8_t garbage[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Goes past twice kDeferredInFlight, so the run does not fit within that bound at once.
  const int images = static_cast<int>(TextureTable::kDeferredInFlight) * 2 + 1;
  for (int i = 0; i < images; ++i) {
    const std::string name = "rock" + std::to_string(i) + ".jpg";
    // Image 3 cannot be decoded, to show that one bad image leaves its neighbours unharmed.
    std::vector<std::uint8_t> bytes = i == 3 ? std::vector<std::uint8_t>(garbage, garbage + 8) : bmp;
    const TextureRef ref =
        table_->LoadFromMemoryDeferred(bytes.data(), static_cast<UINT>(bytes.size()), name.c_str(), "Texture\\");
    bytes.assign(bytes.size(), 0);  // the table keeps its own copy
    EXPECT_EQ(ref.index, i);
    EXPECT_EQ(table_->FindLoaded(name.c_str(), "Texture\\").index, i);
    // The same name again shares the slot, made or not.
    EXPECT_EQ(
        table_->LoadFromMemoryDeferred(bmp.data(), static_cast<UINT>(bmp.size()), name.c_str(), "Texture\\").index, i);
  }
  // Each name was requested twice, yet the count equals the number of names.
  EXPECT_EQ(table_->count, images);
  // The textures are checked after this call, which completes the work still pending.
  table_->FinishDeferred();
  for (int i = 0; i < images; ++i) {
    EXPECT_EQ(table_->slots[i].loaded, i != 3) << i;
    EXPECT_EQ(table_->slots[i].texture != nullptr, i != 3) << i;
  }
  // One warning, though name 3 was requested twice. The second request carried a valid image, but
  // it shared the existing slot and its bytes were not used.
  ASSERT_EQ(gWarnings.size(), 1u);
  EXPECT_EQ(gWarnings[0], "Texture rock3.jpg not loaded. There why some objects will be white color.");
  // Made exactly as an immediate load makes it.
  const TextureRef now = table_->LoadFromMemory(bmp.data(), static_cast<UINT>(bmp.size()), "now.jpg", "T\\", true);
  // Compares a deferred and an immediate texture made from the same bytes.
  D3DSURFACE_DESC deferred{}, immediate{};
  ASSERT_EQ(table_->slots[0].texture->GetLevelDesc(0, &deferred), D3D_OK);
  ASSERT_EQ(table_->slots[now.index].texture->GetLevelDesc(0, &immediate), D3D_OK);
  EXPECT_EQ(deferred.Format, immediate.Format);
  EXPECT_EQ(deferred.Width, immediate.Width);
  EXPECT_EQ(table_->slots[0].texture->GetLevelCount(), table_->slots[now.index].texture->GetLevelCount());
}

// A 24-bit BMP of a colour gradient (no two neighbouring texels alike), width x height.
std::vector<std::uint8_t> GradientBmp(int width, int height) {
  // Starts from the small image for its headers, then corrects the file size, width, height and
  // pixel size.
  std::vector<std::uint8_t> f = SmallBmp();
  // Rows are padded to a multiple of four bytes: 12 pixels take 36 and need none, while 5 pixels
  // take 15 and become 16.
  const std::size_t row = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  f.resize(54 + row * static_cast<std::size_t>(height));
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put32(2, static_cast<std::uint32_t>(f.size()));
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));
  put32(34, static_cast<std::uint32_t>(row * static_cast<std::size_t>(height)));
  // Values wrap at 256 through the cast. The pixel at x 1, y 2 has 23 + 82 = 105 in its first
  // channel.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c)
        f[54 + static_cast<std::size_t>(y) * row + static_cast<std::size_t>(x) * 3 + static_cast<std::size_t>(c)] =
            static_cast<std::uint8_t>(x * 23 + y * 41 + c * 67);
  return f;
}

// The levels packed on a worker are byte for byte those an immediate load makes, DXT-compressed or
// kept in the image's own format.
TEST_F(TextureTableTest, DeferredTexturesMatchImmediateOnesLevelForLevel) {
  // An adapter without DXT, so the second round covers textures kept in the image's own format.
  skv::RecordingAdapter plain = skv::RecordingAdapter::Default();
  for (D3DFORMAT f : {D3DFMT_DXT1, D3DFMT_DXT2, D3DFMT_DXT3, D3DFMT_DXT4, D3DFMT_DXT5}) plain.textureFormats.erase(f);
  const auto bmp = GradientBmp(12, 5);
  for (const skv::RecordingAdapter& adapter : {skv::RecordingAdapter::Default(), plain}) {
    table_ = std::make_unique<TextureTable>();
    InitOn(adapter);
    // The two loads use different names. With the same name the second would find the first one's
    // slot, and the texture would be compared with itself.
    const TextureRef later =
        table_->LoadFromMemoryDeferred(bmp.data(), static_cast<UINT>(bmp.size()), "later.bmp", "T\\");
    table_->FinishDeferred();
    const TextureRef now = table_->LoadFromMemory(bmp.data(), static_cast<UINT>(bmp.size()), "now.bmp", "T\\", true);
    IDirect3DTexture8* deferred = table_->slots[later.index].texture;
    IDirect3DTexture8* immediate = table_->slots[now.index].texture;
    ASSERT_TRUE(deferred && immediate);
    ASSERT_EQ(deferred->GetLevelCount(), immediate->GetLevelCount());
    // The sizes are 12 x 5, 6 x 2, 3 x 1 and 1 x 1: each side is halved, rounded down and kept at
    // 1 or more.
    EXPECT_EQ(deferred->GetLevelCount(), 4u);  // 12 x 5 down to 1 x 1
    for (UINT level = 0; level < deferred->GetLevelCount(); ++level) {
      D3DSURFACE_DESC a{}, b{};
      deferred->GetLevelDesc(level, &a);
      immediate->GetLevelDesc(level, &b);
      EXPECT_EQ(a.Format, table_->dxtSupported ? table_->dxtFormat : D3DFMT_R8G8B8);
      EXPECT_EQ(a.Format, b.Format);
      // Comparing raw bytes also catches differences in filtering or compression that the level
      // descriptions would not show.
      EXPECT_EQ(static_cast<skv::RecordingTexture*>(deferred)->Level(level).bytes,
                static_cast<skv::RecordingTexture*>(immediate)->Level(level).bytes)
          << "level " << level;
    }
    // Releases the textures before the next round replaces the table and the device.
    table_->ReleaseAll();
  }
}

// A texture refused at its planned size still gets the reduced-size retry when its levels were
// packed ahead.
TEST_F(TextureTableTest, DeferredRefusalRetriesSmallerInTheFallbackFormat) {
  InitOn(skv::RecordingAdapter::Default());
  std::vector<skv::ResourceRequest> requests;
  // Records each request and refuses just the first, so a second one must come from the retry.
  device_->failCreate = [&](const skv::ResourceRequest& r) {
    requests.push_back(r);
    return requests.size() == 1 ? D3DERR_OUTOFVIDEOMEMORY : D3D_OK;
  };
  const auto bmp = GradientBmp(8, 8);
  const TextureRef ref = table_->LoadFromMemoryDeferred(bmp.data(), static_cast<UINT>(bmp.size()), "x.bmp", "T\\");
  table_->FinishDeferred();
  EXPECT_TRUE(table_->slots[ref.index].loaded);
  // A retry that succeeds is silent; the warning is kept for images that end up without a texture.
  EXPECT_TRUE(gWarnings.empty());
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].format, table_->dxtFormat);
  EXPECT_EQ(requests[1].format, table_->fallbackFormat);
  // The width is 256, or the table's limit if that is lower, and does not follow from the 8 x 8
  // image.
  EXPECT_EQ(requests[1].width, static_cast<UINT>(std::min(256, table_->maxTextureWidth)));
}

// The immediate counterpart of the deferred retry. The refusal here is D3DERR_INVALIDCALL, so the
// retry is not tied to running out of video memory.
TEST_F(TextureTableTest, FirstRefusalRetriesSmallerInTheFallbackFormat) {
  InitOn(skv::RecordingAdapter::Default());
  std::vector<skv::ResourceRequest> requests;
  device_->failCreate = [&](const skv::ResourceRequest& r) {
    requests.push_back(r);
    return requests.size() == 1 ? D3DERR_INVALIDCALL : D3D_OK;
  };
  const auto bmp = SmallBmp();
  const TextureRef ref = table_->LoadFromMemory(bmp.data(), static_cast<UINT>(bmp.size()), "x.bmp", "T\\", true);
  EXPECT_TRUE(table_->slots[ref.index].loaded);
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(requests[1].format, table_->fallbackFormat);
  EXPECT_EQ(requests[1].width, static_cast<UINT>(std::min(256, table_->maxTextureWidth)));
}

// Created slots are numbered in the same sequence as loaded images. A depth slot holds a bare
// surface, a render target holds a texture.
TEST_F(TextureTableTest, CreateMakesDepthAndRenderTargetSlots) {
  InitOn(skv::RecordingAdapter::Default());
  const TextureRef depth = table_->Create(512, 512, TextureTable::kDepthSurface, false);
  const TextureRef target = table_->Create(512, 512, TextureTable::kRenderTarget, false);
  EXPECT_EQ(depth.index, 0);
  EXPECT_EQ(target.index, 1);
  EXPECT_NE(table_->slots[0].depthSurface, nullptr);
  EXPECT_NE(table_->slots[1].texture, nullptr);
  // A depth request is met by any loaded depth slot at least as large.
  EXPECT_EQ(table_->Create(256, 128, TextureTable::kDepthSurface, true).index, 0);
  // A render target is reused when its size matches. The smaller request below gets a new slot,
  // although the 512 x 512 target would have room for it.
  EXPECT_EQ(table_->Create(512, 512, TextureTable::kRenderTarget, true).index, 1);
  EXPECT_EQ(table_->Create(256, 256, TextureTable::kRenderTarget, true).index, 2);
  // The depth slot's surface comes without a new reference.
  EXPECT_EQ(table_->GetSurfaceLevel(depth, 0), table_->slots[0].depthSurface);
  IDirect3DSurface8* level = table_->GetSurfaceLevel(target, 0);
  ASSERT_NE(level, nullptr);
  // Asking a texture for a level adds a reference, unlike the depth slot above, so it has to be
  // given back here.
  level->Release();
}

TEST_F(TextureTableTest, SetTextureChecksStageAndSlot) {
  InitOn(skv::RecordingAdapter::Default());
  const auto bmp = SmallBmp();
  const TextureRef ref = table_->LoadFromMemory(bmp.data(), static_cast<UINT>(bmp.size()), "a.bmp", "T\\", true);
  table_->SetTexture(1, ref);
  EXPECT_EQ(device_->State().textures[1], table_->slots[0].texture);
  TextureRef beyond = ref;
  // The table holds one slot, so index 5 lies beyond its count.
  beyond.index = 5;
  // The log length shows whether the device was called at all, which the bound texture alone would
  // not.
  const std::size_t changes = device_->TextureLog().size();
  table_->SetTexture(1, beyond);
  // Stages run from 0 to 7, so 8 is the first one out of range.
  table_->SetTexture(8, ref);
  EXPECT_EQ(device_->TextureLog().size(), changes);
  // An empty reference is not ignored like the bad index: it unbinds the stage.
  table_->SetTexture(1, TextureRef{});
  EXPECT_EQ(device_->State().textures[1], nullptr);
}

// InitOn is deliberately not called. Both ways of filling a slot return -1 and use up none.
TEST_F(TextureTableTest, WithoutDeviceNothingHappens) {
  const std::uint8_t byte = 0;
  EXPECT_EQ(table_->LoadFromMemory(&byte, 1, "a", "b", true).index, -1);
  EXPECT_EQ(table_->Create(16, 16, 1, true).index, -1);
  EXPECT_EQ(table_->count, 0);
}

// Slots outlive their resources, so an index held elsewhere still refers to the same name after a
// release.
TEST_F(TextureTableTest, ReleaseAllKeepsNamesAndCount) {
  InitOn(skv::RecordingAdapter::Default());
  const auto bmp = SmallBmp();
  table_->LoadFromMemory(bmp.data(), static_cast<UINT>(bmp.size()), "a.bmp", "T\\", true);
  table_->Create(64, 64, TextureTable::kDepthSurface, false);
  table_->ReleaseAll();
  EXPECT_EQ(table_->count, 2);
  EXPECT_STREQ(table_->slots[0].name, "a.bmp");
  EXPECT_FALSE(table_->slots[0].loaded);
  EXPECT_EQ(table_->slots[1].depthSurface, nullptr);
  // Counts what the device still has alive, which would reveal a leaked reference to either the
  // image or the depth surface.
  EXPECT_EQ(device_->LiveResources(), 0);
}

TEST_F(TextureTableTest, TargetsStepAsideForADeviceResetAndComeBackInTheirSlots) {
  InitOn(skv::RecordingAdapter::Default());
  const auto bmp = SmallBmp();
  const TextureRef image = table_->LoadFromMemory(bmp.data(), static_cast<UINT>(bmp.size()), "a.bmp", "T\\", true);
  const TextureRef depth = table_->Create(256, 64, TextureTable::kDepthSurface, false);
  const TextureRef target = table_->Create(256, 64, TextureTable::kRenderTarget, false);
  // Bound on purpose: the device holds a reference to a bound texture, so the target cannot go
  // away until the stage is cleared.
  table_->SetTexture(2, target);
  // Makes the recording device behave like Direct3D 8, where a reset fails while default-pool
  // resources exist. The refused reset below confirms that the targets do stand in the way.
  device_->refuseResetWithDefaultPoolResources = true;
  D3DPRESENT_PARAMETERS params = {};
  EXPECT_TRUE(FAILED(device_->Reset(&params)));

  table_->ReleaseDeviceTargets();
  EXPECT_EQ(device_->LiveDefaultPoolResources(), 0);
  EXPECT_EQ(device_->State().textures[2], nullptr);
  EXPECT_TRUE(table_->slots[image.index].loaded) << "managed images survive a reset";
  ASSERT_TRUE(SUCCEEDED(device_->Reset(&params)));

  // The targets return to their old slots, so references taken before the reset stay valid and the
  // count remains three.
  table_->RestoreDeviceTargets();
  EXPECT_EQ(table_->count, 3);
  EXPECT_TRUE(table_->slots[depth.index].loaded);
  EXPECT_NE(table_->slots[depth.index].depthSurface, nullptr);
  EXPECT_TRUE(table_->slots[target.index].loaded);
  EXPECT_NE(table_->slots[target.index].texture, nullptr);
  // The depth surface and the render target; the image lives in the managed pool and is not
  // counted.
  EXPECT_EQ(device_->LiveDefaultPoolResources(), 2);
  // A second restore makes nothing more.
  table_->RestoreDeviceTargets();
  EXPECT_EQ(device_->LiveDefaultPoolResources(), 2);
}

}  // namespace

}  // namespace skv
