// The texture source of the saver's models: entries of the media archive loaded into the
// texture table, one slot per (name, folder).
#pragma once
#include "media/archive.h"
#include "model/texture_provider.h"

class TextureTable;

class ArchiveTextureProvider final : public TextureProvider {
 public:
  ArchiveTextureProvider(MediaArchive& archive, TextureTable& table) : archive_(archive), table_(table) {}
  TextureRef LoadArchiveTexture(const char* folder, const char* fileName) override;
  void SetTexture(DWORD stage, const TextureRef& ref) override;

 private:
  MediaArchive& archive_;
  TextureTable& table_;
};
