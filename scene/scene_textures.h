// What the scene needs from the texture table beyond what models need: the render-target textures
// and depth surfaces of the shadow mask and the frame capture. Its images come through the one entry
// point of the model's provider, LoadArchiveTexture. The saver puts its TextureTable behind this; native tests put a
// fake behind it.
#pragma once
#include <cstdint>

#include "model/texture_provider.h"

namespace skv {

class SceneTextureSource : public TextureProvider {
 public:
  // A render-target texture (one level) and a depth surface of the given size.
  virtual TextureRef CreateRenderTarget(UINT width, UINT height) = 0;
  virtual TextureRef CreateDepthSurface(UINT width, UINT height) = 0;
  // Level 0 of a render-target texture, or the depth surface itself, with a reference the caller
  // releases; null for an absent slot.
  virtual IDirect3DSurface8* Surface(const TextureRef& ref) = 0;
};

}  // namespace skv
