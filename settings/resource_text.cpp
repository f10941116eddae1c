#include "settings/resource_text.h"

#include "platform/win32.h"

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
  return {static_cast<const std::uint8_t*>(data), size};
#else
  (void)number;
  (void)type;
  return {};
#endif
}
