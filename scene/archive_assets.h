// The scene's assets as the saver carries them: entries of the main media archive (resource 453),
// extracted with the archive's password. The same interface lets tests serve assets from memory.
//
// The archive is indexed once (names the archive does not hold are refused without a walk), and
// while the scene is being set up an entry of up to kKeptEntryBytes is decoded at most once: a
// second request is served from the bytes kept from the first. ForgetExtracted drops them when
// the set-up is done. Larger entries (the images, which the texture table keeps by name, and the
// map's meshes) are asked for once; keeping their bytes until the end of the set-up held about
// 10 MB at its peak for nothing, so they are decoded again should anyone ask twice.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "media/archive.h"
#include "model/asset_source.h"

namespace skv {

inline constexpr int kMainMediaResource = 453;
inline constexpr std::size_t kKeptEntryBytes = 64 * 1024;

class ArchiveAssetSource : public AssetSource {
 public:
  // Opens resource 453 of the program (natively: the block registered under that number), with
  // the password the archive-keys setting gives for "media".
  ArchiveAssetSource();
  // Any archive in memory, with its password (may be null).
  ArchiveAssetSource(const void* data, std::uint32_t size, const char* password);

  bool Extract(const char* entryName, void** block, std::size_t* size) override;
  void ForgetExtracted();

  // How many entries were decoded (not served from the kept bytes) so far.
  int Decodes() const { return decodes_; }

 private:
  MediaArchive archive_;
  const char* password_;
  std::unique_ptr<ArchiveIndex> index_;
  std::unordered_map<std::string, std::vector<std::uint8_t>> extracted_;  // by normalised name
  int decodes_ = 0;
};

}  // namespace skv
