/*
 * Connects the framework to the process-wide texture table and vertex-buffer pool, and to the
 * loading screen and overlay that use them. Both services keep the device pointer between calls,
 * so they must be attached before anything is loaded or drawn through them.
 */
#include "host/windows/graphics_hooks.h"

#include "gfx/overlay.h"
#include "gfx/texture_table.h"
#include "gfx/vertex_buffer_pool.h"
#include "host/windows/saver_framework.h"
#include "settings/archive_keys.h"

#include <utility>

namespace skv {

void HostAttachTextureTable(IDirect3D8* d3d, IDirect3DDevice8* device, D3DFORMAT backBufferFormat, Reporter reporter) {
  gTextureTable.Init(d3d, device, backBufferFormat, std::move(reporter));
}

void HostAttachBufferPool(IDirect3DDevice8* device, HWND window) { gVertexBufferPool.Init(device, window); }

void HostReleaseAllTextures() { gTextureTable.ReleaseAll(); }
void HostReleaseAllBuffers() { gVertexBufferPool.ReleaseAll(); }
void HostDetachDevice() {
  // Only the pointers are cleared: the device is not released, and the textures and buffers are
  // left to the ReleaseAll calls.
  gTextureTable.device = nullptr;
  gVertexBufferPool.device = nullptr;
}
void HostReleaseDeviceTargets() { gTextureTable.ReleaseDeviceTargets(); }
void HostRestoreDeviceTargets() { gTextureTable.RestoreDeviceTargets(); }

void HostShowLoadingScreen(SaverFramework& app, IDirect3DDevice8* device) {
  ShowLoadingScreen(device, app.overlay, gVertexBufferPool, app.LendReporter(app.mainWindow), [&] {
    // Switches between 0 and 1, so a pair of presents leaves the parity as it was.
    app.flipParity = 1 - app.flipParity;
    app.PresentFrame(device);
  });
}

void HostLoadDigitTextures(SaverFramework& app, IDirect3DDevice8* device) {
  (void)device;
  LoadDigitTextures(app.overlay, gTextureTable, ArchivePassword("digits"), app.LendReporter(app.mainWindow));
}

void HostDrawOverlay(SaverFramework& app, IDirect3DDevice8* device) {
  DrawOverlay(device, app.overlay, gTextureTable, gVertexBufferPool, app.settings, app.framesPerSecond,
              app.OverlayClockText().c_str());
}

}  // namespace skv
