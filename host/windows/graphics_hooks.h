// The host's calls into the graphics services (texture table, vertex-buffer pool, loading screen,
// clock digits, overlay): one small function each, so the framework's code names the moment and
// graphics_hooks.cpp the service.
#pragma once
#include "platform/d3d8.h"
#include "platform/win32.h"
#include "report/reporter.h"

namespace skv {

class SaverFramework;

// Device creation hands the Direct3D object, the device, the back-buffer format and the window
// to the texture table, and the device and window to the vertex-buffer pool.
void HostAttachTextureTable(IDirect3D8* d3d, IDirect3DDevice8* device, D3DFORMAT backBufferFormat, Reporter reporter);
void HostAttachBufferPool(IDirect3DDevice8* device, HWND window);
// Shutdown releases every texture of the table, and every buffer of the pool after the scene's
// own objects.
void HostReleaseAllTextures();
void HostReleaseAllBuffers();
// An exit during loading: the table and the pool let go of the device, so the rest of the loading
// makes nothing (and warns about nothing) before the release sequence runs.
void HostDetachDevice();
// Around a device reset: render targets and depth surfaces released before, made again after.
void HostReleaseDeviceTargets();
void HostRestoreDeviceTargets();

// The loading screen (presents twice; each present goes through app.PresentFrame).
void HostShowLoadingScreen(SaverFramework& app, IDirect3DDevice8* device);
// The clock digit textures, once after device creation.
void HostLoadDigitTextures(SaverFramework& app, IDirect3DDevice8* device);
// The clock and frame-rate overlay, between BeginScene and EndScene of every frame.
void HostDrawOverlay(SaverFramework& app, IDirect3DDevice8* device);

}  // namespace skv
