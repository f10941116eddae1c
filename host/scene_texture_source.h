// The scene's textures as the saver keeps them: the program's texture table, filled from the
// media archive. Images are decoded on worker threads while the set-up goes on; the host makes
// the last of them (TextureTable::FinishDeferred) before the first frame.
#pragma once
#include "model/asset_source.h"
#include "scene/scene_textures.h"

namespace skv {

class TextureTable;

class TableTextureSource final : public SceneTextureSource {
 public:
  TableTextureSource(AssetSource& assets, TextureTable& table) : assets_(assets), table_(table) {}

  TextureRef LoadArchiveTexture(const char* folder, const char* fileName) override;
  void SetTexture(DWORD stage, const TextureRef& ref) override;
  TextureRef CreateRenderTarget(UINT width, UINT height) override;
  TextureRef CreateDepthSurface(UINT width, UINT height) override;
  IDirect3DSurface8* Surface(const TextureRef& ref) override;

 private:
  AssetSource& assets_;
  TextureTable& table_;
};

}  // namespace skv
