// The real settings store: HKEY_CURRENT_USER\Software\MORVANIX Studio\Skarnvale 3D Screensaver.
#pragma once
#if defined(_WIN32)
#include "platform/win32.h"
#include "settings/settings_store.h"

namespace skv {

inline constexpr char kSettingsKeyPath[] = "Software\\MORVANIX Studio\\Skarnvale 3D Screensaver";

// Holds at most one open key handle, which the destructor closes if the caller has not.
class RegistryStore final : public SettingsStore {
 public:
  explicit RegistryStore(const char* keyPath = kSettingsKeyPath) : keyPath_(keyPath) {}
  ~RegistryStore() override { Close(); }
  bool Open(bool forWrite) override;
  bool ReadDword(const char* name, std::uint32_t& value) override;
  void WriteDword(const char* name, std::uint32_t value) override;
  void Flush() override;
  void Close() override;

 private:
  // Only the pointer is kept, so a path passed in must outlive the store; the default is a
  // constant with static lifetime.
  const char* keyPath_;
  HKEY key_ = nullptr;
};

}  // namespace skv

#endif
