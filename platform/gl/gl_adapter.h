// IDirect3D8 over the current GL context: one adapter, its modes, formats and capabilities.
#pragma once

#include "platform/gl/gl_direct3d.h"
#include "platform/gl/gl_resources.h"

namespace skv::gl {

// What the device reports and keeps to: vertex shader 1.1, pixel shader 1.4, eight stages.
D3DCAPS8 GlCaps();

class GlDirect3D final : public RefCounted<IDirect3D8> {
 public:
  explicit GlDirect3D(GlSurfaceHost* host);
  GlSurfaceHost* Host() const { return host_; }
  // A format textures can take on this context: the DXT formats only where the context decodes
  // them (GL_EXT_texture_compression_s3tc).
  bool TextureFormatAvailable(D3DFORMAT format) const;
  D3DDISPLAYMODE CurrentMode() const;

  HRESULT RegisterSoftwareDevice(void* pInitializeFunction) override;
  UINT GetAdapterCount() override;
  HRESULT GetAdapterIdentifier(UINT Adapter, DWORD Flags, D3DADAPTER_IDENTIFIER8* pIdentifier) override;
  UINT GetAdapterModeCount(UINT Adapter) override;
  HRESULT EnumAdapterModes(UINT Adapter, UINT Mode, D3DDISPLAYMODE* pMode) override;
  HRESULT GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) override;
  HRESULT CheckDeviceType(UINT Adapter, D3DDEVTYPE CheckType, D3DFORMAT DisplayFormat, D3DFORMAT BackBufferFormat,
                          BOOL Windowed) override;
  HRESULT CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat, DWORD Usage,
                            D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) override;
  HRESULT CheckDeviceMultiSampleType(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT SurfaceFormat, BOOL Windowed,
                                     D3DMULTISAMPLE_TYPE MultiSampleType) override;
  HRESULT CheckDepthStencilMatch(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat,
                                 D3DFORMAT RenderTargetFormat, D3DFORMAT DepthStencilFormat) override;
  HRESULT GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS8* pCaps) override;
  HMONITOR GetAdapterMonitor(UINT Adapter) override;
  HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                       D3DPRESENT_PARAMETERS* pPresentationParameters,
                       IDirect3DDevice8** ppReturnedDeviceInterface) override;

 private:
  HRESULT Refuse(const char* what);
  GlSurfaceHost* host_;
  bool s3tc_;
};

}  // namespace skv::gl
