/*
 * Describes each setting in one table and lets the other code reach a field by id instead of by
 * name. GetSetting and SetSetting index kSettingFields with the SettingId and use the row's offset
 * and size to touch the record. The rows must therefore stay in the order of the enum, or an id
 * would reach another setting's field.
 */
#include "settings/saver_settings.h"

#include <cstring>

namespace skv {

// Offset and size are taken from the member itself, so they follow changes to the record. For
// example, gamma comes after eleven 4-byte fields and clock24h, which gives offset 45 and size 1.
#define SKV_FIELD(member, kind, key, reg, option, low, high)                                                       \
  SettingField {                                                                                                   \
    key, reg, SettingKind::kind, offsetof(SaverSettings, member), sizeof(SaverSettings::member), option, low, high \
  }

// The clock's two fields are set together by the native program's "--clock 24|12|off".
const std::array<SettingField, kSettingCount> kSettingFields = {
    SKV_FIELD(showFps, Flag, "ShowFPS", "ShowFPS", "fps", 0, 1),
    SKV_FIELD(exitOnMouseMove, Flag, "ExitOnMouseMove", "ExitOnMouseMove", nullptr, 0, 0),
    SKV_FIELD(showTime, Flag, "ShowTime", "ShowTime", nullptr, 0, 0),
    SKV_FIELD(music, Flag, "Music", "Music", "music", 0, 1),
    SKV_FIELD(sfx, Flag, "SFX", "SFX", nullptr, 0, 0),
    SKV_FIELD(musicVolume, Number, "MusicVolume", "MusicVolume", "volume", 0, 100),
    SKV_FIELD(width, Number, "MW", "Width", nullptr, 0, 0),
    SKV_FIELD(height, Number, "MH", "Height", nullptr, 0, 0),
    SKV_FIELD(bitCount, Number, "MBitCount", "BitCount", nullptr, 0, 0),
    SKV_FIELD(fsaa, Number, "FSAA", "FSAA", nullptr, 0, 0),
    SKV_FIELD(useDesktopSettings, Flag, "UseDktpSet", "UseDesktopSettings", nullptr, 0, 0),
    SKV_FIELD(clock24h, Flag, "DigClock_24H", "DigClock_24H", nullptr, 0, 0),
    SKV_FIELD(gamma, Gamma, "GammControl", "GmCntrl", "gamma", 10, 200),
    SKV_FIELD(useAdvLight, Flag, "UseAdvLight", "UseAdvLight", "advanced-lighting", 0, 1),
};
#undef SKV_FIELD

// The advanced-lighting setting comes first from the defaults text and last in the registry, as
// the saver's own setting after the framework's.
const std::array<SettingId, kSettingCount> kDefaultsBuildOrder = {
    kUseAdvLight, kClock24h, kExitOnMouseMove, kFsaa,    kGamma,    kBitCount,          kHeight, kWidth,
    kMusic,       kSfx,      kMusicVolume,     kShowFps, kShowTime, kUseDesktopSettings};

// Each id has to appear once. With one left out the array would still compile, its spare slot
// becoming 0, which is kShowFps, and the omitted setting would never be read.
const std::array<SettingId, kSettingCount> kRegistryReadOrder = {
    kShowFps,     kClock24h,           kGamma,  kShowTime, kExitOnMouseMove, kSfx,  kMusic,
    kMusicVolume, kUseDesktopSettings, kHeight, kWidth,    kBitCount,        kFsaa, kUseAdvLight};

// Needs each id once as well. The order does not change what is stored, since each setting has its
// own value name.
const std::array<SettingId, kSettingCount> kRegistryWriteOrder = {
    kShowFps, kClock24h, kShowTime, kExitOnMouseMove, kSfx,  kMusic,       kUseDesktopSettings,
    kGamma,   kHeight,   kWidth,    kBitCount,        kFsaa, kMusicVolume, kUseAdvLight};

std::int32_t GetSetting(const SaverSettings& s, SettingId id) {
  const SettingField& f = kSettingFields[id];
  const auto* base = reinterpret_cast<const unsigned char*>(&s) + f.offset;
  // A one-byte field is read as unsigned, so gamma 200 comes back as 200 and not as -56.
  if (f.size == 1) return *base;
  std::int32_t v;
  std::memcpy(&v, base, sizeof v);
  return v;
}

// The width of the field decides what is kept: 300 for gamma is stored as 44 (300 & 0xFF), while a
// 4-byte flag takes the value unchanged and is not reduced to 0 or 1.
void SetSetting(SaverSettings& s, SettingId id, std::int32_t value) {
  const SettingField& f = kSettingFields[id];
  auto* base = reinterpret_cast<unsigned char*>(&s) + f.offset;
  if (f.size == 1) {
    // Byte flags keep only whether the value is set; the gamma byte keeps its low 8 bits.
    *base = f.kind == SettingKind::Flag ? (value != 0 ? 1 : 0) : static_cast<unsigned char>(value & 0xFF);
    return;
  }
  std::memcpy(base, &value, sizeof value);
}

}  // namespace skv
