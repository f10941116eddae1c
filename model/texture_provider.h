// What the model code needs from the texture table: loading a texture from the media archive
// and binding a slot to a sampler stage. The saver puts its TextureTable (with the archive) behind
// this interface; tests put a fake behind it.
#pragma once
#include "gfx/texture_ref.h"
#include "platform/d3d8.h"

namespace skv {

class TextureProvider {
 public:
  virtual ~TextureProvider() = default;
  // Loads the archive entry folder + fileName (for example "Texture\\" + "rock.jpg") into the
  // table, sharing one slot per (name, folder). Returns index -1 when the entry is missing.
  virtual TextureRef LoadArchiveTexture(const char* folder, const char* fileName) = 0;
  // Binds the slot to the stage; index -1 unbinds it; an unknown slot or stage does nothing.
  virtual void SetTexture(DWORD stage, const TextureRef& ref) = 0;
};

}  // namespace skv
