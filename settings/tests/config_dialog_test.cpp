// Drives the real configuration dialog in-process under Wine: created modeless over a fake host,
// then clicked through with the messages its controls would send.
#include <gtest/gtest.h>

#include "platform/win32.h"

#include <commctrl.h>

#include <map>
#include <string>
#include <vector>

#include "resources/dialog_ids.h"
#include "resources/resource_ids.h"
#include "settings/config_dialog.h"
#include "settings/defaults_text.h"
#include "settings/resource_text.h"
#include "settings/tests/memory_store.h"

namespace skv {

namespace {

// Takes the place of the application object. Defaults and texts come from the module's real
// resources, while video modes, store, log and counters are plain members that a test can set
// before opening the dialog and inspect afterwards.
class FakeHost final : public ConfigDialogHost {
 public:
  FakeHost() {
    DefaultsTable table;
    LoadDefaultsText(LoadModuleResource(IDR_TEXT_DEFAULTS, SKV_RT_CUSTOM), table);
    defaults = BuildDefaultSettings(table);
    // The live record starts as a copy, so the dialog's edits leave the defaults intact for a
    // later restore.
    live = defaults.settings;
    texts.Load(LoadModuleResource(IDR_TEXT_LANGUAGE, SKV_RT_CUSTOM));
    modes = {{640, 480, 16}, {640, 480, 32}, {800, 600, 32}, {1024, 768, 16}, {1024, 768, 32}};
  }

  SaverSettings& LiveSettings() override { return live; }
  const SaverSettings& DefaultSettingsRecord() override { return defaults.settings; }
  const LangTable& Texts() override { return texts; }
  const std::string& WebSiteUrl() override { return defaults.webSiteUrl; }
  bool SfxAvailable() override { return sfxAvailable; }
  SettingsStore& Store() override { return store; }
  void SetMainWindow(HWND) override {}
  void LogLine(const char* text) override { log.push_back(text); }
  void CloseLog() override { log.push_back("<closed>"); }
  int ModeCount() override { return static_cast<int>(modes.size()); }
  DialogVideoMode Mode(int i) override { return modes[i]; }
  int CurrentMode() override { return current; }
  void SetCurrentMode(int i) override { current = i; }
  // Only none, 2 and 4 are accepted, so a stored value such as 8 leaves the multisample selection
  // as it was.
  bool MultisampleSupported(int type) override { return type == 0 || type == 2 || type == 4; }
  int CurrentMultisample() override { return multisample; }
  void SetMultisample(int type) override { multisample = type; }
  void RefreshVideoSelection() override {}
  // When no mode matches, current stays put and the live record is overwritten from it: 1280 x
  // 1024 with current 0 becomes 640 x 480 at 16 bits.
  void SelectVideoModeFromSettings() override {
    for (int i = 0; i < ModeCount(); ++i) {
      if (modes[i].width == live.width && modes[i].height == live.height && modes[i].bitClass == live.bitCount) {
        current = i;
        break;
      }
    }
    if (MultisampleSupported(live.fsaa)) multisample = live.fsaa;
    live.width = modes[current].width;
    live.height = modes[current].height;
    live.bitCount = modes[current].bitClass;
    live.fsaa = multisample;
  }
  void ResetAppSettings() override { ++resets; }
  void ReadAppSettings() override {}
  // Puts the stored form of true straight into the map, whatever the live record holds.
  void WriteAppSettings() override { store.values["UseAdvLight"] = 2; }
  void InitAppDialogControls(HWND) override {}
  INT_PTR AppDialogProc(HWND, UINT, WPARAM, LPARAM) override { return 0; }

  DefaultSettings defaults;
  SaverSettings live;
  LangTable texts;
  MemoryStore store;
  std::vector<DialogVideoMode> modes;
  std::vector<std::string> log;
  int current = 0;
  int multisample = 0;
  int resets = 0;
  bool sfxAvailable = false;
};

// Owns the host and the dialog window for one test. Values the dialog should find in the store
// have to be set before Open, because the dialog reads them while it is being created.
class ConfigDialogTest : public ::testing::Test {
 protected:
  void Open() {
    // Registers the common control classes; creating the dialog can fail if the class of one of
    // its controls, such as a trackbar, is unknown.
    InitCommonControls();
    // The host must be installed first, since WM_INITDIALOG reaches the dialog procedure before
    // CreateDialogParamA returns.
    SetConfigDialogHost(&host);
    dialog =
        CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CONFIGURE), nullptr, ConfigDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
  }
  void TearDown() override {
    // The window goes before the host is cleared, because destroying it still sends messages to
    // the dialog procedure. A test may already have closed it, hence the IsWindow check.
    if (dialog && IsWindow(dialog)) DestroyWindow(dialog);
    SetConfigDialogHost(nullptr);
  }
  // Sends the notification alone, so a check box does not toggle by itself; any change comes from
  // the dialog procedure. SendMessageA returns after the message is handled, so results can be
  // checked at once.
  void Click(int id) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  void Choose(int listId, const char* text) {
    // A start index of -1 searches the whole list from the top.
    const LRESULT item = SendDlgItemMessageA(dialog, listId, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(text));
    ASSERT_NE(item, CB_ERR) << text;
    SendDlgItemMessageA(dialog, listId, CB_SETCURSEL, item, 0);
    // CB_SETCURSEL does not notify the parent, so the notification a user's choice would cause is
    // sent by hand.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(listId, CBN_SELENDOK), 0);
  }
  std::string Text(int id) {
    // The zeroed buffer makes a missing control read as an empty string.
    char buffer[256] = {};
    GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
    return buffer;
  }
  bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

  FakeHost host;
  HWND dialog = nullptr;
};

TEST_F(ConfigDialogTest, OpensWithStoredSettingsAndGermanTexts) {
  // Stored flags use 2 for true and 1 for false; gamma is stored as the plain percentage.
  host.store.values["ShowFPS"] = 2;
  host.store.values["GmCntrl"] = 150;
  host.store.values["Music"] = 1;
  Open();
  EXPECT_EQ(Text(0), "");  // sanity: no control 0
  char title[128] = {};
  GetWindowTextA(dialog, title, sizeof title);
  EXPECT_STREQ(title, "Skarnvale 3D Bildschirmschoner Konfiguration");
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_SHOW_FPS), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(Text(IDC_GAMMA_LABEL), "Gammakontrolle: 150%");
  // The literal is split because the hex escape would otherwise take the following "be" as further
  // digits.
  EXPECT_EQ(Text(IDC_ABOUT),
            "\xdc"
            "ber...");
  EXPECT_EQ(Text(IDC_MUSIC), "Musik aktivieren");
  // Desktop settings on: the mode list is disabled until the box is cleared.
  EXPECT_FALSE(Enabled(IDC_MODE_LIST));
  Click(IDC_USE_DESKTOP);
  EXPECT_TRUE(Enabled(IDC_MODE_LIST));
  // Music off and no sound effects: the volume controls are disabled.
  EXPECT_FALSE(Enabled(IDC_VOLUME));
  EXPECT_FALSE(Enabled(IDC_VOLUME_LABEL));
  // The fake host reports no sound effects, so their check box is hidden.
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_SFX)));
  EXPECT_EQ(host.log.front(), "Read settings from reg complete.");
  EXPECT_EQ(host.log.back(), "Create Config Window complete.");
}

// Follows a choice from the lists through the live record to the store. The desktop box is cleared
// first, as the mode list is disabled while it is set.
TEST_F(ConfigDialogTest, ChosenModeIsStoredOnOk) {
  Open();
  Click(IDC_USE_DESKTOP);
  Choose(IDC_MODE_LIST, "1024 x 768 16 bits");
  Choose(IDC_FSAA_LIST, "4 Proben");
  Click(IDOK);
  EXPECT_EQ(host.store.values["Width"], 1024u);
  EXPECT_EQ(host.store.values["Height"], 768u);
  EXPECT_EQ(host.store.values["BitCount"], 16u);
  EXPECT_EQ(host.store.values["FSAA"], 4u);
  // The click cleared the flag, and a false flag is stored as 1.
  EXPECT_EQ(host.store.values["UseDesktopSettings"], 1u);
  EXPECT_EQ(host.log.back(), "<closed>");
}

// Cancel leaves the store empty but does not roll back the live record: the 12-hour click set
// clock24h to 0, and it is still 0 afterwards.
TEST_F(ConfigDialogTest, CancelWritesNothing) {
  Open();
  Click(IDC_SHOW_FPS);
  Click(IDC_CLOCK_12H);
  Click(IDCANCEL);
  EXPECT_TRUE(host.store.values.empty());
  EXPECT_EQ(host.live.clock24h, 0);
}

TEST_F(ConfigDialogTest, RestoreDefaultsShowsTheShippedValues) {
  // The stored values are chosen to differ from the defaults, for instance gamma 30 against 100
  // and volume 20 against 75, so a control that was not refreshed shows up below.
  host.store.values["ShowFPS"] = 2;
  host.store.values["GmCntrl"] = 30;
  host.store.values["MusicVolume"] = 20;
  host.store.values["DigClock_24H"] = 1;
  host.store.values["ExitOnMouseMove"] = 2;
  host.store.values["Width"] = 640;
  host.store.values["Height"] = 480;
  Open();
  EXPECT_EQ(Text(IDC_GAMMA_LABEL), "Gammakontrolle: 30%");
  Click(IDC_RESTORE_DEFAULTS);
  // The counter runs from the creation of the host, so it includes resets made while opening as
  // well as the one for the click.
  EXPECT_EQ(host.resets, 2);
  EXPECT_EQ(Text(IDC_GAMMA_LABEL), "Gammakontrolle: 100%");
  EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_GAMMA, TBM_GETPOS, 0, 0), 100);
  EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_VOLUME, TBM_GETPOS, 0, 0), 75);
  EXPECT_EQ(Text(IDC_MODE_LIST), "800 x 600 32 bits");
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_CLOCK_24H), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_SHOW_FPS), static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_EXIT_ON_MOUSE), static_cast<UINT>(BST_UNCHECKED));
}

TEST_F(ConfigDialogTest, VolumeFollowsEveryTrackbarNotification) {
  Open();
  // TBM_SETPOS moves the thumb without notifying the dialog, so WM_HSCROLL has to follow. Its
  // position word is 0 here, which means the expected 40 can only come from asking the trackbar
  // itself.
  SendDlgItemMessageA(dialog, IDC_VOLUME, TBM_SETPOS, TRUE, 40);
  // A keyboard step ends with TB_LINEDOWN then TB_ENDTRACK; neither is a drag.
  SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(TB_LINEDOWN, 0),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_VOLUME)));
  EXPECT_EQ(host.live.musicVolume, 40);
  SendDlgItemMessageA(dialog, IDC_GAMMA, TBM_SETPOS, TRUE, 180);
  // The control handle in lParam tells the two trackbars apart, as both report through the same
  // message.
  SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_GAMMA)));
  EXPECT_EQ(host.live.gamma, 180);
  EXPECT_EQ(Text(IDC_GAMMA_LABEL), "Gammakontrolle: 180%");
}

}  // namespace

}  // namespace skv
