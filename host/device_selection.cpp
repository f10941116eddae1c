/*
 * Builds the table of usable display modes and tracks which one is chosen. EnumerateAdapters
 * gathers an adapter's distinct modes in a scratch table, tests each gathered format, and copies
 * the modes whose format passed into the adapter's record. SelectVideoMode later moves the current
 * device's mode and multisample type, and RefreshVideoSelection mirrors them into list.selection.
 * Enumeration has to come first, because currentMode is an index into the table it fills; on an
 * empty list the other two return at once.
 */
#include "host/device_selection.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace skv {

namespace {

// Must stay in the order of depthFlags in CheckFormat, which pairs the two arrays by index.
constexpr D3DFORMAT kDepthFormats[] = {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D24S8};

bool SameMode(const DisplayModeEntry& a, const DisplayModeEntry& b) {
  return a.width == b.width && a.height == b.height && a.format == b.format;
}

struct CollectedModes {
  DisplayModeEntry modes[AdapterList::kMaxCollectedModes];
  UINT modeCount = 0;
  D3DFORMAT formats[AdapterList::kMaxCollectedFormats];
  UINT formatCount = 0;
};

void CollectModes(IDirect3D8* d3d, UINT adapter, CollectedModes& c) {
  const UINT available = d3d->GetAdapterModeCount(adapter);
  for (UINT m = 0; m < available; ++m) {
    D3DDISPLAYMODE mode{};
    if (FAILED(d3d->EnumAdapterModes(adapter, m, &mode))) continue;
    if (mode.Width < 640 || mode.Height < 400) continue;
    const DisplayModeEntry entry{mode.Width, mode.Height, mode.Format};
    // The refresh rate is left out of the comparison, so 800 x 600 at 60 Hz and at 75 Hz in one
    // format become a single entry.
    if (std::any_of(c.modes, c.modes + c.modeCount, [&](const DisplayModeEntry& e) { return SameMode(e, entry); }))
      continue;
    if (c.modeCount == AdapterList::kMaxCollectedModes) continue;
    c.modes[c.modeCount++] = entry;
    const bool knownFormat = std::find(c.formats, c.formats + c.formatCount, mode.Format) != c.formats + c.formatCount;
    // When the format table is full the mode is still kept, but EnumerateAdapters won't find its
    // format there and drops the mode.
    if (!knownFormat && c.formatCount < AdapterList::kMaxCollectedFormats) c.formats[c.formatCount++] = mode.Format;
  }
  // Equal sizes keep their enumeration order (the order among formats is otherwise left open).
  std::stable_sort(c.modes, c.modes + c.modeCount, [](const DisplayModeEntry& a, const DisplayModeEntry& b) {
    return a.width != b.width ? a.width < b.width : a.height < b.height;
  });
}

// Flags are set and never cleared here, so over several calls they become the union for the
// adapter's accepted formats. A true flag therefore means that at least one format allows it, not
// that each does.
void CheckFormat(IDirect3D8* d3d, UINT adapter, D3DFORMAT format, DeviceInfo& info) {
  bool* depthFlags[] = {&info.d16Supported, &info.d24x8Supported, &info.d24s8Supported};
  for (int i = 0; i < 3; ++i) {
    const D3DFORMAT depth = kDepthFormats[i];
    if (SUCCEEDED(
            d3d->CheckDeviceFormat(adapter, D3DDEVTYPE_HAL, format, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, depth)) &&
        SUCCEEDED(d3d->CheckDepthStencilMatch(adapter, D3DDEVTYPE_HAL, format, format, depth))) {
      *depthFlags[i] = true;
    }
  }
  for (int i = 0; i < kMultisampleTypeCount; ++i) {
    if (SUCCEEDED(d3d->CheckDeviceMultiSampleType(adapter, D3DDEVTYPE_HAL, format, FALSE, MultisampleTypeAt(i))))
      info.multisampleSupported[i] = true;
  }
}

}  // namespace

D3DMULTISAMPLE_TYPE MultisampleTypeAt(int index) {
  // The value 1 is skipped: index 0 gives 0, index 1 gives 2 and index 15 gives 16.
  // MultisampleIndexOf is the inverse and must change with it.
  return static_cast<D3DMULTISAMPLE_TYPE>(index == 0 ? 0 : index + 1);
}

int MultisampleIndexOf(int type) {
  if (type == 0) return 0;
  if (type >= 2 && type <= 16) return type - 1;
  return -1;
}

int BitClassOf(D3DFORMAT format) { return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 ? 32 : 16; }

HRESULT EnumerateAdapters(AdapterList& list) {
  list.count = 0;
  IDirect3D8* d3d = list.d3d;
  const UINT adapterCount = d3d ? d3d->GetAdapterCount() : 0;
  for (UINT adapter = 0; adapter < adapterCount && list.count < AdapterList::kMaxAdapters; ++adapter) {
    // The record is filled in place, but count moves on only once a usable mode was stored, so the
    // next adapter overwrites a rejected one.
    AdapterInfo& record = list.adapters[list.count];
    record = AdapterInfo{};
    d3d->GetAdapterIdentifier(adapter, 0, &record.identifier);

    auto collected = std::make_unique<CollectedModes>();
    CollectModes(d3d, adapter, *collected);

    DeviceInfo& info = record.device;
    d3d->GetDeviceCaps(adapter, D3DDEVTYPE_HAL, &info.caps);
    bool usable[AdapterList::kMaxCollectedFormats] = {};
    for (UINT f = 0; f < collected->formatCount; ++f) {
      const D3DFORMAT format = collected->formats[f];
      if (FAILED(d3d->CheckDeviceType(adapter, D3DDEVTYPE_HAL, format, format, FALSE))) continue;
      usable[f] = true;
      CheckFormat(d3d, adapter, format, info);
    }
    for (UINT m = 0; m < collected->modeCount && info.modeCount < DeviceInfo::kMaxModes; ++m) {
      const DisplayModeEntry& mode = collected->modes[m];
      const D3DFORMAT* at = std::find(collected->formats, collected->formats + collected->formatCount, mode.format);
      // Both tests are needed in this order: a format that was not found yields the end pointer,
      // whose index must not be used on usable.
      if (at != collected->formats + collected->formatCount && usable[at - collected->formats])
        info.modes[info.modeCount++] = mode;
    }
    if (info.modeCount > 0) ++list.count;
  }
  if (list.count == 0) return kErrNoCompatibleDevice;

  list.current = 0;
  DeviceInfo& current = list.CurrentDevice();
  current.currentMode = 0;
  current.multisampleType = D3DMULTISAMPLE_NONE;
  // Prefers 24-bit depth with stencil, then 24-bit without; D16 is the last resort and is taken
  // without consulting its own flag.
  current.depthFormat = current.d24s8Supported ? D3DFMT_D24S8 : current.d24x8Supported ? D3DFMT_D24X8 : D3DFMT_D16;
  RefreshVideoSelection(list);
  return 0;
}

void RefreshVideoSelection(AdapterList& list) {
  if (list.count == 0) return;
  const DeviceInfo& info = list.CurrentDevice();
  const DisplayModeEntry& mode = info.modes[info.currentMode];
  VideoSelection& s = list.selection;
  // The comparison has to run before the copies below. A refresh that finds no difference leaves
  // an earlier true in place, so changed stays set until other code clears it.
  if (s.width != mode.width || s.height != mode.height || s.displayFormat != mode.format ||
      s.depthFormat != info.depthFormat || s.multisampleType != info.multisampleType) {
    s.changed = true;
  }
  s.width = mode.width;
  s.height = mode.height;
  s.displayFormat = mode.format;
  s.depthFormat = info.depthFormat;
  s.multisampleType = info.multisampleType;
}

void SelectVideoMode(AdapterList& list, int width, int height, int bitCount, int multisampleType) {
  if (list.count == 0) return;
  DeviceInfo& info = list.CurrentDevice();
  const int index = MultisampleIndexOf(multisampleType);
  // The index is tested first because an unknown type such as 1 gives -1. An unknown or
  // unsupported type leaves the previous one in force.
  if (index >= 0 && info.multisampleSupported[index]) info.multisampleType = MultisampleTypeAt(index);
  for (UINT m = 0; m < info.modeCount; ++m) {
    const DisplayModeEntry& mode = info.modes[m];
    // If both 32-bit formats exist at this size, the one enumerated first wins, since the sort is
    // stable.
    if (static_cast<int>(mode.width) == width && static_cast<int>(mode.height) == height &&
        BitClassOf(mode.format) == bitCount) {
      info.currentMode = m;
      break;
    }
  }
  RefreshVideoSelection(list);
}

}  // namespace skv
