// Setting up Direct3D without a window of its own: listing the adapters after the Direct3D object
// is made, creating the full-screen device with its silent replacements and its fixed fallback,
// and the texts of the error boxes. Everything here talks only to an IDirect3D8, so the native
// tests run it on the recording Direct3D; the framework (device_creation.cpp) supplies the
// Direct3D object, the window's client size and the focus window.
#pragma once
#include <cstddef>

#include "host/device_selection.h"
#include "host/run_log.h"
#include "platform/d3d8.h"

namespace skv {

// What CreateFullScreenDevice returns.
enum DeviceCreationResult : int {
  kDeviceReady = 0,
  kDesktopModeUnreadable = 1,  // adapter 0's desktop mode could not be read with desktop settings on
  kNoDeviceCreated = 2,        // the device and its 640 x 480 fallback were both refused
};

struct FullScreenRequest {
  bool useDesktopSettings = false;  // the desktop's format at the window's client size
  UINT clientWidth = 0;             // the main window's client area, for desktop settings
  UINT clientHeight = 0;
  HWND focusWindow = nullptr;
};

// Creates the full-screen device on adapter 0 (HAL) from the current mode of `info`, or from the
// desktop's format with desktop settings (a 24-bit desktop gets R5G6B5). A depth format or
// multisample type the adapter refuses for that format becomes D16 or NONE; vertex processing is
// hardware only with system-memory TL vertices and vertex shaders 1.0. When CreateDevice fails,
// it tries once more with 640 x 480, R5G6B5, D16, no multisampling and software vertex processing.
// `params` keeps what was asked for last. Writes the progress lines to `log`.
int CreateFullScreenDevice(IDirect3D8* d3d, const DeviceInfo& info, const FullScreenRequest& request, RunLog& log,
                           D3DPRESENT_PARAMETERS& params, IDirect3DDevice8** device);

// Enumerates list.d3d into the adapter list. When no adapter is usable: logs, releases the
// Direct3D object (list.d3d becomes null) and shows the error box. Returns 0 or the error code.
HRESULT ListAdapters(AdapterList& list, RunLog& log);

// The error box of the device layer: its text for `code` to the log and in a box without owner,
// caption "Error!", error icon. Returns code.
HRESULT ShowDeviceError(HRESULT code, RunLog& log);

// The text of the error box for a device-layer code; codes without their own text read
// "Direct3D error 0x........" written into `buffer`.
const char* DeviceErrorText(HRESULT code, char* buffer, std::size_t size);

// The text of the box the saver shows when CreateFullScreenDevice did not make a device (null for
// kDeviceReady).
const char* DeviceCreationFailureText(int result);

}  // namespace skv
