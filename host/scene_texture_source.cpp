#include "host/scene_texture_source.h"

#include <cstdlib>
#include <string>

#include "gfx/texture_table.h"

namespace skv {

TextureRef TableTextureSource::LoadArchiveTexture(const char* folder, const char* fileName) {
  // An image the table holds already is neither extracted nor decoded again.
  const TextureRef loaded = table_.FindLoaded(fileName, folder);
  if (loaded.index >= 0) return loaded;
  const std::string entry = std::string(folder ? folder : "") + (fileName ? fileName : "");
  void* block = nullptr;
  std::size_t size = 0;
  if (!assets_.Extract(entry.c_str(), &block, &size)) return TextureRef{};
  const TextureRef ref = table_.LoadFromMemoryDeferred(block, static_cast<UINT>(size), fileName, folder);
  std::free(block);
  return ref;
}

void TableTextureSource::SetTexture(DWORD stage, const TextureRef& ref) { table_.SetTexture(stage, ref); }

TextureRef TableTextureSource::CreateRenderTarget(UINT width, UINT height) {
  return table_.Create(static_cast<int>(width), static_cast<int>(height), TextureTable::kRenderTarget, false);
}

TextureRef TableTextureSource::CreateDepthSurface(UINT width, UINT height) {
  return table_.Create(static_cast<int>(width), static_cast<int>(height), TextureTable::kDepthSurface, false);
}

IDirect3DSurface8* TableTextureSource::Surface(const TextureRef& ref) {
  IDirect3DSurface8* surface = table_.GetSurfaceLevel(ref, 0);
  // The table hands out a depth surface without a reference; callers here always release one.
  if (surface && ref.index >= 0 && table_.slots[ref.index].kind == TextureTable::kDepthSurface) surface->AddRef();
  return surface;
}

}  // namespace skv
