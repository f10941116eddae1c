// Stand-ins for what the model's loaders are lent: a texture provider and an asset source.
#pragma once
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/asset_source.h"
#include "model/logic/tests/model_fixtures.h"
#include "model/texture_provider.h"

namespace skv {

// Texture provider that hands out slots for the names it knows and records bindings.
class FakeTextureProvider : public TextureProvider {
 public:
  std::vector<std::string> known;  // file names that "exist" in the archive
  std::vector<std::string> requests;
  std::vector<std::pair<DWORD, int>> bindings;

  TextureRef LoadArchiveTexture(const char* folder, const char* fileName) override {
    requests.push_back(std::string(folder) + fileName);
    TextureRef ref;
    for (std::size_t i = 0; i < known.size(); ++i) {
      if (known[i] == fileName) {
        std::strncpy(ref.name, fileName, sizeof ref.name - 1);
        ref.index = static_cast<int>(i);
      }
    }
    return ref;
  }
  void SetTexture(DWORD stage, const TextureRef& ref) override { bindings.emplace_back(stage, ref.index); }
};

// Asset source over named byte vectors.
class MemoryAssetSource : public AssetSource {
 public:
  std::map<std::string, std::vector<std::uint8_t>> entries;
  bool Extract(const char* entryName, void** block, std::size_t* size) override {
    auto it = entries.find(entryName);
    if (it == entries.end()) return false;
    *block = MallocCopy(it->second);
    *size = it->second.size();
    return true;
  }
};

}  // namespace skv
