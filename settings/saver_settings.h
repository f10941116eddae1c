// The user's settings record and the one declarative table that the defaults parser, the registry
// store and the dialog all read. The orders in which the defaults text and the registry are
// visited are kept as short index lists beside the table.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace skv {

struct SaverSettings {
  std::int32_t showFps = 0;
  std::int32_t exitOnMouseMove = 0;
  std::int32_t showTime = 0;
  std::int32_t music = 0;
  std::int32_t sfx = 0;
  std::int32_t musicVolume = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t bitCount = 0;
  std::int32_t fsaa = 0;
  std::int32_t useDesktopSettings = 0;
  std::uint8_t clock24h = 0;
  std::uint8_t gamma = 0;
  std::uint8_t useAdvLight = 0;  // the bump path when the device allows it

  bool operator==(const SaverSettings&) const = default;
};

// How a field is stored in the record and in the registry.
enum class SettingKind : std::uint8_t {
  Flag,    // i32 or u8 flag; registry 2 = true, 1 = false, anything else = not stored
  Number,  // i32; registry 0 = not stored
  Gamma,   // u8 percent; registry keeps the byte widened to 32 bits, low byte 0 = not stored
};

struct SettingField {
  const char* defaultsKey;    // key in the defaults text
  const char* registryValue;  // REG_DWORD value name
  SettingKind kind;
  std::size_t offset;  // into SaverSettings
  std::size_t size;    // 4 or 1 bytes
  // The command-line option that sets it, without dashes (null: none): a flag as "--name" and
  // "--no-name", a number as "--name N" from optionLow to optionHigh.
  const char* option;
  std::int32_t optionLow;
  std::int32_t optionHigh;
};

enum SettingId : std::size_t {
  kShowFps,
  kExitOnMouseMove,
  kShowTime,
  kMusic,
  kSfx,
  kMusicVolume,
  kWidth,
  kHeight,
  kBitCount,
  kFsaa,
  kUseDesktopSettings,
  kClock24h,
  kGamma,
  kUseAdvLight,
  kSettingCount
};

extern const std::array<SettingField, kSettingCount> kSettingFields;

// Visiting orders (they decide which message a damaged defaults text shows first, and match the
// order the registry is read and written in).
extern const std::array<SettingId, kSettingCount> kDefaultsBuildOrder;
extern const std::array<SettingId, kSettingCount> kRegistryReadOrder;
extern const std::array<SettingId, kSettingCount> kRegistryWriteOrder;

std::int32_t GetSetting(const SaverSettings& s, SettingId id);
void SetSetting(SaverSettings& s, SettingId id, std::int32_t value);

}  // namespace skv
