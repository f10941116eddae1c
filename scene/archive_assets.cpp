#include "scene/archive_assets.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "settings/archive_keys.h"

namespace skv {

ArchiveAssetSource::ArchiveAssetSource(Reporter reporter)
    : reporter_(std::move(reporter)), password_(ArchivePassword("media")) {
  PhaseScope phase(reporter_, "archive");
  OpenMediaResource(&archive_, kMainMediaResource);
  index_ = std::make_unique<ArchiveIndex>(archive_);
}

ArchiveAssetSource::ArchiveAssetSource(const void* data, std::uint32_t size, const char* password)
    : password_(password) {
  OpenMediaMemory(&archive_, data, size);
  index_ = std::make_unique<ArchiveIndex>(archive_);
}

ArchiveAssetSource::~ArchiveAssetSource() { StopPrefetch(); }

void ArchiveAssetSource::StartPrefetch() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (prefetching_ || prefetch_.joinable()) return;
  prefetching_ = true;
  prefetch_ = std::thread([this, names = index_->NamesInOrder()]() mutable { Prefetch(std::move(names)); });
}

void ArchiveAssetSource::Prefetch(std::vector<std::string> names) {
  std::unordered_map<std::string, std::size_t> position;
  for (std::size_t i = 0; i < names.size(); ++i) position.emplace(names[i], i);
  // The set-up asks for neighbours together (a model's textures, the fire's frames): after an
  // entry it waited for, the walk goes on from there and comes round to what it skipped.
  std::vector<bool> taken(names.size(), false);
  std::size_t next = 0;
  for (std::size_t left = names.size(); left > 0; --left) {
    std::string name;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopPrefetch_) break;
      const auto wanted = wanted_.empty() ? position.end() : position.find(wanted_);
      wanted_.clear();
      if (wanted != position.end() && !taken[wanted->second]) next = wanted->second;
      while (taken[next]) next = (next + 1) % names.size();
      taken[next] = true;
      name = names[next];
      if (extracted_.count(name)) continue;
    }
    std::uint8_t* data = nullptr;
    std::uint32_t length = 0;
    const bool ok = index_->Extract(&data, &length, name.c_str(), password_);
    std::vector<std::uint8_t> bytes(data, data + (ok ? length : 0));  // copied before the lock is taken
    std::free(data);
    if (ok) {
      std::lock_guard<std::mutex> lock(mutex_);
      ++decodes_;
      extracted_.emplace(std::move(name), std::move(bytes));
    }
    extractedOne_.notify_all();
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    prefetching_ = false;
  }
  extractedOne_.notify_all();
}

void ArchiveAssetSource::StopPrefetch() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopPrefetch_ = true;
  }
  if (prefetch_.joinable()) prefetch_.join();
}

bool ArchiveAssetSource::Extract(const char* entryName, void** block, std::size_t* size) {
  std::string key;
  NormaliseArchiveName(entryName, key);
  std::unique_lock<std::mutex> lock(mutex_);
  auto kept = extracted_.find(key);
  if (kept == extracted_.end() && prefetching_ && index_->Contains(entryName)) {
    PhaseScope phase(reporter_, "archive_wait");
    wanted_ = key;
    extractedOne_.wait(lock, [&] { return !prefetching_ || extracted_.count(key) != 0; });
    kept = extracted_.find(key);
  }
  if (kept == extracted_.end()) {
    // The prefetch is over (or never ran): the index is this thread's.
    lock.unlock();
    PhaseScope phase(reporter_, "archive");
    std::uint8_t* data = nullptr;
    std::uint32_t length = 0;
    if (!index_->Extract(&data, &length, entryName, password_)) return false;
    lock.lock();
    ++decodes_;
    if (length > kKeptEntryBytes) {
      *block = data;  // the caller takes the decoder's own block
      *size = length;
      return true;
    }
    kept = extracted_.emplace(key, std::vector<std::uint8_t>(data, data + length)).first;
    std::free(data);
  }
  // A large entry leaves the map as it is handed over; the map's other elements stay where they
  // are while the prefetch adds more.
  std::vector<std::uint8_t> handedOver;
  if (kept->second.size() > kKeptEntryBytes) {
    handedOver = std::move(kept->second);
    extracted_.erase(kept);
  }
  const std::vector<std::uint8_t>& bytes = handedOver.empty() ? kept->second : handedOver;
  lock.unlock();
  // The caller owns a malloc block of exactly the entry's bytes (one byte at least).
  void* copy = std::malloc(bytes.empty() ? 1 : bytes.size());
  if (!copy) return false;
  if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
  *block = copy;
  *size = bytes.size();
  return true;
}

void ArchiveAssetSource::ForgetExtracted() {
  StopPrefetch();
  extracted_.clear();
  extracted_.rehash(0);
}

}  // namespace skv
