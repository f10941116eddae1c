// The Direct3D object, the device with its fixed fallback, the user's gamma, and the error boxes
// of the device layer.
#include "host/device_setup.h"
#include "host/gamma_ramp.h"
#include "host/windows/graphics_hooks.h"
#include "host/windows/saver_framework.h"

namespace skv {

namespace {

constexpr UINT kSdkVersion = 220;

}  // namespace

HRESULT SaverFramework::InitDirect3D() {
  adapters.d3d = Direct3DCreate8(kSdkVersion);
  if (!adapters.d3d) return ShowErrorMessage(kErrNoDirect3D);
  log.Write("\xD1reate D3D complete");  // the first letter is a Cyrillic capital Es (Windows-1251)
  return ListAdapters(adapters, log);
}

HRESULT SaverFramework::ShowErrorMessage(HRESULT code) { return ShowDeviceError(code, log); }

int SaverFramework::CreateD3DDevice(HWND focusWindow) {
  IDirect3D8* d3d = adapters.d3d;
  FullScreenRequest request;
  request.useDesktopSettings = settings.useDesktopSettings;
  request.focusWindow = focusWindow;
  if (request.useDesktopSettings) {
    RECT client = {};
    GetClientRect(mainWindow, &client);
    request.clientWidth = static_cast<UINT>(client.right - client.left);
    request.clientHeight = static_cast<UINT>(client.bottom - client.top);
  }
  const int result = CreateFullScreenDevice(d3d, adapters.CurrentDevice(), request, log, presentParams, &device);
  if (result != kDeviceReady) return result;

  HostAttachTextureTable(d3d, device, presentParams.BackBufferFormat, LendReporter(focusWindow));
  HostAttachBufferPool(device, focusWindow);
  ApplyGammaRamp();

  timing.MarkDeviceCreated();
  log.Write("Create D3D_Device Complete");
  const Reporter phases = LendReporter(focusWindow);
  {
    PhaseScope phase(phases, "restore_states");
    RestoreDeviceObjects(device);
  }
  log.Write("Init D3D_Device Complete");
  PhaseScope phase(phases, "loading_screen");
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

}  // namespace skv
