/*
 * Implements the settings store on one registry key handle. Open has to succeed before values can
 * be read or written; without a handle, reads return false and writes do nothing.
 */
#include "settings/registry_store.h"

namespace skv {

#if defined(_WIN32)

bool RegistryStore::Open(bool forWrite) {
  // Releases a handle still held from an earlier Open, which the call below would overwrite.
  Close();
  DWORD disposition = 0;
  const REGSAM access = forWrite ? KEY_WRITE : KEY_READ;
  return RegCreateKeyExA(HKEY_CURRENT_USER, keyPath_, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key_,
                         &disposition) == ERROR_SUCCESS;
}

bool RegistryStore::ReadDword(const char* name, std::uint32_t& value) {
  if (!key_) return false;
  DWORD type = 0;
  DWORD data = 0;
  DWORD size = sizeof data;
  // Only the size is checked, not the type, so another 4-byte value type is accepted too.
  if (RegQueryValueExA(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS ||
      size != sizeof data) {
    return false;
  }
  value = data;
  return true;
}

void RegistryStore::WriteDword(const char* name, std::uint32_t value) {
  if (!key_) return;
  const DWORD data = value;
  RegSetValueExA(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
}

void RegistryStore::Flush() {
  if (key_) RegFlushKey(key_);
}

void RegistryStore::Close() {
  if (key_) {
    RegCloseKey(key_);
    key_ = nullptr;
  }
}

#endif

}  // namespace skv
