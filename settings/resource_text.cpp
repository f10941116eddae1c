/*
 * Finds a block of bytes by number and type, in the running program's resources on Windows and in
 * a list filled by RegisterModuleResource elsewhere. Both ways return a view of the bytes, not a
 * copy.
 */
#include "settings/resource_text.h"

#include "platform/win32.h"

#if !defined(_WIN32)
#include <cstring>
#include <vector>
#endif

namespace skv {

#if !defined(_WIN32)
namespace {
struct RegisteredBlock {
  int number;
  const char* type;
  std::span<const std::uint8_t> bytes;
};
std::vector<RegisteredBlock>& Registered() {
  // Being local to the function, the list is created on first use, so registration also works
  // during static initialization.
  static std::vector<RegisteredBlock> blocks;
  return blocks;
}
}  // namespace

void RegisterModuleResource(int number, const char* type, std::span<const std::uint8_t> bytes) {
  for (RegisteredBlock& block : Registered()) {
    if (block.number == number && std::strcmp(block.type, type) == 0) {
      // Replacing in place keeps each number and type pair unique; a second entry would never be
      // found, as the search stops at the first.
      block.bytes = bytes;
      return;
    }
  }
  Registered().push_back({number, type, bytes});
}
#endif

std::span<const std::uint8_t> LoadModuleResource(int number, const char* type) {
#if defined(_WIN32)
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(number), type);
  if (!info) return {};
  HGLOBAL handle = LoadResource(module, info);
  if (!handle) return {};
  const void* data = LockResource(handle);
  const DWORD size = SizeofResource(module, info);
  if (!data || size == 0) return {};
  // The view points into the loaded module, so there is nothing to free.
  return {static_cast<const std::uint8_t*>(data), size};
#else
  for (const RegisteredBlock& block : Registered()) {
    if (block.number == number && std::strcmp(block.type, type) == 0) return block.bytes;
  }
  return {};
#endif
}

}  // namespace skv
