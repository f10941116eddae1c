// Stand-ins for the graphics services until they are wired in: each does nothing,
// so the saver runs with its bare frame (clear, present).
#include "host/pending_hooks.h"

#include "host/saver_framework.h"

void HostAttachTextureTable(IDirect3D8* d3d, IDirect3DDevice8* device, D3DFORMAT backBufferFormat, HWND window) {
  (void)d3d;
  (void)device;
  (void)backBufferFormat;
  (void)window;
}

void HostAttachBufferPool(IDirect3DDevice8* device, HWND window) {
  (void)device;
  (void)window;
}

void HostReleaseAllTextures() {}

void HostShowLoadingScreen(SaverFramework& app, IDirect3DDevice8* device) {
  (void)app;
  (void)device;
}

void HostLoadDigitTextures(SaverFramework& app, IDirect3DDevice8* device) {
  (void)app;
  (void)device;
}

void HostDrawOverlay(SaverFramework& app, IDirect3DDevice8* device) {
  (void)app;
  (void)device;
}
