/*
 * Points an archive at memory found by resource number, through the module's resource functions on
 * Windows and a fixed table of registered blocks elsewhere. Both lookups empty the archive first,
 * so a failed one leaves null data and size 0.
 */
#include "media/archive.h"
#include "media/media_resource.h"
#include "platform/win32.h"

namespace skv {

void OpenMediaMemory(MediaArchive* archive, const void* data, std::uint32_t size) {
  archive->data = static_cast<const std::uint8_t*>(data);
  archive->size = data ? size : 0;
  archive->cursor = 0;
}

#if defined(_WIN32)

void OpenMediaResource(MediaArchive* archive, int number) {
  OpenMediaMemory(archive, nullptr, 0);
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(number), "MediaData");
  if (!info) return;
  HGLOBAL handle = LoadResource(module, info);
  if (!handle) return;
  const void* data = LockResource(handle);
  if (!data) return;
  OpenMediaMemory(archive, data, SizeofResource(module, info));
}

#else

namespace {
struct RegisteredResource {
  int number = 0;
  const void* data = nullptr;
  std::uint32_t size = 0;
};
constexpr int kMaxResources = 32;
RegisteredResource gResources[kMaxResources];
}  // namespace

void RegisterMediaResource(int number, const void* data, std::uint32_t size) {
  RegisteredResource* freeSlot = nullptr;
  for (auto& r : gResources) {
    if (r.data && r.number == number) {
      // Storing null here frees the slot, since null data marks a slot as unused.
      r.data = data;
      r.size = size;
      return;
    }
    // The free slot is only remembered for now, because a later slot may already hold this number
    // and must be replaced instead.
    if (!r.data && !freeSlot) freeSlot = &r;
  }
  if (data && freeSlot) *freeSlot = {number, data, size};
}

void OpenMediaResource(MediaArchive* archive, int number) {
  OpenMediaMemory(archive, nullptr, 0);
  for (const auto& r : gResources) {
    if (r.data && r.number == number) OpenMediaMemory(archive, r.data, r.size);
  }
}

#endif

}  // namespace skv
