/*
 * Checks how settings are laid over defaults, encoded and written back, using an in-memory store
 * in place of the registry. ReadSettings works on a record that already holds the defaults, so a
 * value absent from the store leaves its field alone. Flags are written as 2 for on and 1 for off,
 * both in the record and for the separate application flag.
 */
#include "settings/settings_store.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "settings/tests/memory_store.h"

namespace skv {

namespace {

SaverSettings Defaults() {
  SaverSettings s;
  s.showFps = 0;
  s.exitOnMouseMove = 0;
  s.showTime = 1;
  s.music = 1;
  s.sfx = 1;
  s.musicVolume = 75;
  s.width = 800;
  s.height = 600;
  s.bitCount = 32;
  s.fsaa = 0;
  s.useDesktopSettings = 1;
  s.clock24h = 1;
  s.gamma = 100;
  return s;
}

TEST(SettingsStoreTest, EmptyStoreGivesExactlyTheDefaults) {
  MemoryStore store;
  SaverSettings s = Defaults();
  ReadSettings(store, s);
  EXPECT_EQ(s, Defaults());
}

TEST(SettingsStoreTest, StoredValuesDecodeByTheirKind) {
  struct Case {
    const char* value;
    std::uint32_t stored;
    SettingId id;
    std::int32_t expected;
  };
  // Gamma keeps the low eight bits: 300 gives 300 - 256 = 44, while 256 gives 0, which falls back
  // to the default 100. A width of 0 likewise leaves 800.
  const Case cases[] = {
      {"ShowFPS", 0, kShowFps, 0},
      {"ShowFPS", 5, kShowFps, 0},
      {"ShowFPS", 2, kShowFps, 1},
      {"ShowTime", 1, kShowTime, 0},
      {"DigClock_24H", 1, kClock24h, 0},
      {"GmCntrl", 300, kGamma, 44},
      {"GmCntrl", 256, kGamma, 100},
      {"GmCntrl", 150, kGamma, 150},
      {"Width", 0, kWidth, 800},
      {"Width", 1024, kWidth, 1024},
      {"FSAA", 4, kFsaa, 4},
      {"UseDesktopSettings", 1, kUseDesktopSettings, 0},
  };
  for (const Case& c : cases) {
    // A new store and record for each case keep one stored value from affecting the next.
    MemoryStore store;
    store.values[c.value] = c.stored;
    SaverSettings s = Defaults();
    ReadSettings(store, s);
    EXPECT_EQ(GetSetting(s, c.id), c.expected) << c.value << " = " << c.stored;
  }
}

TEST(SettingsStoreTest, WriteThenReadRoundTripsAndUsesTheFlagEncoding) {
  SaverSettings s = Defaults();
  s.showFps = 1;
  s.music = 0;
  s.gamma = 10;
  s.width = 1024;
  s.height = 768;
  s.bitCount = 16;
  s.fsaa = 2;
  MemoryStore store;
  WriteSettings(store, s);
  // The size is checked before the lookups below, since operator[] on a map would insert a missing
  // name.
  EXPECT_EQ(store.values.size(), static_cast<std::size_t>(kSettingCount));
  EXPECT_EQ(store.values["ShowFPS"], 2u);
  EXPECT_EQ(store.values["Music"], 1u);
  EXPECT_EQ(store.values["GmCntrl"], 10u);
  // The whole record is written with a single flush.
  EXPECT_EQ(store.flushes, 1);
  SaverSettings back = Defaults();
  ReadSettings(store, back);
  EXPECT_EQ(back, s);
}

TEST(SettingsStoreTest, UnopenableStoreLeavesEverything) {
  MemoryStore store;
  store.failOpen = true;
  // A stored 2 would switch the flag on, so an unchanged record shows that nothing was read after
  // the failed open.
  store.values["ShowFPS"] = 2;
  SaverSettings s = Defaults();
  ReadSettings(store, s);
  EXPECT_EQ(s, Defaults());
  bool adv = true;
  ReadFlagSetting(store, "UseAdvLight", adv);
  EXPECT_TRUE(adv);
}

TEST(SettingsStoreTest, AppFlagUsesTheSameRules) {
  MemoryStore store;
  bool adv = true;
  WriteFlagSetting(store, "UseAdvLight", false);
  EXPECT_EQ(store.values["UseAdvLight"], 1u);
  ReadFlagSetting(store, "UseAdvLight", adv);
  EXPECT_FALSE(adv);
  // 7 is neither flag code, and a flag that is already off stays off.
  store.values["UseAdvLight"] = 7;
  ReadFlagSetting(store, "UseAdvLight", adv);
  EXPECT_FALSE(adv);
}

}  // namespace

}  // namespace skv
