#include "settings/saver_settings.h"

#include <cstring>

namespace skv {

#define SKV_FIELD(member, kind, key, reg) \
  SettingField { key, reg, SettingKind::kind, offsetof(SaverSettings, member), sizeof(SaverSettings::member) }

const std::array<SettingField, kSettingCount> kSettingFields = {
    SKV_FIELD(showFps, Flag, "ShowFPS", "ShowFPS"),
    SKV_FIELD(exitOnMouseMove, Flag, "ExitOnMouseMove", "ExitOnMouseMove"),
    SKV_FIELD(showTime, Flag, "ShowTime", "ShowTime"),
    SKV_FIELD(music, Flag, "Music", "Music"),
    SKV_FIELD(sfx, Flag, "SFX", "SFX"),
    SKV_FIELD(musicVolume, Number, "MusicVolume", "MusicVolume"),
    SKV_FIELD(width, Number, "MW", "Width"),
    SKV_FIELD(height, Number, "MH", "Height"),
    SKV_FIELD(bitCount, Number, "MBitCount", "BitCount"),
    SKV_FIELD(fsaa, Number, "FSAA", "FSAA"),
    SKV_FIELD(useDesktopSettings, Flag, "UseDktpSet", "UseDesktopSettings"),
    SKV_FIELD(clock24h, Flag, "DigClock_24H", "DigClock_24H"),
    SKV_FIELD(gamma, Gamma, "GammControl", "GmCntrl"),
};
#undef SKV_FIELD

const std::array<SettingId, kSettingCount> kDefaultsBuildOrder = {
    kClock24h, kExitOnMouseMove, kFsaa,    kGamma,    kBitCount,          kHeight, kWidth, kMusic,
    kSfx,      kMusicVolume,     kShowFps, kShowTime, kUseDesktopSettings};

const std::array<SettingId, kSettingCount> kRegistryReadOrder = {
    kShowFps,     kClock24h,           kGamma,  kShowTime, kExitOnMouseMove, kSfx, kMusic,
    kMusicVolume, kUseDesktopSettings, kHeight, kWidth,    kBitCount,        kFsaa};

const std::array<SettingId, kSettingCount> kRegistryWriteOrder = {
    kShowFps, kClock24h, kShowTime, kExitOnMouseMove, kSfx,  kMusic,      kUseDesktopSettings,
    kGamma,   kHeight,   kWidth,    kBitCount,        kFsaa, kMusicVolume};

std::int32_t GetSetting(const SaverSettings& s, SettingId id) {
  const SettingField& f = kSettingFields[id];
  const auto* base = reinterpret_cast<const unsigned char*>(&s) + f.offset;
  if (f.size == 1) return *base;
  std::int32_t v;
  std::memcpy(&v, base, sizeof v);
  return v;
}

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
