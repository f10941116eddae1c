/*
 * Presents OpenGL as a Direct3D 8 object with a single hardware adapter. Callers query modes,
 * formats and capabilities first and then create a device, which receives this object and the same
 * surface host. The format answers come from shared format tables plus one flag for compressed
 * textures, read at construction. The host supplies the drawable size behind the current display
 * mode and takes the log lines for refused calls.
 */
#include "platform/gl/gl_adapter.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/gl/gl_device.h"

namespace skv::gl {

namespace {

constexpr UINT kModeSizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};

bool IsAdapterValid(UINT adapter) { return adapter == D3DADAPTER_DEFAULT; }

}  // namespace

// Starts from an all-zero structure, so a capability not named here is reported as absent. Callers
// choose their code paths by these values, so a flag must be added or removed together with the
// device's support for it.
D3DCAPS8 GlCaps() {
  D3DCAPS8 c{};
  c.DeviceType = D3DDEVTYPE_HAL;
  c.Caps2 = D3DCAPS2_FULLSCREENGAMMA | D3DCAPS2_CANRENDERWINDOWED;
  c.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
  c.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_TLVERTEXSYSTEMMEMORY | D3DDEVCAPS_TLVERTEXVIDEOMEMORY |
              D3DDEVCAPS_TEXTUREVIDEOMEMORY | D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_HWRASTERIZATION |
              D3DDEVCAPS_DRAWPRIMITIVES2EX;
  c.PrimitiveMiscCaps = D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW | D3DPMISCCAPS_MASKZ |
                        D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_BLENDOP | D3DPMISCCAPS_TSSARGTEMP;
  c.RasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_MIPMAPLODBIAS | D3DPRASTERCAPS_ZBIAS;
  c.ZCmpCaps = c.AlphaCmpCaps = 0xff;
  c.SrcBlendCaps = c.DestBlendCaps = 0x1fff;
  c.ShadeCaps = D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_SPECULARGOURAUDRGB | D3DPSHADECAPS_ALPHAGOURAUDBLEND;
  // Volume textures are not listed, which matches the refusal in CheckDeviceFormat. The
  // power-of-two flag is a restriction in Direct3D, so leaving it out announces that other sizes
  // are accepted.
  c.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_CUBEMAP |
                  D3DPTEXTURECAPS_MIPMAP | D3DPTEXTURECAPS_MIPCUBEMAP;
  c.TextureFilterCaps = c.CubeTextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                                                  D3DPTFILTERCAPS_MIPFPOINT | D3DPTFILTERCAPS_MIPFLINEAR |
                                                  D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
  c.TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP |
                         D3DPTADDRESSCAPS_BORDER | D3DPTADDRESSCAPS_INDEPENDENTUV;
  c.MaxTextureWidth = c.MaxTextureHeight = 4096;
  c.MaxTextureRepeat = 8192;
  c.MaxTextureAspectRatio = 4096;
  c.MaxAnisotropy = 1;
  c.MaxVertexW = 1e10f;
  c.GuardBandLeft = c.GuardBandTop = -8192.0f;
  c.GuardBandRight = c.GuardBandBottom = 8192.0f;
  c.FVFCaps = 8;
  // Clears three operations from the mask; a stage operation whose bit is missing here is
  // announced as unsupported.
  c.TextureOpCaps =
      0x03ffffff & ~(D3DTEXOPCAPS_BUMPENVMAP | D3DTEXOPCAPS_BUMPENVMAPLUMINANCE | D3DTEXOPCAPS_PREMODULATE);
  // These limits use the same constants as the GL code, so the announced counts follow when a
  // constant changes.
  c.MaxTextureBlendStages = kStages;
  c.MaxSimultaneousTextures = kStages;
  c.VertexProcessingCaps = D3DVTXPCAPS_MATERIALSOURCE7 | D3DVTXPCAPS_DIRECTIONALLIGHTS | D3DVTXPCAPS_POSITIONALLIGHTS |
                           D3DVTXPCAPS_LOCALVIEWER;
  c.MaxActiveLights = kMaxLights;
  c.MaxPrimitiveCount = 0xfffff;
  c.MaxVertexIndex = 0xfffff;
  c.MaxStreams = kStreams;
  c.MaxStreamStride = 255;
  c.VertexShaderVersion = D3DVS_VERSION(1, 1);
  c.MaxVertexShaderConst = kVertexConstants;
  c.PixelShaderVersion = D3DPS_VERSION(1, 4);
  c.MaxPixelShaderValue = 8.0f;
  return c;
}

GlDirect3D::GlDirect3D(GlSurfaceHost* host) : host_(host), s3tc_(HasS3tc()) {}

// A format without a table entry is unavailable; a compressed one also needs the S3TC support
// found at construction.
bool GlDirect3D::TextureFormatAvailable(D3DFORMAT format) const {
  const GlFormat* gl = TextureFormat(format);
  return gl && (!gl->compressed || s3tc_);
}

// Falls back to 640 or 480 separately for each dimension the host reports as zero or negative, so
// a mode never has an empty size. The refresh rate is a fixed 60, not a measured one.
D3DDISPLAYMODE GlDirect3D::CurrentMode() const {
  int width = 0, height = 0;
  host_->DrawableSize(&width, &height);
  return {static_cast<UINT>(width > 0 ? width : 640), static_cast<UINT>(height > 0 ? height : 480), 60,
          D3DFMT_X8R8G8B8};
}

// Logs the name of the refused feature and returns the error, so that a caller can refuse in a
// single return statement.
HRESULT GlDirect3D::Refuse(const char* what) {
  host_->Log((std::string("d3d8-gl: unsupported: ") + what).c_str());
  return D3DERR_INVALIDCALL;
}

HRESULT GlDirect3D::RegisterSoftwareDevice(void*) { return Refuse("RegisterSoftwareDevice"); }

UINT GlDirect3D::GetAdapterCount() { return 1; }

HRESULT GlDirect3D::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER8* id) {
  if (!IsAdapterValid(adapter) || !id) return D3DERR_INVALIDCALL;
  *id = {};
  std::snprintf(id->Driver, sizeof id->Driver, "%s", "skarnvale-gl");
  // glGetString returns null when no context is current; the description then says unknown instead
  // of passing null to %s.
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  std::snprintf(id->Description, sizeof id->Description, "OpenGL: %s", renderer ? renderer : "unknown");
  id->WHQLLevel = 1;
  return D3D_OK;
}

UINT GlDirect3D::GetAdapterModeCount(UINT adapter) {
  // Four fixed sizes plus the current one make 5, so valid mode indices run from 0 to 4. An
  // unknown adapter has 0 modes, not an error.
  return IsAdapterValid(adapter) ? static_cast<UINT>(std::size(kModeSizes)) + 1 : 0;
}

// The usual sizes, then the window system's own.
HRESULT GlDirect3D::EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out) {
  if (!IsAdapterValid(adapter) || !out || mode >= GetAdapterModeCount(adapter)) return D3DERR_INVALIDCALL;
  // Indices 0 to 3 come from the table; index 4 is the current mode, which may repeat one of the
  // table sizes.
  if (mode < std::size(kModeSizes))
    *out = {kModeSizes[mode][0], kModeSizes[mode][1], 60, D3DFMT_X8R8G8B8};
  else
    *out = CurrentMode();
  return D3D_OK;
}

HRESULT GlDirect3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) {
  if (!IsAdapterValid(adapter) || !out) return D3DERR_INVALIDCALL;
  *out = CurrentMode();
  return D3D_OK;
}

HRESULT GlDirect3D::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT, D3DFORMAT backBuffer, BOOL) {
  if (!IsAdapterValid(adapter) || type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
  // Only the back buffer format decides; the display format and the windowed flag are ignored.
  return IsBackBufferFormat(backBuffer) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT GlDirect3D::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT, DWORD usage, D3DRESOURCETYPE resource,
                                      D3DFORMAT format) {
  if (!IsAdapterValid(adapter) || type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
  // Usage is tested before the resource type, so a depth or render target request is judged by its
  // own format list even for a texture. If both flags are set, depth wins.
  if (usage & D3DUSAGE_DEPTHSTENCIL) return IsDepthFormat(format) ? D3D_OK : D3DERR_NOTAVAILABLE;
  if (usage & D3DUSAGE_RENDERTARGET) return IsColorTargetFormat(format) ? D3D_OK : D3DERR_NOTAVAILABLE;
  if (resource == D3DRTYPE_SURFACE && IsDepthFormat(format)) return D3D_OK;
  // Must come before the texture test, which looks only at the format and would accept a volume
  // texture in an ordinary one.
  if (resource == D3DRTYPE_VOLUMETEXTURE) return D3DERR_NOTAVAILABLE;
  return TextureFormatAvailable(format) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT GlDirect3D::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE, D3DFORMAT, BOOL, D3DMULTISAMPLE_TYPE type) {
  if (!IsAdapterValid(adapter)) return D3DERR_INVALIDCALL;
  return type == D3DMULTISAMPLE_NONE ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT GlDirect3D::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE, D3DFORMAT, D3DFORMAT target, D3DFORMAT depth) {
  if (!IsAdapterValid(adapter)) return D3DERR_INVALIDCALL;
  // The two formats are checked independently: any supported colour target pairs with any
  // supported depth format.
  return IsColorTargetFormat(target) && IsDepthFormat(depth) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT GlDirect3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) {
  if (!IsAdapterValid(adapter) || !caps) return D3DERR_INVALIDCALL;
  if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
  *caps = GlCaps();
  return D3D_OK;
}

HMONITOR GlDirect3D::GetAdapterMonitor(UINT) { return nullptr; }

HRESULT GlDirect3D::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus, DWORD behaviour,
                                 D3DPRESENT_PARAMETERS* params, IDirect3DDevice8** out) {
  // Both pointers are checked before anything is written. From here on *out is null on every
  // failure, so the caller never sees a stale device.
  if (!out || !params) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (!IsAdapterValid(adapter) || type != D3DDEVTYPE_HAL) return Refuse("CreateDevice other than the HAL of adapter 0");
  auto* device = new GlDevice(this, host_, focus, behaviour);
  // On success the caller's parameters are overwritten with those the device settled on, so they
  // may differ from the request. On failure they are not copied back and the half-built device is
  // given up through Release, as a reference-counted object.
  const HRESULT hr = device->Initialise(*params);
  if (FAILED(hr)) {
    device->Release();
    return hr;
  }
  *params = device->PresentParameters();
  *out = device;
  return D3D_OK;
}

// Returns null without a host. The object keeps using the host for sizes, logging and new devices,
// so the host must outlive it.
IDirect3D8* CreateGlDirect3D8(GlSurfaceHost* host) { return host ? new GlDirect3D(host) : nullptr; }

}  // namespace skv::gl
