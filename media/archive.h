// The media archive: a RAR 2.0 archive carried in memory (a resource of the program), and the
// one call by which every asset is read from it.
//
// Ownership: the archive memory belongs to whoever provides it (the loaded module for a
// resource) and is never copied or released here. A buffer handed out by ExtractArchiveEntry
// belongs to the caller, who releases it with free().
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace skv {

struct MediaArchive {
  const std::uint8_t* data = nullptr;  // null when the resource was not found
  std::uint32_t size = 0;
  std::uint32_t cursor = 0;  // read position; every extraction starts again at 0
};

// Points `archive` at resource `number` of type "MediaData" of the program's own module. In the
// native build the resources are memory blocks registered with RegisterMediaResource. When the
// resource is missing, data stays null and size 0, and every extraction from it fails.
void OpenMediaResource(MediaArchive* archive, int number);

// Points `archive` at any block of memory holding an archive.
void OpenMediaMemory(MediaArchive* archive, const void* data, std::uint32_t size);

// Finds `entryName` ("/" or "\" as separator, any letter case, at most 259 characters) and
// extracts it. On success returns 1, *outData is a malloc'ed buffer of exactly *outSize bytes
// whose CRC-32 matched. On failure returns 0 with *outData null and *outSize 0, and nothing stays
// allocated. `password` (may be null) deciphers entries enciphered with the RAR 2.0 cipher.
// One module-wide decoder state serves every call: calls from several threads take turns.
int ExtractArchiveEntry(std::uint8_t** outData, std::uint32_t* outSize, const char* entryName, MediaArchive* archive,
                        const char* password);

// The letter case and separator rule by which entry names match ("data/map.emp" and
// "Data\\Map.emp" give the same text).
void NormaliseArchiveName(const char* name, std::string& out);

// An archive's entries by name, read once from its block headers: an extraction goes straight to
// its entry's block, and a name the archive does not hold is answered without walking the archive.
// Finds exactly what ExtractArchiveEntry finds. Shares the decoder state; one index serves one
// thread at a time (it keeps the archive's read position).
class ArchiveIndex {
 public:
  explicit ArchiveIndex(const MediaArchive& archive);

  std::size_t EntryCount() const { return blocks_.size(); }
  bool Contains(const char* entryName) const;
  // Every entry's normalised name, in the archive's order (a name Extract takes).
  std::vector<std::string> NamesInOrder() const;
  // ExtractArchiveEntry's contract.
  int Extract(std::uint8_t** outData, std::uint32_t* outSize, const char* entryName, const char* password);

 private:
  MediaArchive archive_;
  bool solid_ = false;
  std::unordered_map<std::string, std::uint32_t> blocks_;  // normalised name -> block offset
};

}  // namespace skv
