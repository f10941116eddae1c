/*
 * Turns an adapter's capabilities and the chosen settings into a Direct3D device, or into error
 * text. ListAdapters fills the adapter table and sends a failure through ShowDeviceError, which
 * takes its words from DeviceErrorText. CreateFullScreenDevice fills the present parameters,
 * lowers what the adapter refuses and calls CreateDevice at most twice. It shows no box itself:
 * its result code is what DeviceCreationFailureText translates.
 */
#include "host/device_setup.h"

#include <cstdint>
#include <cstdio>

#include "host/user_message.h"

namespace skv {

namespace {

constexpr DWORD kDevCapsTlVertexSystemMemory = 0x40;
constexpr DWORD kVertexShader10 = 0xFFFE0100;

}  // namespace

int CreateFullScreenDevice(IDirect3D8* d3d, const DeviceInfo& info, const FullScreenRequest& request, RunLog& log,
                           D3DPRESENT_PARAMETERS& pp, IDirect3DDevice8** device) {
  *device = nullptr;
  D3DDISPLAYMODE desktop = {};
  const bool haveDesktop = SUCCEEDED(d3d->GetAdapterDisplayMode(0, &desktop));
  // A failed read matters only with desktop settings, because the desktop mode is used for nothing
  // but its format in that branch.
  if (!haveDesktop && request.useDesktopSettings) {
    log.Write("Cant get Desktop DisplayMode!");
    return kDesktopModeUnreadable;
  }

  pp = D3DPRESENT_PARAMETERS{};
  pp.Windowed = FALSE;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.BackBufferCount = 1;
  pp.FullScreen_RefreshRateInHz = D3DPRESENT_RATE_DEFAULT;
  pp.FullScreen_PresentationInterval = 0;
  pp.Flags = 0;
  pp.hDeviceWindow = nullptr;
  pp.EnableAutoDepthStencil = TRUE;
  if (!request.useDesktopSettings) {
    const DisplayModeEntry& mode = info.modes[info.currentMode];
    pp.BackBufferWidth = mode.width;
    pp.BackBufferHeight = mode.height;
    pp.BackBufferFormat = mode.format;
  } else {
    pp.BackBufferWidth = request.clientWidth;
    pp.BackBufferHeight = request.clientHeight;
    pp.BackBufferFormat = desktop.Format == D3DFMT_R8G8B8 ? D3DFMT_R5G6B5 : desktop.Format;
  }
  pp.MultiSampleType = info.multisampleType;
  pp.AutoDepthStencilFormat = info.depthFormat;
  // These checks wait until the back buffer format is settled. The support flags in info are
  // gathered over several formats, and a desktop format need not be one of them, so the stored
  // depth and multisample choices may not suit this one.
  if (FAILED(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, pp.BackBufferFormat, pp.BackBufferFormat,
                                         pp.AutoDepthStencilFormat)))
    pp.AutoDepthStencilFormat = D3DFMT_D16;
  if (FAILED(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, pp.BackBufferFormat, FALSE, pp.MultiSampleType)))
    pp.MultiSampleType = D3DMULTISAMPLE_NONE;

  // Vertex shader versions carry 0xFFFE in the high word, so an unsigned comparison works: 1.1 is
  // 0xFFFE0101 and passes, while 0, meaning no vertex shaders, fails.
  DWORD behaviour =
      (info.caps.DevCaps & kDevCapsTlVertexSystemMemory) && info.caps.VertexShaderVersion >= kVertexShader10
          ? D3DCREATE_HARDWARE_VERTEXPROCESSING
          : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
  if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, request.focusWindow, behaviour, &pp, device))) {
    *device = nullptr;
    log.Write("Cant create HAL D3D_Device, try use safe mode.");
    // Only size, formats, multisampling and vertex processing are replaced; the swap effect,
    // buffer count and other fields set above carry over to the second attempt.
    pp.MultiSampleType = D3DMULTISAMPLE_NONE;
    pp.AutoDepthStencilFormat = D3DFMT_D16;
    pp.BackBufferFormat = D3DFMT_R5G6B5;
    pp.BackBufferWidth = 640;
    pp.BackBufferHeight = 480;
    behaviour = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, request.focusWindow, behaviour, &pp, device))) {
      *device = nullptr;
      log.Write("Cant create any HAL D3D_Device!");
      return kNoDeviceCreated;
    }
  }
  return kDeviceReady;
}

HRESULT ListAdapters(AdapterList& list, RunLog& log) {
  const HRESULT hr = EnumerateAdapters(list);
  if (hr != 0) {
    log.Write("Cant Enumerate Device List");
    list.d3d->Release();
    // The reference is gone after Release, so the pointer must not be used again.
    list.d3d = nullptr;
    return ShowDeviceError(hr, log);
  }
  log.Write("Enumerate Device List complete");
  return 0;
}

// The two known codes return literals and leave buffer untouched. Any other code returns buffer
// itself, so that text lives only as long as the caller's array.
const char* DeviceErrorText(HRESULT code, char* buffer, std::size_t size) {
  if (code == kErrNoDirect3D)
    return "Could not initialize Direct3D. You may\nwant to check that the latest version of\n"
           "DirectX is correctly installed on your\nsystem.";
  if (code == kErrNoCompatibleDevice) return "Could not find any compatible Direct3D\ndevices.";
  // Through a 32-bit unsigned: a long is 64 bits wide on Linux and would sign-extend the code.
  std::snprintf(buffer, size, "Direct3D error 0x%08X.", static_cast<unsigned int>(static_cast<std::uint32_t>(code)));
  return buffer;
}

HRESULT ShowDeviceError(HRESULT code, RunLog& log) {
  // The formatted text needs 26 characters and a terminator; the longer messages are literals and
  // don't pass through this array.
  char buffer[64];
  const char* text = DeviceErrorText(code, buffer, sizeof buffer);
  log.Write(text);
  ShowUserMessage(text, "Error!", MessageIcon::Error);
  return code;
}

const char* DeviceCreationFailureText(int result) {
  switch (result) {
    case kDesktopModeUnreadable: return "Cant get Desktop DisplayMode.";
    case kNoDeviceCreated: return "Could not find any compatible Direct3D\ndevices.";
    // Any value without its own case gives null too, so test the result before showing it.
    default: return nullptr;
  }
}

}  // namespace skv
