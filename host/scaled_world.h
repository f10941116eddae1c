// The world drawn at the render scale: into a texture of that share of the back buffer's size, then
// scaled up over the back buffer with linear filtering, so that whatever the host draws next (the
// overlay) lands at full resolution.
#pragma once
#include "platform/d3d8.h"

namespace skv {

class ScaledWorldTarget {
 public:
  ScaledWorldTarget() = default;
  ScaledWorldTarget(const ScaledWorldTarget&) = delete;
  ScaledWorldTarget& operator=(const ScaledWorldTarget&) = delete;
  ~ScaledWorldTarget() { Release(); }

  // Before the world is drawn: below full scale the device draws into the scaled target (made
  // again when the back buffer's size or the scale changed). False, with the device untouched, at
  // full scale or when the target cannot be made.
  bool Begin(IDirect3DDevice8* device, float scale);
  // After the world: the back buffer again, with the scaled picture drawn over all of it.
  void End(IDirect3DDevice8* device);
  // Before the device is reset or released (the target lives in the default pool).
  void Release();

 private:
  IDirect3DTexture8* texture_ = nullptr;
  IDirect3DSurface8* depth_ = nullptr;
  UINT width_ = 0, height_ = 0;
  IDirect3DSurface8* savedTarget_ = nullptr;
  IDirect3DSurface8* savedDepth_ = nullptr;
  D3DVIEWPORT8 savedViewport_{};
};

}  // namespace skv
