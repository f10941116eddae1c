/*
 * Lets the configuration dialog work on the application without depending on its class. A host
 * object forwards the dialog's requests to the SaverFramework it refers to, and the dialog runs
 * modally against that object. The live settings are handed out by reference, so edits land in the
 * application directly, while mode and multisample changes are checked against the current adapter
 * and then refresh the video selection.
 */
#include "host/windows/dialog_host.h"

#include "host/windows/saver_framework.h"
#include "settings/config_dialog.h"
#include "settings/registry_store.h"

namespace skv {

namespace {

// Everything the dialog reads and changes lives in the application object; this adapter only
// translates.
class FrameworkDialogHost final : public ConfigDialogHost {
 public:
  explicit FrameworkDialogHost(SaverFramework& app) : app_(app) {}

  SaverSettings& LiveSettings() override { return app_.settings; }
  const SaverSettings& DefaultSettingsRecord() override { return app_.defaults.settings; }
  const LangTable& Texts() override { return app_.texts; }
  const std::string& WebSiteUrl() override { return app_.defaults.webSiteUrl; }
  bool SfxAvailable() override { return app_.sfxAvailable; }
  // The store belongs to this adapter, so the reference is good only while the dialog runs.
  SettingsStore& Store() override { return store_; }
  void SetMainWindow(HWND window) override { app_.mainWindow = window; }
  void LogLine(const char* text) override { app_.log.Write(text); }
  void CloseLog() override { app_.log.Close(); }

  // Without an adapter the count is 0, so Mode and SetCurrentMode reject every index before they
  // reach Device().
  int ModeCount() override { return HasAdapter() ? static_cast<int>(Device().modeCount) : 0; }
  DialogVideoMode Mode(int index) override {
    if (index < 0 || index >= ModeCount()) return DialogVideoMode{0, 0, 16};
    const DisplayModeEntry& m = Device().modes[index];
    return DialogVideoMode{static_cast<int>(m.width), static_cast<int>(m.height), BitClassOf(m.format)};
  }
  int CurrentMode() override { return HasAdapter() ? static_cast<int>(Device().currentMode) : 0; }
  void SetCurrentMode(int index) override {
    if (index < 0 || index >= ModeCount()) return;
    Device().currentMode = static_cast<UINT>(index);
    // The selection has to be refreshed after the index changes. The skv:: prefix is needed
    // because the plain name here means the member function, which takes no arguments.
    skv::RefreshVideoSelection(app_.adapters);
  }
  bool MultisampleSupported(int type) override {
    // A negative index means the type has no slot in the table, so it is tested before the array
    // is read.
    const int index = MultisampleIndexOf(type);
    return HasAdapter() && index >= 0 && Device().multisampleSupported[index];
  }
  int CurrentMultisample() override { return HasAdapter() ? static_cast<int>(Device().multisampleType) : 0; }
  void SetMultisample(int type) override {
    if (!MultisampleSupported(type)) return;
    // The check above guarantees a valid index; going through it turns the dialog's plain int back
    // into the typed value.
    Device().multisampleType = MultisampleTypeAt(MultisampleIndexOf(type));
    skv::RefreshVideoSelection(app_.adapters);
  }
  void RefreshVideoSelection() override { skv::RefreshVideoSelection(app_.adapters); }
  void SelectVideoModeFromSettings() override { app_.SelectVideoModeFromSettings(); }

  void ResetAppSettings() override { app_.ResetAppSettings(); }
  void ReadAppSettings() override { app_.ReadAppSettings(); }
  void WriteAppSettings() override { app_.WriteAppSettings(); }
  void InitAppDialogControls(HWND dialog) override { app_.InitAppDialogControls(dialog); }
  INT_PTR AppDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override {
    return app_.AppDialogProc(dialog, message, wParam, lParam);
  }

 private:
  bool HasAdapter() const { return app_.adapters.count > 0; }
  // Call only when there is an adapter: the callers test HasAdapter, or a range that is empty
  // without one.
  DeviceInfo& Device() { return app_.adapters.CurrentDevice(); }

  SaverFramework& app_;
  RegistryStore store_;
};

}  // namespace

INT_PTR RunConfigureDialog(SaverFramework& app, HWND owner) {
  FrameworkDialogHost host(app);
  return ShowConfigDialog(host, app.instance, owner);
}

}  // namespace skv
