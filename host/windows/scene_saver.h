// The saver itself: fills the framework's hooks with the 3D scene, the music and its one setting of
// its own (advanced lighting). The scene hooks forward to the framework's session (host/
// saver_session.h), which owns the scene; the sound code lives in sound/.
#pragma once
#include "host/windows/saver_framework.h"

namespace skv {

class SceneSaver : public SaverFramework {
 public:
  SceneSaver();

  void InitDefaults() override;
  void InitAppDialogControls(HWND dialog) override;
  INT_PTR AppDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT DefaultWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  void InitSound() override;
  void ShutdownSound() override;
  HRESULT ConfirmDevice() override;
  HRESULT RestoreDeviceObjects(IDirect3DDevice8* device) override;
  void ShowLoadingScreen(IDirect3DDevice8* device) override;
  HRESULT InitScene(IDirect3DDevice8* device) override;
  HRESULT InitSceneLate(IDirect3DDevice8* device) override;
  void FrameMove(IDirect3DDevice8* device, float elapsedMs) override;
  void Render(IDirect3DDevice8* device) override;

  // Whether adapter 0 runs vs.1.1 and ps.1.4, and whether the bump path is wanted; the dialog
  // sets them, the scene decides on the same condition when it is set up. The setting itself,
  // settings.useAdvLight, is read, written and reset with the framework's.
  bool bumpSupported = false;
  bool bumpPath = false;
};

}  // namespace skv
