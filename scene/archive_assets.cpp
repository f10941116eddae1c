#include "scene/archive_assets.h"

#include <cstdlib>
#include <cstring>

#include "settings/archive_keys.h"

namespace skv {

ArchiveAssetSource::ArchiveAssetSource() : password_(ArchivePassword("media")) {
  OpenMediaResource(&archive_, kMainMediaResource);
  index_ = std::make_unique<ArchiveIndex>(archive_);
}

ArchiveAssetSource::ArchiveAssetSource(const void* data, std::uint32_t size, const char* password)
    : password_(password) {
  OpenMediaMemory(&archive_, data, size);
  index_ = std::make_unique<ArchiveIndex>(archive_);
}

bool ArchiveAssetSource::Extract(const char* entryName, void** block, std::size_t* size) {
  std::string key;
  NormaliseArchiveName(entryName, key);
  auto kept = extracted_.find(key);
  if (kept == extracted_.end()) {
    std::uint8_t* data = nullptr;
    std::uint32_t length = 0;
    if (!index_->Extract(&data, &length, entryName, password_)) return false;
    ++decodes_;
    if (length > kKeptEntryBytes) {
      *block = data;  // the caller takes the decoder's own block
      *size = length;
      return true;
    }
    kept = extracted_.emplace(key, std::vector<std::uint8_t>(data, data + length)).first;
    std::free(data);
  }
  const std::vector<std::uint8_t>& bytes = kept->second;
  // The caller owns a malloc block of exactly the entry's bytes (one byte at least).
  void* copy = std::malloc(bytes.empty() ? 1 : bytes.size());
  if (!copy) return false;
  if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
  *block = copy;
  *size = bytes.size();
  return true;
}

void ArchiveAssetSource::ForgetExtracted() {
  extracted_.clear();
  extracted_.rehash(0);
}

}  // namespace skv
