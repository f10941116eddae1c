// What the scene needs from the texture table beyond what models need: textures from image files
// already in memory, and the render-target textures and depth surfaces of the shadow mask and the
// frame capture. The saver puts its TextureTable behind this; native tests put a fake behind it.
#pragma once
#include <cstdint>

#include "model/texture_provider.h"

namespace skv {

class SceneTextureSource : public TextureProvider {
 public:
  // Decodes an image file held in memory into the table as `name` of `group`; a name already in
  // the table is shared. Returns index -1 on failure.
  virtual TextureRef LoadFromMemory(const void* data, std::uint32_t size, const char* name, const char* group) = 0;
  // A render-target texture (one level) and a depth surface of the given size.
  virtual TextureRef CreateRenderTarget(UINT width, UINT height) = 0;
  virtual TextureRef CreateDepthSurface(UINT width, UINT height) = 0;
  // Level 0 of a render-target texture, or the depth surface itself, with a reference the caller
  // releases; null for an absent slot.
  virtual IDirect3DSurface8* Surface(const TextureRef& ref) = 0;
};

}  // namespace skv
