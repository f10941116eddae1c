// The Direct3D object, the device with its fixed fallback, the user's gamma, and the error boxes
// of the device layer.
#include "host/device_setup.h"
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

  // The texture table and buffer pool, the gamma ramp, RestoreDeviceObjects and the loading screen.
  session.AttachDevice(d3d, device, presentParams.BackBufferFormat, focusWindow);
  return 0;
}

}  // namespace skv
