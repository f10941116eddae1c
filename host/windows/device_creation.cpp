// The Direct3D object, the device with its fixed fallback, the user's gamma, and the error boxes
// of the device layer.
#include <cstdio>

#include "host/gamma_ramp.h"
#include "host/windows/graphics_hooks.h"
#include "host/windows/saver_framework.h"
#include "host/user_message.h"

namespace {

constexpr UINT kSdkVersion = 220;
constexpr DWORD kDevCapsTlVertexSystemMemory = 0x40;
constexpr DWORD kVertexShader10 = 0xFFFE0100;

}  // namespace

HRESULT SaverFramework::InitDirect3D() {
  adapters.d3d = Direct3DCreate8(kSdkVersion);
  if (!adapters.d3d) return ShowErrorMessage(kErrNoDirect3D);
  log.Write("\xD1reate D3D complete");  // the first letter is a Cyrillic capital Es (Windows-1251)
  const HRESULT hr = EnumerateAdapters(adapters);
  if (hr != 0) {
    log.Write("Cant Enumerate Device List");
    adapters.d3d->Release();
    adapters.d3d = nullptr;
    return ShowErrorMessage(hr);
  }
  log.Write("Enumerate Device List complete");
  return 0;
}

HRESULT SaverFramework::ShowErrorMessage(HRESULT code) {
  const char* text = nullptr;
  char other[64];
  if (code == kErrNoDirect3D) {
    text =
        "Could not initialize Direct3D. You may\nwant to check that the latest version of\n"
        "DirectX is correctly installed on your\nsystem.";
  } else if (code == kErrNoCompatibleDevice) {
    text = "Could not find any compatible Direct3D\ndevices.";
  } else {
    std::snprintf(other, sizeof other, "Direct3D error 0x%08lX.", static_cast<unsigned long>(code));
    text = other;
  }
  log.Write(text);
  ShowUserMessage(text, "Error!", MessageIcon::Error);
  return code;
}

int SaverFramework::CreateD3DDevice(HWND focusWindow) {
  IDirect3D8* d3d = adapters.d3d;
  D3DDISPLAYMODE desktop = {};
  const bool haveDesktop = SUCCEEDED(d3d->GetAdapterDisplayMode(0, &desktop));
  if (!haveDesktop && settings.useDesktopSettings) {
    log.Write("Cant get Desktop DisplayMode!");
    return 1;
  }

  const DeviceInfo& info = adapters.CurrentDevice();
  D3DPRESENT_PARAMETERS& pp = presentParams;
  pp = D3DPRESENT_PARAMETERS{};
  pp.Windowed = FALSE;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.BackBufferCount = 1;
  pp.FullScreen_RefreshRateInHz = D3DPRESENT_RATE_DEFAULT;
  pp.FullScreen_PresentationInterval = 0;
  pp.Flags = 0;
  pp.hDeviceWindow = nullptr;
  pp.EnableAutoDepthStencil = TRUE;
  if (!settings.useDesktopSettings) {
    const DisplayModeEntry& mode = info.modes[info.currentMode];
    pp.BackBufferWidth = mode.width;
    pp.BackBufferHeight = mode.height;
    pp.BackBufferFormat = mode.format;
  } else {
    RECT client = {};
    GetClientRect(mainWindow, &client);
    pp.BackBufferWidth = static_cast<UINT>(client.right - client.left);
    pp.BackBufferHeight = static_cast<UINT>(client.bottom - client.top);
    pp.BackBufferFormat = desktop.Format == D3DFMT_R8G8B8 ? D3DFMT_R5G6B5 : desktop.Format;
  }
  pp.MultiSampleType = info.multisampleType;
  pp.AutoDepthStencilFormat = info.depthFormat;
  if (FAILED(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, pp.BackBufferFormat, pp.BackBufferFormat,
                                         pp.AutoDepthStencilFormat)))
    pp.AutoDepthStencilFormat = D3DFMT_D16;
  if (FAILED(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, pp.BackBufferFormat, FALSE, pp.MultiSampleType)))
    pp.MultiSampleType = D3DMULTISAMPLE_NONE;

  DWORD behaviour = (info.caps.DevCaps & kDevCapsTlVertexSystemMemory) && info.caps.VertexShaderVersion >= kVertexShader10
                        ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                        : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
  if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, focusWindow, behaviour, &pp, &device))) {
    device = nullptr;
    log.Write("Cant create HAL D3D_Device, try use safe mode.");
    pp.MultiSampleType = D3DMULTISAMPLE_NONE;
    pp.AutoDepthStencilFormat = D3DFMT_D16;
    pp.BackBufferFormat = D3DFMT_R5G6B5;
    pp.BackBufferWidth = 640;
    pp.BackBufferHeight = 480;
    behaviour = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, focusWindow, behaviour, &pp, &device))) {
      device = nullptr;
      log.Write("Cant create any HAL D3D_Device!");
      return 2;
    }
  }

  HostAttachTextureTable(d3d, device, pp.BackBufferFormat, LendReporter(focusWindow));
  HostAttachBufferPool(device, focusWindow);
  ApplyGammaRamp();

  timing.MarkDeviceCreated();
  log.Write("Create D3D_Device Complete");
  RestoreDeviceObjects(device);
  log.Write("Init D3D_Device Complete");
  ShowLoadingScreen(device);
  return 0;
}

void SaverFramework::ApplyGammaRamp() {
  D3DGAMMARAMP ramp = {};
  device->GetGammaRamp(&ramp);
  BuildGammaRamp(settings.gamma, ramp.red);
  BuildGammaRamp(settings.gamma, ramp.green);
  BuildGammaRamp(settings.gamma, ramp.blue);
  device->SetGammaRamp(D3DSGR_CALIBRATE, &ramp);
}
