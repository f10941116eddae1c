#include "scene/archive_assets.h"
#include "settings/archive_keys.h"

ArchiveAssetSource::ArchiveAssetSource() : password_(ArchivePassword("media")) {
  OpenMediaResource(&archive_, kMainMediaResource);
}

ArchiveAssetSource::ArchiveAssetSource(const void* data, std::uint32_t size, const char* password)
    : password_(password) {
  OpenMediaMemory(&archive_, data, size);
}

bool ArchiveAssetSource::Extract(const char* entryName, void** block, std::size_t* size) {
  std::uint8_t* data = nullptr;
  std::uint32_t length = 0;
  if (!ExtractArchiveEntry(&data, &length, entryName, &archive_, password_)) return false;
  *block = data;
  *size = length;
  return true;
}
