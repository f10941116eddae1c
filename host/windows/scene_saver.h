// The saver itself: fills the framework's hooks with the 3D scene, the music and its one setting of
// its own (advanced lighting). The scene, sound and overlay code behind the hooks lives in scene/,
// sound/ and gfx/; the hooks below that still show the framework's behaviour are marked where the
// scene takes over.
#pragma once
#include <memory>

#include "host/windows/saver_framework.h"
#include "host/scene_texture_source.h"
#include "scene/archive_assets.h"
#include "scene/scene.h"

namespace skv {

class SceneSaver : public SaverFramework {
 public:
  SceneSaver();

  void InitDefaults() override;
  void ReadAppSettings() override;
  void WriteAppSettings() override;
  void ResetAppSettings() override;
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
  HRESULT ReleaseDeviceObjects() override;

  bool useAdvLight = false;  // "UseAdvLight": bump path when the device allows it
  // Whether adapter 0 runs vs.1.1 and ps.1.4, and whether the bump path is chosen; the dialog
  // sets them, the scene decides on the same condition when it is set up.
  bool bumpSupported = false;
  bool bumpPath = false;

 private:
  Scene scene_;
  std::unique_ptr<ArchiveAssetSource> assets_;
  std::unique_ptr<TableTextureSource> textures_;
};

}  // namespace skv
