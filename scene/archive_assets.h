// The scene's assets as the saver carries them: entries of the main media archive (resource 453),
// extracted with the archive's password. The same interface lets tests serve assets from memory.
//
// The archive is indexed once (names the archive does not hold are refused without a walk), and
// while the scene is being set up an entry of up to kKeptEntryBytes is decoded at most once: a
// second request is served from the bytes kept from the first. ForgetExtracted drops them when
// the set-up is done. Larger entries (the images, which the texture table keeps by name, and the
// map's meshes) are asked for once: they are handed over and not kept (keeping them until the end
// of the set-up held about 10 MB at its peak for nothing), so they are decoded again should anyone
// ask twice.
//
// StartPrefetch decodes every entry on a thread of its own (the saver starts it as the scene's
// set-up begins): Extract then waits for an entry the prefetch has not reached yet rather than
// decoding it itself, and the prefetch goes on from that entry in the archive's order.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "media/archive.h"
#include "model/asset_source.h"
#include "report/reporter.h"

namespace skv {

inline constexpr int kMainMediaResource = 453;
inline constexpr std::size_t kKeptEntryBytes = 64 * 1024;

class ArchiveAssetSource : public AssetSource {
 public:
  // Opens resource 453 of the program (natively: the block registered under that number), with
  // the password the archive-keys setting gives for "media". The reporter hears the "archive"
  // phase: the index and every entry decoded.
  explicit ArchiveAssetSource(Reporter reporter = {});
  // Any archive in memory, with its password (may be null).
  ArchiveAssetSource(const void* data, std::uint32_t size, const char* password);

  ~ArchiveAssetSource() override;
  ArchiveAssetSource(const ArchiveAssetSource&) = delete;
  ArchiveAssetSource& operator=(const ArchiveAssetSource&) = delete;

  bool Extract(const char* entryName, void** block, std::size_t* size) override;
  void StartPrefetch();
  // Ends the prefetch (at its next entry) and drops the kept bytes.
  void ForgetExtracted();

  // How many entries were decoded (not served from the kept bytes) so far.
  int Decodes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return decodes_;
  }

 private:
  Reporter reporter_;
  MediaArchive archive_;
  const char* password_;
  std::unique_ptr<ArchiveIndex> index_;
  void StopPrefetch();
  void Prefetch(std::vector<std::string> names);

  std::unordered_map<std::string, std::vector<std::uint8_t>> extracted_;  // by normalised name
  int decodes_ = 0;
  // While the prefetch runs it alone uses the index; the map and the counter are shared.
  std::mutex mutex_;
  std::condition_variable extractedOne_;
  std::thread prefetch_;
  bool prefetching_ = false;
  bool stopPrefetch_ = false;
  std::string wanted_;  // an entry Extract waits for: the prefetch goes on from there
};

}  // namespace skv
