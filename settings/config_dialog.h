// The configuration dialog (resource 2003) and the About box (235). The dialog edits the live
// settings record directly; only OK stores it. What it needs from the application object (the
// settings, texts, video modes of the current adapter, the log and the derived saver's hooks) comes
// through ConfigDialogHost, which the framework implements.
#pragma once
#if defined(_WIN32)
#include <string>

#include "platform/win32.h"
#include "settings/lang_table.h"
#include "settings/saver_settings.h"
#include "settings/settings_store.h"

namespace skv {

struct DialogVideoMode {
  int width;
  int height;
  int bitClass;  // 32 or 16
};

class ConfigDialogHost {
 public:
  virtual ~ConfigDialogHost() = default;
  virtual SaverSettings& LiveSettings() = 0;
  virtual const SaverSettings& DefaultSettingsRecord() = 0;
  virtual const LangTable& Texts() = 0;
  virtual const std::string& WebSiteUrl() = 0;
  virtual bool SfxAvailable() = 0;
  virtual SettingsStore& Store() = 0;
  virtual void SetMainWindow(HWND window) = 0;
  virtual void LogLine(const char* text) = 0;
  virtual void CloseLog() = 0;

  // Video modes and multisample types of the current adapter.
  virtual int ModeCount() = 0;
  virtual DialogVideoMode Mode(int index) = 0;
  virtual int CurrentMode() = 0;
  virtual void SetCurrentMode(int index) = 0;       // and refreshes the selection
  virtual bool MultisampleSupported(int type) = 0;  // 0 (none) or 2..16
  virtual int CurrentMultisample() = 0;
  virtual void SetMultisample(int type) = 0;  // and refreshes the selection
  virtual void RefreshVideoSelection() = 0;
  // Selects the mode named by the live settings and copies the selection back into them.
  virtual void SelectVideoModeFromSettings() = 0;

  // The derived saver's hooks.
  virtual void ResetAppSettings() = 0;
  virtual void ReadAppSettings() = 0;
  virtual void WriteAppSettings() = 0;
  virtual void InitAppDialogControls(HWND dialog) = 0;
  virtual INT_PTR AppDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// Runs the modal dialog; returns 1 after OK, 2 after Cancel, 0 or -1 when it could not open.
INT_PTR ShowConfigDialog(ConfigDialogHost& host, HINSTANCE instance, HWND owner);

// The dialog procedure; the host is the one ShowConfigDialog (or SetConfigDialogHost) installed.
INT_PTR CALLBACK ConfigDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void SetConfigDialogHost(ConfigDialogHost* host);
INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

void FillVideoModeLists(HWND dialog);
void FillDialogControls(HWND dialog);
void LocalizeDialog(HWND dialog);

}  // namespace skv

#endif
