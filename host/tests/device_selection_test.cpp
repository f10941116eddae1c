/*
 * Lists recorded adapters and checks which modes, depth format and sample types the list keeps and
 * which mode ends up selected. A fixture test describes its adapters, calls Enumerate, which puts
 * a new Direct3D object into the fixture's list and runs EnumerateAdapters, and then reads the
 * list or moves the selection with SelectVideoMode. The listing has to come first, since a
 * selection picks from what it found. A size or sample type that can't be met leaves the earlier
 * choice in place.
 */
#include "host/device_selection.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/native/recording_device.h"

namespace skv {

namespace {

using skv::RecordingAdapter;
using skv::RecordingDirect3D;

// Keeps the default adapter's other properties and replaces its modes, so a test's mode list is
// entirely its own.
RecordingAdapter AdapterWithModes(std::initializer_list<D3DDISPLAYMODE> modes) {
  RecordingAdapter a = RecordingAdapter::Default();
  a.modes = modes;
  return a;
}

// Enumerates over a fake Direct3D object with these adapters; the list keeps no reference.
class DeviceSelectionTest : public ::testing::Test {
 protected:
  // Overwrites d3d_ without releasing the object before it, so a test that lists twice releases
  // the first one itself; TearDown releases only the last.
  HRESULT Enumerate(std::vector<RecordingAdapter> adapters) {
    d3d_ = new RecordingDirect3D(std::move(adapters));
    list_->d3d = d3d_;
    return EnumerateAdapters(*list_);
  }
  void TearDown() override {
    if (d3d_) d3d_->Release();
  }
  std::unique_ptr<AdapterList> list_ = std::make_unique<AdapterList>();
  RecordingDirect3D* d3d_ = nullptr;
};

// Eight modes become four: the two small ones are dropped, and 1024 x 768 and 800 x 600, each
// listed at two rates, count once. At equal width the height decides, so 640 x 400 comes before
// 640 x 480.
TEST_F(DeviceSelectionTest, DistinctModesSortedBySizeWithRefreshRatesCollapsed) {
  ASSERT_EQ(Enumerate({AdapterWithModes({{1024, 768, 60, D3DFMT_X8R8G8B8},
                                         {640, 480, 60, D3DFMT_X8R8G8B8},
                                         {1024, 768, 75, D3DFMT_X8R8G8B8},
                                         {320, 240, 60, D3DFMT_X8R8G8B8},  // too small
                                         {800, 360, 60, D3DFMT_X8R8G8B8},  // too low
                                         {640, 400, 60, D3DFMT_R5G6B5},
                                         {800, 600, 85, D3DFMT_R5G6B5},
                                         {800, 600, 60, D3DFMT_R5G6B5}})}),
            0);
  const DeviceInfo& info = list_->CurrentDevice();
  const DisplayModeEntry expected[] = {
      {640, 400, D3DFMT_R5G6B5}, {640, 480, D3DFMT_X8R8G8B8}, {800, 600, D3DFMT_R5G6B5}, {1024, 768, D3DFMT_X8R8G8B8}};
  ASSERT_EQ(info.modeCount, 4u);
  for (UINT i = 0; i < info.modeCount; ++i) {
    EXPECT_EQ(info.modes[i].width, expected[i].width) << i;
    EXPECT_EQ(info.modes[i].height, expected[i].height) << i;
    EXPECT_EQ(info.modes[i].format, expected[i].format) << i;
  }
  // The smallest mode, at index 0, is current until something else is selected, and this first
  // choice counts as a change.
  EXPECT_EQ(info.currentMode, 0u);
  EXPECT_STREQ(info.deviceTypeName, "HAL");
  EXPECT_EQ(list_->selection.width, 640u);
  EXPECT_EQ(list_->selection.height, 400u);
  EXPECT_TRUE(list_->selection.changed);
}

TEST_F(DeviceSelectionTest, DepthFormatPrefersD24S8ThenD24X8ThenD16) {
  struct Case {
    std::set<D3DFORMAT> depth;
    D3DFORMAT chosen;
  };
  // With an empty set D16 is still chosen, so that value alone does not show that the adapter
  // reported it.
  const Case cases[] = {
      {{D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D24S8}, D3DFMT_D24S8},
      {{D3DFMT_D16, D3DFMT_D24X8}, D3DFMT_D24X8},
      {{D3DFMT_D16}, D3DFMT_D16},
      {{}, D3DFMT_D16},
  };
  for (const Case& c : cases) {
    RecordingAdapter a = RecordingAdapter::Default();
    a.depthFormats = c.depth;
    if (d3d_) d3d_->Release();
    ASSERT_EQ(Enumerate({a}), 0);
    EXPECT_EQ(list_->CurrentDevice().depthFormat, c.chosen);
    EXPECT_EQ(list_->selection.depthFormat, c.chosen);
  }
}

TEST_F(DeviceSelectionTest, NoQualifyingAdapterIsAnError) {
  EXPECT_EQ(Enumerate({AdapterWithModes({{320, 240, 60, D3DFMT_X8R8G8B8}})}), kErrNoCompatibleDevice);
  EXPECT_EQ(list_->count, 0u);
  d3d_->Release();
  EXPECT_EQ(Enumerate({}), kErrNoCompatibleDevice);
}

TEST_F(DeviceSelectionTest, AdaptersWithoutModesAreDroppedAndTheFirstKeptIsCurrent) {
  // 512 x 384 is below the accepted size, so this adapter ends up without modes and the second
  // moves up to index 0.
  RecordingAdapter empty = AdapterWithModes({{512, 384, 60, D3DFMT_X8R8G8B8}});
  RecordingAdapter good = AdapterWithModes({{800, 600, 60, D3DFMT_X8R8G8B8}});
  good.description = "second";
  ASSERT_EQ(Enumerate({empty, good}), 0);
  EXPECT_EQ(list_->count, 1u);
  EXPECT_STREQ(list_->adapters[0].identifier.Description, "second");
  EXPECT_EQ(list_->selection.width, 800u);
}

TEST_F(DeviceSelectionTest, SavedModeOnlyListedInAnotherBitClassKeepsTheSmallest) {
  // 1024 x 768 exists only in 16 bits; the saved 32-bit choice leaves the first, smallest mode.
  ASSERT_EQ(Enumerate({AdapterWithModes(
                {{640, 480, 60, D3DFMT_X8R8G8B8}, {1024, 768, 60, D3DFMT_R5G6B5}, {800, 600, 60, D3DFMT_X8R8G8B8}})}),
            0);
  SelectVideoMode(*list_, 1024, 768, 32, 0);
  EXPECT_EQ(list_->selection.width, 640u);
  EXPECT_EQ(list_->selection.height, 480u);
  EXPECT_EQ(BitClassOf(list_->selection.displayFormat), 32);

  SelectVideoMode(*list_, 1024, 768, 16, 0);
  EXPECT_EQ(list_->selection.width, 1024u);
  EXPECT_EQ(list_->selection.displayFormat, D3DFMT_R5G6B5);
  // A later miss keeps the mode chosen before.
  SelectVideoMode(*list_, 1600, 1200, 32, 0);
  EXPECT_EQ(list_->selection.width, 1024u);
}

TEST_F(DeviceSelectionTest, UnsupportedMultisampleTypeKeepsTheCurrentOne) {
  RecordingAdapter a = RecordingAdapter::Default();
  a.multiSampleTypes = {{D3DFMT_X8R8G8B8, D3DMULTISAMPLE_2_SAMPLES}};
  ASSERT_EQ(Enumerate({a}), 0);
  const DeviceInfo& info = list_->CurrentDevice();
  EXPECT_TRUE(info.multisampleSupported[MultisampleIndexOf(0)]);
  EXPECT_TRUE(info.multisampleSupported[MultisampleIndexOf(2)]);
  EXPECT_FALSE(info.multisampleSupported[MultisampleIndexOf(4)]);

  // The two parts of the request are handled apart: four samples are refused and the type stays at
  // none, yet the size moves to 800 x 600.
  SelectVideoMode(*list_, 800, 600, 32, 4);
  EXPECT_EQ(list_->selection.multisampleType, D3DMULTISAMPLE_NONE);
  EXPECT_EQ(list_->selection.width, 800u);
  SelectVideoMode(*list_, 800, 600, 32, 2);
  EXPECT_EQ(list_->selection.multisampleType, D3DMULTISAMPLE_2_SAMPLES);
  // Direct3D 8 has no multisample type for any of these counts: its types run from 2 to 16
  // samples, with 0 here meaning none. The two samples chosen before stay.
  for (int bad : {1, 17, -1}) {
    SelectVideoMode(*list_, 800, 600, 32, bad);
    EXPECT_EQ(list_->selection.multisampleType, D3DMULTISAMPLE_2_SAMPLES) << bad;
  }
}

TEST_F(DeviceSelectionTest, ChangedFlagOnlyWhenTheSelectionMoves) {
  ASSERT_EQ(Enumerate({RecordingAdapter::Default()}), 0);
  // The listing has set the flag, so it is cleared first; refreshing an unmoved selection must
  // then leave it clear.
  list_->selection.changed = false;
  RefreshVideoSelection(*list_);
  EXPECT_FALSE(list_->selection.changed);
  SelectVideoMode(*list_, 1024, 768, 32, 0);
  EXPECT_TRUE(list_->selection.changed);
}

TEST_F(DeviceSelectionTest, CapacitiesAreNeverOverrun) {
  // 300 distinct 32-bit sizes: only the first 100 collected are kept (and all are listed).
  RecordingAdapter big = AdapterWithModes({});
  for (UINT i = 0; i < 300; ++i) big.modes.push_back({640 + i, 480, 60, D3DFMT_X8R8G8B8});
  // 12 adapters: only 10 are kept.
  ASSERT_EQ(Enumerate(std::vector<RecordingAdapter>(12, big)), 0);
  EXPECT_EQ(list_->count, AdapterList::kMaxAdapters);
  EXPECT_EQ(list_->CurrentDevice().modeCount, AdapterList::kMaxCollectedModes);
  // The widths offered run from 640 to 939, and the last entry kept is the hundredth collected,
  // 640 + 99 = 739.
  EXPECT_EQ(list_->CurrentDevice().modes[99].width, 640u + 99);
}

TEST_F(DeviceSelectionTest, FormatsBeyondTheCollectedCapacityAreLeftOut) {
  RecordingAdapter many = AdapterWithModes({});
  // 25 formats, one mode each; only the first 20 formats are checked, so 20 modes are listed.
  const D3DFORMAT formats[] = {
      D3DFMT_R8G8B8,   D3DFMT_A8R8G8B8,    D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,    D3DFMT_X1R5G5B5,
      D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4,    D3DFMT_R3G3B2,   D3DFMT_A8,        D3DFMT_A8R3G3B2,
      D3DFMT_X4R4G4B4, D3DFMT_A2B10G10R10, D3DFMT_G16R16,   D3DFMT_A8P8,      D3DFMT_P8,
      D3DFMT_L8,       D3DFMT_A8L8,        D3DFMT_A4L4,     D3DFMT_V8U8,      D3DFMT_L6V5U5,
      D3DFMT_X8L8V8U8, D3DFMT_Q8W8V8U8,    D3DFMT_V16U16,   D3DFMT_W11V11U10, D3DFMT_A2W10V10U10};
  UINT width = 640;
  // A different width for each format keeps the modes distinct, so none is merged as a duplicate.
  // The 25 modes stay well below the limit of 100, so the count of 20 comes from the format limit.
  for (D3DFORMAT f : formats) many.modes.push_back({width++, 480, 60, f});
  ASSERT_EQ(Enumerate({many}), 0);
  EXPECT_EQ(list_->CurrentDevice().modeCount, AdapterList::kMaxCollectedFormats);
}

// The class isn't the true depth: 24-bit R8G8B8 counts as 16, so a saved choice of 32 bits doesn't
// match it.
TEST(BitClassTest, ThirtyTwoOnlyForTheEightBitChannelFormats) {
  EXPECT_EQ(BitClassOf(D3DFMT_A8R8G8B8), 32);
  EXPECT_EQ(BitClassOf(D3DFMT_X8R8G8B8), 32);
  EXPECT_EQ(BitClassOf(D3DFMT_R8G8B8), 16);
  EXPECT_EQ(BitClassOf(D3DFMT_R5G6B5), 16);
  EXPECT_EQ(BitClassOf(D3DFMT_X1R5G5B5), 16);
}

}  // namespace

}  // namespace skv
