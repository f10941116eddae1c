// RecordingDirect3D: IDirect3D8 over configurable fake adapters, and the native Direct3DCreate8.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/native/recording_device.h"

namespace skv {

namespace {

// Answers the questions an application asks of IDirect3D8 from a list of plain RecordingAdapter
// records, without touching real graphics hardware. The per-adapter queries check the ordinal,
// then look the answer up in that record's modes, format sets or caps, so changing a record
// changes what the application believes it runs on. CreateDevice logs the request, lets an
// optional hook refuse it, and otherwise builds a RecordingDevice that stays reachable through
// lastDevice_ until ForgetDevice clears it. Direct3DCreate8 is the way in: it uses the installed
// factory if there is one and otherwise creates a RecordingDirect3D itself.
D3DCAPS8 DefaultCaps() {
  // Zeroes the whole structure, so a capability bit not set below reads as unsupported.
  D3DCAPS8 c{};
  c.DeviceType = D3DDEVTYPE_HAL;
  c.Caps2 = D3DCAPS2_FULLSCREENGAMMA | D3DCAPS2_CANRENDERWINDOWED | D3DCAPS2_CANMANAGERESOURCE;
  c.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
  c.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_TLVERTEXSYSTEMMEMORY | D3DDEVCAPS_TLVERTEXVIDEOMEMORY |
              D3DDEVCAPS_TEXTUREVIDEOMEMORY | D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_HWRASTERIZATION |
              D3DDEVCAPS_PUREDEVICE | D3DDEVCAPS_DRAWPRIMITIVES2EX;
  c.PrimitiveMiscCaps = D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW | D3DPMISCCAPS_MASKZ |
                        D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_BLENDOP | D3DPMISCCAPS_TSSARGTEMP;
  c.RasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_FOGVERTEX | D3DPRASTERCAPS_FOGTABLE |
                 D3DPRASTERCAPS_MIPMAPLODBIAS | D3DPRASTERCAPS_ANISOTROPY;
  c.ZCmpCaps = c.AlphaCmpCaps = 0xff;
  c.SrcBlendCaps = c.DestBlendCaps = 0x1fff;
  c.ShadeCaps = D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_SPECULARGOURAUDRGB | D3DPSHADECAPS_ALPHAGOURAUDBLEND |
                D3DPSHADECAPS_FOGGOURAUD;
  c.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_PROJECTED |
                  D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_MIPMAP | D3DPTEXTURECAPS_MIPCUBEMAP;
  c.TextureFilterCaps = c.CubeTextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                                                  D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MIPFPOINT |
                                                  D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT |
                                                  D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MAGFANISOTROPIC;
  c.TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP |
                         D3DPTADDRESSCAPS_BORDER | D3DPTADDRESSCAPS_INDEPENDENTUV | D3DPTADDRESSCAPS_MIRRORONCE;
  c.LineCaps = D3DLINECAPS_TEXTURE | D3DLINECAPS_ZTEST | D3DLINECAPS_BLEND | D3DLINECAPS_ALPHACMP | D3DLINECAPS_FOG;
  c.MaxTextureWidth = c.MaxTextureHeight = 2048;
  c.MaxVolumeExtent = 256;
  c.MaxTextureRepeat = 8192;
  c.MaxTextureAspectRatio = 2048;
  c.MaxAnisotropy = 8;
  c.MaxVertexW = 1e10f;
  c.GuardBandLeft = c.GuardBandTop = -8192.0f;
  c.GuardBandRight = c.GuardBandBottom = 8192.0f;
  c.StencilCaps = 0xff;
  // The low word is a count rather than flags: eight sets of texture coordinates.
  c.FVFCaps = 8 | D3DFVFCAPS_PSIZE;
  c.TextureOpCaps = 0x03ffffff;
  // Eight stages can be chained, but only four different textures may be bound across them at
  // once.
  c.MaxTextureBlendStages = 8;
  c.MaxSimultaneousTextures = 4;
  c.VertexProcessingCaps = D3DVTXPCAPS_TEXGEN | D3DVTXPCAPS_MATERIALSOURCE7 | D3DVTXPCAPS_DIRECTIONALLIGHTS |
                           D3DVTXPCAPS_POSITIONALLIGHTS | D3DVTXPCAPS_LOCALVIEWER | D3DVTXPCAPS_TWEENING;
  c.MaxActiveLights = 8;
  c.MaxUserClipPlanes = 6;
  c.MaxVertexBlendMatrices = 4;
  // Zero tells the application that indexed vertex blending is unavailable, although four matrices
  // can still be blended without indices.
  c.MaxVertexBlendMatrixIndex = 0;
  c.MaxPointSize = 64.0f;
  c.MaxPrimitiveCount = 0xfffff;
  c.MaxVertexIndex = 0xfffff;
  c.MaxStreams = 16;
  c.MaxStreamStride = 255;
  c.VertexShaderVersion = D3DVS_VERSION(1, 1);
  c.MaxVertexShaderConst = kVertexShaderConstants;
  c.PixelShaderVersion = D3DPS_VERSION(1, 4);
  c.MaxPixelShaderValue = 8.0f;
  return c;
}

// The static lives inside the function so that it is constructed on first use, even if that
// happens during another file's static initialization. Returning a reference lets the setter and
// Direct3DCreate8 share the one object, which starts out empty.
std::function<IDirect3D8*(UINT)>& Factory() {
  static std::function<IDirect3D8*(UINT)> factory;
  return factory;
}

}  // namespace

// Builds 16 modes: 2 formats x 4 sizes x 2 rates. The rate varies fastest and the format slowest,
// so index 5 is 1024 x 768 at 75 Hz in X8R8G8B8 and index 13 is the same mode in R5G6B5.
// Reordering the loops would change which mode an index means.
RecordingAdapter RecordingAdapter::Default() {
  RecordingAdapter a;
  const UINT sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
  for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5})
    for (const auto& size : sizes)
      for (UINT rate : {60u, 75u}) a.modes.push_back({size[0], size[1], rate, format});
  a.caps = DefaultCaps();
  a.textureFormats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5,
                      D3DFMT_A4R4G4B4, D3DFMT_L8,       D3DFMT_A8L8,   D3DFMT_V8U8,     D3DFMT_DXT1,
                      D3DFMT_DXT2,     D3DFMT_DXT3,     D3DFMT_DXT4,   D3DFMT_DXT5};
  a.cubeTextureFormats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A4R4G4B4, D3DFMT_L8};
  a.renderTargetFormats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5};
  a.depthFormats = {D3DFMT_D16, D3DFMT_D24S8, D3DFMT_D24X8};
  // Multisampling is stored as format and type pairs, so support can differ per format; here both
  // formats get 2 and 4 samples.
  for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5})
    for (D3DMULTISAMPLE_TYPE type : {D3DMULTISAMPLE_2_SAMPLES, D3DMULTISAMPLE_4_SAMPLES})
      a.multiSampleTypes.insert({format, type});
  return a;
}

// The position of an adapter in this list is its ordinal in every other call.
RecordingDirect3D::RecordingDirect3D(std::vector<RecordingAdapter> adapterList) : adapters(std::move(adapterList)) {}

HRESULT RecordingDirect3D::RegisterSoftwareDevice(void*) { return D3D_OK; }

UINT RecordingDirect3D::GetAdapterCount() { return static_cast<UINT>(adapters.size()); }

HRESULT RecordingDirect3D::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER8* id) {
  if (adapter >= adapters.size() || !id) return D3DERR_INVALIDCALL;
  *id = {};
  // snprintf cuts an overlong name to the fixed array and still terminates it.
  std::snprintf(id->Driver, sizeof id->Driver, "%s", adapters[adapter].driver.c_str());
  std::snprintf(id->Description, sizeof id->Description, "%s", adapters[adapter].description.c_str());
  id->VendorId = 0x1234;
  // Makes adapters distinguishable by identifier: ordinal 1 reports 0x0801.
  id->DeviceId = 0x0800 + adapter;
  id->WHQLLevel = 1;
  return D3D_OK;
}

UINT RecordingDirect3D::GetAdapterModeCount(UINT adapter) {
  // An unknown ordinal has no error code here, so it reports zero modes and an enumeration loop
  // simply does not run.
  return adapter < adapters.size() ? static_cast<UINT>(adapters[adapter].modes.size()) : 0;
}

HRESULT RecordingDirect3D::EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* pMode) {
  // The ordinal must be tested before the mode index, because the last test already reads
  // adapters[adapter].
  if (adapter >= adapters.size() || !pMode || mode >= adapters[adapter].modes.size()) return D3DERR_INVALIDCALL;
  *pMode = adapters[adapter].modes[mode];
  return D3D_OK;
}

HRESULT RecordingDirect3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* pMode) {
  if (adapter >= adapters.size() || !pMode) return D3DERR_INVALIDCALL;
  // A configured failure is returned only for otherwise valid arguments, and leaves the caller's
  // structure untouched.
  if (FAILED(adapterDisplayModeResult)) return adapterDisplayModeResult;
  *pMode = adapters[adapter].desktopMode;
  return D3D_OK;
}

// The desktop format counts as a display format even when the mode list does not contain it.
bool RecordingDirect3D::HasDisplayFormat(const RecordingAdapter& a, D3DFORMAT format) const {
  if (a.desktopMode.Format == format) return true;
  return std::any_of(a.modes.begin(), a.modes.end(), [&](const D3DDISPLAYMODE& m) { return m.Format == format; });
}

HRESULT RecordingDirect3D::CheckDeviceType(UINT adapter, D3DDEVTYPE, D3DFORMAT displayFormat,
                                           D3DFORMAT backBufferFormat, BOOL) {
  if (adapter >= adapters.size()) return D3DERR_INVALIDCALL;
  if (!HasDisplayFormat(adapters[adapter], displayFormat)) return D3DERR_NOTAVAILABLE;
  // Besides an exact match, the back buffer may add alpha to a display format of the same layout.
  // X8R8G8B8 accepts A8R8G8B8, but not the other way round, and R5G6B5 accepts only itself.
  const bool matches = backBufferFormat == displayFormat ||
                       (displayFormat == D3DFMT_X8R8G8B8 && backBufferFormat == D3DFMT_A8R8G8B8) ||
                       (displayFormat == D3DFMT_X1R5G5B5 && backBufferFormat == D3DFMT_A1R5G5B5);
  return matches ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT RecordingDirect3D::CheckDeviceFormat(UINT adapter, D3DDEVTYPE, D3DFORMAT adapterFormat, DWORD usage,
                                             D3DRESOURCETYPE type, D3DFORMAT checkFormat) {
  if (adapter >= adapters.size()) return D3DERR_INVALIDCALL;
  const RecordingAdapter& a = adapters[adapter];
  if (!HasDisplayFormat(a, adapterFormat)) return D3DERR_NOTAVAILABLE;
  // Usage outranks resource type, so a cube texture requested as a render target is looked up in
  // renderTargetFormats, not in cubeTextureFormats. A plain request falls through to
  // textureFormats.
  const std::set<D3DFORMAT>* formats = &a.textureFormats;
  if (usage & D3DUSAGE_DEPTHSTENCIL)
    formats = &a.depthFormats;
  else if (usage & D3DUSAGE_RENDERTARGET)
    formats = &a.renderTargetFormats;
  else if (type == D3DRTYPE_CUBETEXTURE)
    formats = &a.cubeTextureFormats;
  return formats->count(checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT RecordingDirect3D::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE, D3DFORMAT surfaceFormat, BOOL,
                                                      D3DMULTISAMPLE_TYPE type) {
  if (adapter >= adapters.size()) return D3DERR_INVALIDCALL;
  // No multisampling is accepted for whatever format is passed, without consulting the set.
  if (type == D3DMULTISAMPLE_NONE) return D3D_OK;
  return adapters[adapter].multiSampleTypes.count({surfaceFormat, type}) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT RecordingDirect3D::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE, D3DFORMAT, D3DFORMAT renderTargetFormat,
                                                  D3DFORMAT depthFormat) {
  if (adapter >= adapters.size()) return D3DERR_INVALIDCALL;
  const RecordingAdapter& a = adapters[adapter];
  if (!a.depthFormats.count(depthFormat)) return D3DERR_NOTAVAILABLE;
  // depthMismatches lists exceptions: a supported depth format goes with every render target
  // format unless that pair is present.
  return a.depthMismatches.count({renderTargetFormat, depthFormat}) ? D3DERR_NOTAVAILABLE : D3D_OK;
}

HRESULT RecordingDirect3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* pCaps) {
  if (adapter >= adapters.size() || !pCaps) return D3DERR_INVALIDCALL;
  *pCaps = adapters[adapter].caps;
  // These two fields depend on the call, so they overwrite whatever the stored caps contain.
  pCaps->DeviceType = type;
  pCaps->AdapterOrdinal = adapter;
  return D3D_OK;
}

HMONITOR RecordingDirect3D::GetAdapterMonitor(UINT adapter) {
  return adapter < adapters.size() ? adapters[adapter].monitor : nullptr;
}

HRESULT RecordingDirect3D::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behavior,
                                        D3DPRESENT_PARAMETERS* params, IDirect3DDevice8** ppDevice) {
  if (!ppDevice) return D3DERR_INVALIDCALL;
  *ppDevice = nullptr;
  // The output pointer has already been cleared, so the caller sees null on this and later
  // failures.
  if (adapter >= adapters.size() || !params) return D3DERR_INVALIDCALL;
  const CreateDeviceCall call{adapter, type, focusWindow, behavior, *params};
  // Logged before the hook runs, so refused attempts are recorded too; calls rejected by the
  // argument checks above are not.
  createDeviceLog_.push_back(call);
  if (failCreateDevice) {
    // Only a failure code stops creation; a success code from the hook carries on to the normal
    // path.
    const HRESULT hr = failCreateDevice(call);
    if (FAILED(hr)) return hr;
  }
  RecordingDevice* device = new RecordingDevice(this, adapters[adapter], call);
  *params = device->PresentParameters();  // Direct3D fills in the sizes and formats it chose
  // Kept without taking a reference, so it must be cleared through ForgetDevice before the device
  // goes away.
  lastDevice_ = device;
  *ppDevice = device;
  return D3D_OK;
}

// The comparison matters when several devices were created: forgetting an older one must not drop
// the pointer to the newest.
void RecordingDirect3D::ForgetDevice(RecordingDevice* device) {
  if (lastDevice_ == device) lastDevice_ = nullptr;
}

// Passing an empty function removes the factory and restores the built-in behaviour.
void SetDirect3DCreate8Factory(std::function<IDirect3D8*(UINT)> factory) { Factory() = std::move(factory); }

}  // namespace skv

IDirect3D8* Direct3DCreate8(UINT sdkVersion) {
  // The factory receives the SDK version unchecked; the version test below applies only to the
  // built-in path.
  if (skv::Factory()) return skv::Factory()(sdkVersion);
  if (sdkVersion != D3D_SDK_VERSION) return nullptr;
  return new skv::RecordingDirect3D();
}
