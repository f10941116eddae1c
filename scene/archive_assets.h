// The scene's assets as the saver carries them: entries of the main media archive (resource 453),
// extracted with the archive's password. The same interface lets tests serve assets from memory.
//
// The archive is indexed once (names the archive does not hold are refused without a walk), and
// while the scene is being set up every entry is decoded at most once: a second request is served
// from the bytes kept from the first. ForgetExtracted drops them when the set-up is done.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "media/archive.h"
#include "model/asset_source.h"
#include "report/reporter.h"

namespace skv {

inline constexpr int kMainMediaResource = 453;

class ArchiveAssetSource : public AssetSource {
 public:
  // Opens resource 453 of the program (natively: the block registered under that number), with
  // the password the archive-keys setting gives for "media". The reporter hears the "archive"
  // phase: the index and every entry decoded.
  explicit ArchiveAssetSource(Reporter reporter = {});
  // Any archive in memory, with its password (may be null).
  ArchiveAssetSource(const void* data, std::uint32_t size, const char* password);

  bool Extract(const char* entryName, void** block, std::size_t* size) override;
  void ForgetExtracted();

  // How many entries were decoded (not served from the kept bytes) so far.
  int Decodes() const { return decodes_; }

 private:
  Reporter reporter_;
  MediaArchive archive_;
  const char* password_;
  std::unique_ptr<ArchiveIndex> index_;
  std::unordered_map<std::string, std::vector<std::uint8_t>> extracted_;  // by normalised name
  int decodes_ = 0;
};

}  // namespace skv
