// What the display adapters can do (full-screen modes, depth formats, multisample types) and the
// video mode chosen from the user's settings. Filled once at start-up from the Direct3D object;
// read by device creation and the configuration dialog. Fixed-capacity tables; nothing beyond a
// capacity is kept.
#pragma once
#include <cstdint>

#include "platform/d3d8.h"

namespace skv {

inline constexpr HRESULT kErrNoDirect3D = static_cast<HRESULT>(0x82000001u);
inline constexpr HRESULT kErrNoCompatibleDevice = static_cast<HRESULT>(0x82000003u);

struct DisplayModeEntry {
  UINT width = 0;
  UINT height = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;
};

// The multisample types in the order their flags are kept: NONE, 2, 3, ..., 16.
inline constexpr int kMultisampleTypeCount = 16;
D3DMULTISAMPLE_TYPE MultisampleTypeAt(int index);
// Index into the flags, or -1 for a value that is not one of the 16 types.
int MultisampleIndexOf(int type);

struct DeviceInfo {
  static constexpr UINT kMaxModes = 150;
  D3DCAPS8 caps{};
  const char* deviceTypeName = "HAL";
  UINT modeCount = 0;
  DisplayModeEntry modes[kMaxModes];
  UINT currentMode = 0;
  D3DMULTISAMPLE_TYPE multisampleType = D3DMULTISAMPLE_NONE;
  bool multisampleSupported[kMultisampleTypeCount] = {};
  D3DFORMAT depthFormat = D3DFMT_UNKNOWN;
  bool d16Supported = false;
  bool d24x8Supported = false;
  bool d24s8Supported = false;
};

struct AdapterInfo {
  D3DADAPTER_IDENTIFIER8 identifier{};
  DeviceInfo device;
};

struct VideoSelection {
  bool changed = false;
  UINT width = 0;
  UINT height = 0;
  D3DFORMAT displayFormat = D3DFMT_UNKNOWN;
  D3DFORMAT depthFormat = D3DFMT_UNKNOWN;
  D3DMULTISAMPLE_TYPE multisampleType = D3DMULTISAMPLE_NONE;
};

struct AdapterList {
  static constexpr UINT kMaxAdapters = 10;
  // Modes and formats gathered per adapter before they are checked.
  static constexpr UINT kMaxCollectedModes = 100;
  static constexpr UINT kMaxCollectedFormats = 20;

  AdapterInfo adapters[kMaxAdapters];
  UINT count = 0;
  UINT current = 0;  // always the first kept adapter
  IDirect3D8* d3d = nullptr;
  VideoSelection selection;

  DeviceInfo& CurrentDevice() { return adapters[current].device; }
  const DeviceInfo& CurrentDevice() const { return adapters[current].device; }
};

// 32 for D3DFMT_A8R8G8B8 and D3DFMT_X8R8G8B8, 16 for every other format.
int BitClassOf(D3DFORMAT format);

// Fills `list` from list.d3d: for every adapter the distinct modes of at least 640 x 400 (refresh
// rates collapse), sorted by width then height, in formats the HAL accepts full screen; the depth
// formats and multisample types those formats allow. Adapters without a usable mode are dropped.
// Returns 0, or kErrNoCompatibleDevice when no adapter is kept.
HRESULT EnumerateAdapters(AdapterList& list);

// Copies the current adapter's current mode, depth format and multisample type into the selection;
// sets its changed flag when any of them differs from before.
void RefreshVideoSelection(AdapterList& list);

// Makes the first listed mode of this size and bit class current (the current mode stays when none
// matches), takes the multisample type when the adapter supports it, and refreshes the selection.
void SelectVideoMode(AdapterList& list, int width, int height, int bitCount, int multisampleType);

}  // namespace skv
