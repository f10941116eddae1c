// The scene's assets as the saver carries them: entries of the main media archive (resource 453),
// extracted with the archive's password. The same interface lets tests serve assets from memory.
#pragma once
#include "media/archive.h"
#include "model/asset_source.h"

inline constexpr int kMainMediaResource = 453;

class ArchiveAssetSource : public AssetSource {
 public:
  // Opens resource 453 of the program (natively: the block registered under that number), with
  // the password the archive-keys setting gives for "media".
  ArchiveAssetSource();
  // Any archive in memory, with its password (may be null).
  ArchiveAssetSource(const void* data, std::uint32_t size, const char* password);

  bool Extract(const char* entryName, void** block, std::size_t* size) override;

 private:
  MediaArchive archive_;
  const char* password_;
};
