// The "advanced lighting" box of the configuration dialog follows the shader versions adapter 0
// reports: enabled only when vertex shaders 1.1 and pixel shaders 1.4 are there, checked when the
// setting is on as well, and a click toggles the setting. In-process under Wine, over a Direct3D
// object that reports chosen capabilities.
#include <gtest/gtest.h>

#include "platform/win32.h"
// After the Windows headers.
#include <commctrl.h>

#include <string>

#include "host/windows/scene_saver.h"
#include "resources/dialog_ids.h"
#include "resources/resource_ids.h"

namespace skv {

namespace {

// Only GetDeviceCaps answers; the dialog's hook asks nothing else.
class CapsOnlyDirect3D final : public IDirect3D8 {
 public:
  // Filled in by each case before the dialog hook asks for it; fields left alone stay zero.
  D3DCAPS8 caps = {};
  HRESULT WINAPI QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The object lives on the test's stack, so the reference count is constant and Release never
  // deletes it.
  ULONG WINAPI AddRef() override { return 1; }
  ULONG WINAPI Release() override { return 1; }
  HRESULT WINAPI RegisterSoftwareDevice(void*) override { return E_NOTIMPL; }
  UINT WINAPI GetAdapterCount() override { return 1; }
  HRESULT WINAPI GetAdapterIdentifier(UINT, DWORD, D3DADAPTER_IDENTIFIER8*) override { return E_NOTIMPL; }
  UINT WINAPI GetAdapterModeCount(UINT) override { return 0; }
  HRESULT WINAPI EnumAdapterModes(UINT, UINT, D3DDISPLAYMODE*) override { return E_NOTIMPL; }
  HRESULT WINAPI GetAdapterDisplayMode(UINT, D3DDISPLAYMODE*) override { return E_NOTIMPL; }
  HRESULT WINAPI CheckDeviceType(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, BOOL) override { return E_NOTIMPL; }
  HRESULT WINAPI CheckDeviceFormat(UINT, D3DDEVTYPE, D3DFORMAT, DWORD, D3DRESOURCETYPE, D3DFORMAT) override {
    return E_NOTIMPL;
  }
  HRESULT WINAPI CheckDeviceMultiSampleType(UINT, D3DDEVTYPE, D3DFORMAT, BOOL, D3DMULTISAMPLE_TYPE) override {
    return E_NOTIMPL;
  }
  HRESULT WINAPI CheckDepthStencilMatch(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, D3DFORMAT) override {
    return E_NOTIMPL;
  }
  // Adapter and device type are ignored, so each query gets the same capabilities.
  HRESULT WINAPI GetDeviceCaps(UINT, D3DDEVTYPE, D3DCAPS8* out) override {
    *out = caps;
    return D3D_OK;
  }
  HMONITOR WINAPI GetAdapterMonitor(UINT) override { return nullptr; }
  HRESULT WINAPI CreateDevice(UINT, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS*, IDirect3DDevice8**) override {
    return E_NOTIMPL;
  }
};

// Returning TRUE for WM_INITDIALOG lets the system set the initial focus. Other messages get the
// default handling, so nothing but the test's direct calls reaches the saver's hooks.
INT_PTR CALLBACK QuietDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// Each row gets a new saver and a real dialog from the resources. The test runs the initialisation
// hook, compares the box and the saver's fields with the row, then sends a click through
// AppDialogProc and compares again.
TEST(AdvancedLightingBoxTest, FollowsTheShaderVersionsAndTheSetting) {
  // Registers the common control classes; a dialog template that uses one cannot be created
  // without it.
  InitCommonControls();
  struct Case {
    DWORD vertexShader, pixelShader;
    bool setting;
    bool enabled, checked;
  };
  // The rows surround the threshold: the exact minimum with the setting on and off, a higher pair
  // that shows versions are compared as a minimum, then each version just below its limit in turn,
  // and no shaders at all.
  const Case cases[] = {
      {D3DVS_VERSION(1, 1), D3DPS_VERSION(1, 4), true, true, true},
      {D3DVS_VERSION(1, 1), D3DPS_VERSION(1, 4), false, true, false},
      {D3DVS_VERSION(2, 0), D3DPS_VERSION(2, 0), true, true, true},
      {D3DVS_VERSION(1, 1), D3DPS_VERSION(1, 3), true, false, false},
      {D3DVS_VERSION(1, 0), D3DPS_VERSION(1, 4), true, false, false},
      {0, 0, true, false, false},
  };
  for (const Case& c : cases) {
    CapsOnlyDirect3D d3d;
    d3d.caps.VertexShaderVersion = c.vertexShader;
    d3d.caps.PixelShaderVersion = c.pixelShader;
    SceneSaver saver;
    saver.adapters.d3d = &d3d;
    saver.settings.useAdvLight = c.setting;
    // The template comes from the test program's own module, so the dialog resource has to be
    // linked into it.
    HWND dialog =
        CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CONFIGURE), nullptr, QuietDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    saver.InitAppDialogControls(dialog);
    // The mask drops the shader type tag and keeps major times 256 plus minor, so the first row
    // reads "vs 257 ps 260 on".
    const std::string what = "vs " + std::to_string(c.vertexShader & 0xFFFF) + " ps " +
                             std::to_string(c.pixelShader & 0xFFFF) + (c.setting ? " on" : " off");
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, IDC_ADV_LIGHT)) != FALSE, c.enabled) << what;
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_ADV_LIGHT) == BST_CHECKED, c.checked) << what;
    EXPECT_EQ(saver.bumpSupported, c.enabled) << what;
    EXPECT_EQ(saver.bumpPath, c.checked) << what;
    // Matters most in the rows with the setting on and the box unchecked: missing hardware must
    // not overwrite the user's choice.
    EXPECT_EQ(saver.settings.useAdvLight != 0, c.setting) << "the stored setting keeps its value: " << what;

    // A click toggles the setting and shows it.
    saver.AppDialogProc(dialog, WM_COMMAND, MAKEWPARAM(IDC_ADV_LIGHT, BN_CLICKED), 0);
    // The hook is called directly, so the toggle is checked in the rows with a disabled box too;
    // from here the check mark follows the setting alone.
    EXPECT_EQ(saver.settings.useAdvLight != 0, !c.setting) << what;
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_ADV_LIGHT) == BST_CHECKED, !c.setting) << what;
    // d3d is a local object that the saver does not own, so the pointer is cleared before the
    // saver's destructor runs.
    saver.adapters.d3d = nullptr;
    DestroyWindow(dialog);
  }
}

}  // namespace

}  // namespace skv
