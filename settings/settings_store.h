// Where the user's settings live: REG_DWORD values under one key of the current user. The store
// interface lets the read/write rules run against the real registry (Windows) or a map (tests).
#pragma once
#include <cstdint>

#include "settings/saver_settings.h"

namespace skv {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // Opens (creating it if absent) the settings key for reading or writing.
  virtual bool Open(bool forWrite) = 0;
  // False when the value is missing or not a 4-byte value.
  virtual bool ReadDword(const char* name, std::uint32_t& value) = 0;
  virtual void WriteDword(const char* name, std::uint32_t value) = 0;
  virtual void Flush() = 0;
  virtual void Close() = 0;
};

// Reads every stored value over `target`; values not stored (0, or a flag other than 1 or 2)
// leave the field as it was.
void ReadSettings(SettingsStore& store, SaverSettings& target);
// Writes every value: flags as 2 (true) or 1 (false), numbers as they are; then flushes.
void WriteSettings(SettingsStore& store, const SaverSettings& source);

// One flag value of a derived saver (such as UseAdvLight) with the same rules.
void ReadFlagSetting(SettingsStore& store, const char* name, bool& flag);
void WriteFlagSetting(SettingsStore& store, const char* name, bool flag);

// Decoding of one stored value; returns false when the value counts as "not stored".
bool DecodeStoredFlag(std::uint32_t stored, bool& flag);

}  // namespace skv
