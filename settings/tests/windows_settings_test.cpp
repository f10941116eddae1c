// Windows-side checks: the shipped defaults and texts read from the program's own resources, and a
// real registry round trip.
#include <gtest/gtest.h>

#include "resources/resource_ids.h"
#include "settings/defaults_text.h"
#include "settings/lang_table.h"
#include "settings/registry_store.h"
#include "settings/resource_text.h"

namespace skv {

namespace {

// Runs the full path of the shipped text: resource bytes, parsed table, finished record. The
// numbers below mirror that resource, so a change to the shipped defaults needs the same change
// here.
TEST(WindowsSettingsTest, ShippedDefaultsTextBuildsTheDefaultRecord) {
  const auto text = LoadModuleResource(IDR_TEXT_DEFAULTS, SKV_RT_CUSTOM);
  ASSERT_FALSE(text.empty());
  DefaultsTable table;
  LoadDefaultsText(text, table);
  const DefaultSettings d = BuildDefaultSettings(table);
  const SaverSettings& s = d.settings;
  EXPECT_EQ(s.showFps, 0);
  EXPECT_EQ(s.exitOnMouseMove, 0);
  EXPECT_EQ(s.showTime, 1);
  EXPECT_EQ(s.music, 1);
  EXPECT_EQ(s.sfx, 1);
  EXPECT_EQ(s.musicVolume, 75);
  EXPECT_EQ(s.width, 800);
  EXPECT_EQ(s.height, 600);
  EXPECT_EQ(s.bitCount, 32);
  EXPECT_EQ(s.fsaa, 0);
  EXPECT_EQ(s.useDesktopSettings, 1);
  EXPECT_EQ(s.clock24h, 1);
  EXPECT_EQ(s.gamma, 100);
  EXPECT_EQ(d.settings.useAdvLight, 1);
  // Only presence is checked, so the address can change without touching this test.
  EXPECT_FALSE(d.webSiteUrl.empty());
}

TEST(WindowsSettingsTest, ShippedTextTableHasEveryKey) {
  const auto text = LoadModuleResource(IDR_TEXT_LANGUAGE, SKV_RT_CUSTOM);
  ASSERT_FALSE(text.empty());
  LangTable t;
  t.Load(text);
  EXPECT_EQ(t.ConfigurationTitle(), "Skarnvale 3D Bildschirmschoner Konfiguration");
  // The texts are compared byte for byte with one byte per umlaut. A language resource saved as
  // UTF-8 would hold two bytes there and fail.
  EXPECT_EQ(t.Lookup("master_volume:"), "Lautst\xe4rke:");
  EXPECT_EQ(t.Lookup("fullscreen_antialiasing"), "Vollbild mit Antialias      ");
  EXPECT_EQ(t.Lookup("about"),
            "\xdc"
            "ber");
  EXPECT_EQ(t.AboutLines()[0], "Skarnvale 3D Bildschirmschoner");
  EXPECT_EQ(t.AboutLines()[1], "");
  for (const auto& line : t.AboutLines()) EXPECT_LE(line.size(), 80u);
  // The last of the seven slots is filled, so the shipped about text reaches the end of the array.
  EXPECT_FALSE(t.AboutLines()[6].empty());
}

TEST(WindowsSettingsTest, RegistryRoundTripOfEveryValue) {
  const char* path = "Software\\MORVANIX Studio\\Skarnvale 3D Screensaver Test";
  // A run that stopped at a fatal check below leaves its key behind, so old values are removed
  // first. The result is ignored because the key is normally absent.
  RegDeleteKeyA(HKEY_CURRENT_USER, path);
  RegistryStore store(path);
  SaverSettings written;
  written.showFps = 1;
  written.exitOnMouseMove = 1;
  written.showTime = 0;
  written.music = 0;
  written.sfx = 1;
  written.musicVolume = 33;
  written.width = 1024;
  written.height = 768;
  written.bitCount = 16;
  written.fsaa = 2;
  written.useDesktopSettings = 0;
  written.clock24h = 0;
  written.gamma = 150;
  WriteSettings(store, written);
  WriteFlagSetting(store, "UseAdvLight", false);

  SaverSettings read;
  ReadSettings(store, read);
  EXPECT_EQ(read, written);
  // Starting from true means that a false afterwards can only have come from the store.
  bool adv = true;
  ReadFlagSetting(store, "UseAdvLight", adv);
  EXPECT_FALSE(adv);

  // Flags are stored as 2 and 1.
  HKEY key = nullptr;
  // The value is read with the plain registry calls, bypassing RegistryStore, because a round trip
  // alone would also pass if writing and reading shared a wrong encoding.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key), ERROR_SUCCESS);
  // The size must hold the buffer's length on entry; the call replaces it with the number of bytes
  // stored.
  DWORD value = 0, size = sizeof value, type = 0;
  ASSERT_EQ(RegQueryValueExA(key, "ShowTime", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(value, 1u);
  // Windows removes a deleted key only once its last handle is closed, so this one is closed
  // before the deletion.
  RegCloseKey(key);
  RegDeleteKeyA(HKEY_CURRENT_USER, path);
}

}  // namespace

}  // namespace skv
