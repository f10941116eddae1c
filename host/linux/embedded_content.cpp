/*
 * Walks the table of carried blocks that the generated assembler data exports and hands each one
 * to the media registry or the module resource registry, chosen by its type string. The registries
 * are given addresses inside that table's data, and nothing is copied on the way. The page release
 * walks the same table afterwards and picks out the archives by the same type comparison.
 */
#include "host/linux/embedded_content.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <span>

#include "media/media_resource.h"
#include "resources/resource_ids.h"
#include "settings/resource_text.h"

namespace skv {

namespace {

// One carried file, as the generated assembler source (embedded_content.S) lays them out.
struct EmbeddedBlock {
  std::int64_t number;
  const char* type;
  const std::uint8_t* bytes;
  std::uint64_t size;
};

}  // namespace

}  // namespace skv

extern "C" const skv::EmbeddedBlock skv_embedded_blocks[];
extern "C" const std::uint64_t skv_embedded_block_count;

namespace skv {

void RegisterEmbeddedContent() {
  for (std::uint64_t i = 0; i < skv_embedded_block_count; ++i) {
    const EmbeddedBlock& block = skv_embedded_blocks[i];
    const int number = static_cast<int>(block.number);
    if (std::strcmp(block.type, SKV_RT_MEDIA) == 0) {
      RegisterMediaResource(number, block.bytes, static_cast<std::uint32_t>(block.size));
    } else {
      RegisterModuleResource(number, block.type, std::span<const std::uint8_t>(block.bytes, block.size));
    }
  }
}

void ReleaseCarriedArchivePages() {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  for (std::uint64_t i = 0; i < skv_embedded_block_count; ++i) {
    const EmbeddedBlock& block = skv_embedded_blocks[i];
    if (std::strcmp(block.type, SKV_RT_MEDIA) != 0) continue;
    // Only the whole pages inside the block: the pages it shares with its neighbours stay.
    const auto start = reinterpret_cast<std::uintptr_t>(block.bytes);
    // The start rounds up and the end rounds down. With 4096-byte pages, a block of 10000 bytes at
    // 5000 gives first 8192 and end 12288, so one page goes. A small block can give an end below
    // first, where the unsigned length would wrap, hence the test before the call.
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + block.size) / page * page;
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
  }
}

int EmbeddedBlockCount() { return static_cast<int>(skv_embedded_block_count); }

}  // namespace skv
