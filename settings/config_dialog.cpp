/*
 * Runs the settings dialog and its about box over a host object that supplies the settings, texts
 * and video modes. WM_INITDIALOG reads the stored settings into the host's live record, selects a
 * video mode and fills the lists and controls; from then on clicks and slider moves change the
 * live record directly, and OK writes it to the store. Cancel closes without writing, and does not
 * undo the changes to the live record. Both dialog procedures work through gHost and answer FALSE
 * while it is null.
 */
#include "settings/config_dialog.h"

#if defined(_WIN32)
#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>

#include "resources/dialog_ids.h"
#include "resources/resource_ids.h"

namespace skv {

namespace {

ConfigDialogHost* gHost = nullptr;
bool gCompactArrangementDone = false;  // once per process, as the dialog resource is shared

constexpr int kCompactShift = 44;  // pixels: buttons move up below the "Products" group

struct ControlText {
  int id;
  const char* key;
};

// Every control whose text comes from the table as it stands (the gamma label and the About
// button get a suffix and are set separately).
constexpr ControlText kControlTexts[] = {
    {IDC_GROUP_VIDEO, "video_mode_selection"},
    {IDC_USE_DESKTOP, "use_desktop_settings"},
    {IDC_GROUP_SOUND, "sound_control"},
    {IDC_VOLUME_LABEL, "master_volume:"},
    {IDC_MUSIC, "enable_music"},
    {IDC_SFX, "enable_sfx"},
    {IDC_GROUP_GRAPHICS, "graphics"},
    {IDC_FSAA_LABEL, "Fullscreen_antialiasing"},
    {IDC_ADV_LIGHT, "enable_advanced_lighting"},
    {IDC_GROUP_MISC, "misc_options"},
    {IDC_SHOW_FPS, "Show_FPS"},
    {IDC_SHOW_TIME, "Show_time"},
    {IDC_CLOCK_24H, "24h_style"},
    {IDC_CLOCK_12H, "12h_style"},
    {IDC_EXIT_ON_MOUSE, "Exit_on_mouse_move"},
    {IDC_GROUP_PRODUCTS, "products"},
    {IDC_PRODUCTS_LABEL, "visit_our_official_web-site_for_more_great_3D_screensavers"},
    {IDC_VISIT, "visit..."},
    {IDC_RESTORE_DEFAULTS, "restore_defaults"},
    {IDOK, "OK"},
    {IDCANCEL, "Cancel"},
};

void SetCheck(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

void Enable(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE); }

int TrackbarPosition(HWND dialog, int id) {
  return static_cast<int>(SendDlgItemMessageA(dialog, id, TBM_GETPOS, 0, 0));
}

// The range is set before the position, because a trackbar clips a new position to the range it
// has at that moment.
void SetupTrackbar(HWND dialog, int id, int low, int high, int position, int page) {
  SendDlgItemMessageA(dialog, id, TBM_SETRANGE, TRUE, MAKELPARAM(low, high));
  SendDlgItemMessageA(dialog, id, TBM_SETPOS, TRUE, position);
  SendDlgItemMessageA(dialog, id, TBM_SETPAGESIZE, 0, page);
}

// Shows the live setting, not the slider, so a new gamma must be stored before this is called.
void UpdateGammaLabel(HWND dialog) {
  const std::string text =
      gHost->Texts().Lookup("gamma_control:") + " " + std::to_string(gHost->LiveSettings().gamma) + "%";
  SetDlgItemTextA(dialog, IDC_GAMMA_LABEL, text.c_str());
}

void UpdateVolumeEnabled(HWND dialog) {
  const SaverSettings& s = gHost->LiveSettings();
  const bool on = s.music != 0 || s.sfx != 0;
  Enable(dialog, IDC_VOLUME, on);
  Enable(dialog, IDC_VOLUME_LABEL, on);
}

// Both buttons are set from the one setting, so exactly one is checked. With the time hidden they
// are disabled but still show the choice.
void UpdateClockRadios(HWND dialog) {
  const SaverSettings& s = gHost->LiveSettings();
  SetCheck(dialog, IDC_CLOCK_24H, s.clock24h != 0);
  SetCheck(dialog, IDC_CLOCK_12H, s.clock24h == 0);
  Enable(dialog, IDC_CLOCK_24H, s.showTime != 0);
  Enable(dialog, IDC_CLOCK_12H, s.showTime != 0);
}

// GetWindowRect gives screen coordinates, while MoveWindow places a child relative to its parent's
// client area, so the corner is converted first.
void MoveUp(HWND dialog, int id, int pixels) {
  HWND control = GetDlgItem(dialog, id);
  RECT r;
  GetWindowRect(control, &r);
  POINT topLeft{r.left, r.top};
  ScreenToClient(dialog, &topLeft);
  MoveWindow(control, topLeft.x, topLeft.y - pixels, r.right - r.left, r.bottom - r.top, TRUE);
}

// The dialog loses as much height as the buttons move up, which keeps the margin below them.
void ApplyCompactArrangement(HWND dialog) {
  for (int id : {IDC_RESTORE_DEFAULTS, IDOK, IDCANCEL}) MoveUp(dialog, id, kCompactShift);
  RECT r;
  GetWindowRect(dialog, &r);
  SetWindowPos(dialog, nullptr, 0, 0, r.right - r.left, r.bottom - r.top - kCompactShift,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Multisample types in list order: none, then 2..16.
constexpr int kMultisampleTypes[] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// While handled is true the message ends here: for OK, Cancel, a list with no selection and a mode
// index out of range. All other paths set it to false, so the host's AppDialogProc sees the
// command too, after the setting has changed.
INT_PTR OnCommand(HWND dialog, int id, int code, bool& handled) {
  SaverSettings& s = gHost->LiveSettings();
  handled = true;
  if (code == CBN_SELENDOK && (id == IDC_MODE_LIST || id == IDC_FSAA_LIST)) {
    const LRESULT selected = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
    if (selected == CB_ERR) return TRUE;
    const LRESULT data = SendDlgItemMessageA(dialog, id, CB_GETITEMDATA, selected, 0);
    if (id == IDC_MODE_LIST) {
      const int index = static_cast<int>(data);
      if (index < 0 || index >= gHost->ModeCount()) return TRUE;
      gHost->SetCurrentMode(index);
      const DialogVideoMode mode = gHost->Mode(index);
      s.width = mode.width;
      s.height = mode.height;
      s.bitCount = mode.bitClass;
    } else {
      // The item data is a position among the supported types, as FillVideoModeLists counted them,
      // so the same count turns it back into a type: if 0, 2 and 4 are supported, position 2 is
      // type 4.
      int position = 0;
      for (int type : kMultisampleTypes) {
        if (!gHost->MultisampleSupported(type)) continue;
        if (position++ == static_cast<int>(data)) {
          gHost->SetMultisample(type);
          s.fsaa = type;
          break;
        }
      }
    }
    handled = false;
    return 0;
  }
  if (code != BN_CLICKED) {
    handled = false;
    return 0;
  }
  // A check box's click flips its setting and shows the new state.
  auto toggle = [&](std::int32_t& flag) {
    flag = !flag;
    SetCheck(dialog, id, flag != 0);
  };
  switch (id) {
    case IDC_SHOW_FPS: toggle(s.showFps); break;
    case IDC_SHOW_TIME:
      toggle(s.showTime);
      UpdateClockRadios(dialog);
      break;
    case IDC_EXIT_ON_MOUSE: toggle(s.exitOnMouseMove); break;
    case IDC_CLOCK_24H:
    case IDC_CLOCK_12H:
      s.clock24h = id == IDC_CLOCK_24H ? 1 : 0;
      UpdateClockRadios(dialog);
      break;
    case IDC_SFX:
      toggle(s.sfx);
      UpdateVolumeEnabled(dialog);
      break;
    case IDC_MUSIC:
      toggle(s.music);
      UpdateVolumeEnabled(dialog);
      break;
    case IDC_USE_DESKTOP:
      toggle(s.useDesktopSettings);
      Enable(dialog, IDC_MODE_LIST, s.useDesktopSettings == 0);
      break;
    case IDC_ABOUT:
      DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_ABOUT), dialog, AboutDialogProc, 0);
      break;
    case IDC_RESTORE_DEFAULTS:
      gHost->ResetAppSettings();
      // The reference s is the live record itself, so this replaces it whole. It must come before
      // the mode is selected from it, and the mode before the lists are filled, since they mark
      // the current one. WriteSettings is not called until OK.
      s = gHost->DefaultSettingsRecord();
      gHost->SelectVideoModeFromSettings();
      FillVideoModeLists(dialog);
      gHost->InitAppDialogControls(dialog);
      FillDialogControls(dialog);
      break;
    case IDC_VISIT: ShellExecuteA(dialog, "open", gHost->WebSiteUrl().c_str(), nullptr, nullptr, SW_SHOWNORMAL); break;
    case IDOK:
      // The last log line has to be written before the log is closed. The 1 given to EndDialog,
      // against 2 for Cancel, becomes the result of ShowConfigDialog.
      WriteSettings(gHost->Store(), s);
      gHost->WriteAppSettings();
      gHost->LogLine("Write settings to reg complete.");
      gHost->CloseLog();
      EndDialog(dialog, 1);
      return TRUE;
    case IDCANCEL:
      gHost->CloseLog();
      EndDialog(dialog, 2);
      return TRUE;
    default: break;
  }
  handled = false;
  return 0;
}

void OnHScroll(HWND dialog, int code) {
  SaverSettings& s = gHost->LiveSettings();
  // The volume is read on every notification, so that moving its thumb with the keyboard alone
  // is kept too.
  s.musicVolume = TrackbarPosition(dialog, IDC_VOLUME);
  // The arrow keys' TB_LINEUP and TB_LINEDOWN are not in this list, so gamma follows them at the
  // TB_ENDTRACK sent when the key is released.
  if (code == TB_PAGEUP || code == TB_PAGEDOWN || code == TB_THUMBPOSITION || code == TB_THUMBTRACK ||
      code == TB_ENDTRACK) {
    // The slider's range of 10 to 200, set in FillDialogControls, fits in the 8 bits.
    s.gamma = static_cast<std::uint8_t>(TrackbarPosition(dialog, IDC_GAMMA));
    UpdateGammaLabel(dialog);
  }
}

}  // namespace

INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (!gHost) return FALSE;
  if (message == WM_INITDIALOG) {
    const LangTable& texts = gHost->Texts();
    SetWindowTextA(dialog, texts.Lookup("about").c_str());
    SetDlgItemTextA(dialog, IDOK, texts.Lookup("ok").c_str());
    // The line controls need consecutive ids, since line i goes to IDC_ABOUT_LINE_1 + i.
    for (int i = 0; i < static_cast<int>(LangTable::kAboutLines); ++i) {
      SetDlgItemTextA(dialog, IDC_ABOUT_LINE_1 + i, texts.AboutLines()[i].c_str());
    }
    return TRUE;
  }
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    if (id == IDOK || id == IDCANCEL) {
      EndDialog(dialog, id == IDOK ? 1 : 2);
      return TRUE;
    }
  }
  return FALSE;
}

void SetConfigDialogHost(ConfigDialogHost* host) { gHost = host; }

// Blocks until the dialog ends, then returns the value passed to EndDialog, or DialogBoxParamA's
// own failure value. gHost still points at the host afterwards, so the host must outlive any later
// use of these functions.
INT_PTR ShowConfigDialog(ConfigDialogHost& host, HINSTANCE instance, HWND owner) {
  gHost = &host;
  return DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_CONFIGURE), owner, ConfigDialogProc, 0);
}

// Empties both lists before filling them, so it can run again when the defaults are restored.
void FillVideoModeLists(HWND dialog) {
  const LangTable& texts = gHost->Texts();
  SendDlgItemMessageA(dialog, IDC_FSAA_LIST, CB_RESETCONTENT, 0, 0);
  int position = 0;
  for (int type : kMultisampleTypes) {
    if (!gHost->MultisampleSupported(type)) continue;
    char label[96];
    if (type == 0) {
      std::snprintf(label, sizeof label, "%s", texts.Lookup("none").c_str());
    } else {
      std::snprintf(label, sizeof label, "%i %s", type, texts.Lookup("samples").c_str());
    }
    // CB_ADDSTRING returns the row where the text landed, so the data and the selection go to the
    // right item even if the list sorts itself.
    const LRESULT item = SendDlgItemMessageA(dialog, IDC_FSAA_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label));
    SendDlgItemMessageA(dialog, IDC_FSAA_LIST, CB_SETITEMDATA, item, position);
    if (type == gHost->CurrentMultisample()) SendDlgItemMessageA(dialog, IDC_FSAA_LIST, CB_SETCURSEL, item, 0);
    ++position;
  }

  SendDlgItemMessageA(dialog, IDC_MODE_LIST, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < gHost->ModeCount(); ++i) {
    const DialogVideoMode mode = gHost->Mode(i);
    char label[64];
    // Any bit class other than 32 is labelled as 16 bits.
    std::snprintf(label, sizeof label, "%ld x %ld %s", static_cast<long>(mode.width), static_cast<long>(mode.height),
                  mode.bitClass == 32 ? "32 bits" : "16 bits");
    const LRESULT item = SendDlgItemMessageA(dialog, IDC_MODE_LIST, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label));
    SendDlgItemMessageA(dialog, IDC_MODE_LIST, CB_SETITEMDATA, item, i);
    if (i == gHost->CurrentMode()) SendDlgItemMessageA(dialog, IDC_MODE_LIST, CB_SETCURSEL, item, 0);
  }
  gHost->RefreshVideoSelection();
}

void LocalizeDialog(HWND dialog) {
  const LangTable& texts = gHost->Texts();
  SetWindowTextA(dialog, texts.ConfigurationTitle().c_str());
  for (const ControlText& c : kControlTexts) SetDlgItemTextA(dialog, c.id, texts.Lookup(c.key).c_str());
  // A first text only; FillDialogControls puts the real gamma in its place.
  SetDlgItemTextA(dialog, IDC_GAMMA_LABEL, (texts.Lookup("gamma_control:") + " 100%").c_str());
  SetDlgItemTextA(dialog, IDC_ABOUT, (texts.Lookup("about") + "...").c_str());
  // Restoring the defaults runs this function again, and a second pass would move the buttons up
  // another 44 pixels.
  if (!gCompactArrangementDone) {
    gCompactArrangementDone = true;
    ApplyCompactArrangement(dialog);
  }
}

void FillDialogControls(HWND dialog) {
  LocalizeDialog(dialog);
  SaverSettings& s = gHost->LiveSettings();
  SetCheck(dialog, IDC_SHOW_FPS, s.showFps != 0);
  SetCheck(dialog, IDC_SHOW_TIME, s.showTime != 0);
  SetCheck(dialog, IDC_EXIT_ON_MOUSE, s.exitOnMouseMove != 0);
  UpdateClockRadios(dialog);

  SetupTrackbar(dialog, IDC_GAMMA, 10, 200, s.gamma, 1);
  UpdateGammaLabel(dialog);

  // Cleared in the live record, not just on screen, so OK stores it as off. This comes before
  // UpdateVolumeEnabled, or a hidden effects box could keep the volume slider enabled.
  if (!gHost->SfxAvailable()) s.sfx = 0;
  SetCheck(dialog, IDC_SFX, s.sfx != 0);
  ShowWindow(GetDlgItem(dialog, IDC_SFX), gHost->SfxAvailable() ? SW_SHOW : SW_HIDE);

  SetCheck(dialog, IDC_MUSIC, s.music != 0);
  SetCheck(dialog, IDC_USE_DESKTOP, s.useDesktopSettings != 0);
  Enable(dialog, IDC_MODE_LIST, s.useDesktopSettings == 0);

  SetupTrackbar(dialog, IDC_VOLUME, 1, 100, s.musicVolume, 10);
  UpdateVolumeEnabled(dialog);
}

INT_PTR CALLBACK ConfigDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!gHost) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      gHost->SetMainWindow(dialog);
      SetWindowTextA(dialog, gHost->Texts().ConfigurationTitle().c_str());
      // The order matters: the app's settings are reset before they are read, or the reset would
      // wipe them, and the stored settings are read before a mode is selected from them.
      ReadSettings(gHost->Store(), gHost->LiveSettings());
      gHost->ResetAppSettings();
      gHost->ReadAppSettings();
      gHost->LogLine("Read settings from reg complete.");
      gHost->SelectVideoModeFromSettings();
      FillVideoModeLists(dialog);
      gHost->LogLine("Video mode controls init complete.");
      gHost->InitAppDialogControls(dialog);
      gHost->LogLine("Dialog controls init complete.");
      FillDialogControls(dialog);
      gHost->LogLine("Def Dialog controls init complete.");
      gHost->LogLine("Create Config Window complete.");
      break;
    case WM_HSCROLL: OnHScroll(dialog, LOWORD(wParam)); break;
    case WM_COMMAND: {
      bool handled = false;
      const INT_PTR result = OnCommand(dialog, LOWORD(wParam), HIWORD(wParam), handled);
      if (handled) return result;
      break;
    }
    default: break;
  }
  // Messages treated above also come here, except commands that OnCommand reported as handled, and
  // the host's answer is the one the dialog gets.
  return gHost->AppDialogProc(dialog, message, wParam, lParam);
}

}  // namespace skv

#endif
