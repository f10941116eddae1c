/*
 * Moves the settings record to and from a store, translating each field by its kind. ReadSettings
 * and WriteSettings walk their own order lists and use the field table for names and kinds; the
 * flag functions do the same for a single value. Each opens the store, does its work and closes
 * it, and returns without effect when Open fails.
 */
#include "settings/settings_store.h"

namespace skv {

namespace {

// Folds a failed read into 0, which the decoding rules already treat as not stored.
std::uint32_t ReadOrZero(SettingsStore& store, const char* name) {
  std::uint32_t value = 0;
  if (!store.ReadDword(name, value)) value = 0;
  return value;
}

}  // namespace

bool DecodeStoredFlag(std::uint32_t stored, bool& flag) {
  if (stored == 2) {
    flag = true;
    return true;
  }
  if (stored == 1) {
    flag = false;
    return true;
  }
  return false;
}

void ReadSettings(SettingsStore& store, SaverSettings& target) {
  if (!store.Open(false)) return;
  for (SettingId id : kRegistryReadOrder) {
    const SettingField& field = kSettingFields[id];
    const std::uint32_t stored = ReadOrZero(store, field.registryValue);
    switch (field.kind) {
      case SettingKind::Flag: {
        bool flag = false;
        // A value that does not decode leaves the target alone, so defaults loaded beforehand
        // survive.
        if (DecodeStoredFlag(stored, flag)) SetSetting(target, id, flag ? 1 : 0);
        break;
      }
      case SettingKind::Gamma:
        // The byte is what counts: 256 reads as 0, which is "not stored".
        if ((stored & 0xFF) != 0) SetSetting(target, id, static_cast<std::int32_t>(stored & 0xFF));
        break;
      case SettingKind::Number:
        if (stored != 0) SetSetting(target, id, static_cast<std::int32_t>(stored));
        break;
    }
  }
  store.Close();
}

void WriteSettings(SettingsStore& store, const SaverSettings& source) {
  if (!store.Open(true)) return;
  for (SettingId id : kRegistryWriteOrder) {
    const SettingField& field = kSettingFields[id];
    const std::int32_t value = GetSetting(source, id);
    const std::uint32_t stored =
        field.kind == SettingKind::Flag ? (value != 0 ? 2u : 1u) : static_cast<std::uint32_t>(value);
    store.WriteDword(field.registryValue, stored);
  }
  store.Flush();
  store.Close();
}

void ReadFlagSetting(SettingsStore& store, const char* name, bool& flag) {
  if (!store.Open(false)) return;
  // The result can be ignored, since flag is changed only when the value decodes.
  DecodeStoredFlag(ReadOrZero(store, name), flag);
  store.Close();
}

void WriteFlagSetting(SettingsStore& store, const char* name, bool flag) {
  if (!store.Open(true)) return;
  store.WriteDword(name, flag ? 2u : 1u);
  store.Flush();
  store.Close();
}

}  // namespace skv
