// Every text of the configuration dialog and the About box fits its control in the shipped
// (German) texts: each label, check box, radio button and group caption is measured with the
// dialog's own font against the control's size. In-process under Wine, with the real dialog
// procedure; a timer of this thread does the measuring while the modal dialogs run.
#include <gtest/gtest.h>

#include "platform/win32.h"
// After the Windows headers.
#include <commctrl.h>

#include <string>
#include <vector>

#include "host/windows/dialog_host.h"
#include "host/windows/scene_saver.h"
#include "resources/dialog_ids.h"
#include "resources/resource_ids.h"
#include "settings/resource_text.h"

namespace skv {

namespace {

std::vector<std::string> gCutTexts;  // "dialog: text (needed x available)"
int gMeasured = 0;
int gDialogsSeen = 0;

std::string ClassOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

// Whether the control shows its whole text: word-wrapped labels within their height, one-line
// buttons and captions within their width (a check box or radio button loses its box's width).
void MeasureControl(const char* dialogName, HWND control) {
  char text[512] = {};
  GetWindowTextA(control, text, sizeof text);
  if (!text[0] || !IsWindowVisible(control)) return;
  const std::string kind = ClassOf(control);
  const LONG style = GetWindowLongA(control, GWL_STYLE);
  RECT client = {};
  GetClientRect(control, &client);
  int width = client.right, height = client.bottom;
  UINT format = DT_CALCRECT;
  if (_stricmp(kind.c_str(), "Static") == 0) {
    if ((style & SS_TYPEMASK) == SS_BITMAP || (style & SS_TYPEMASK) == SS_ICON) return;
    format |= DT_WORDBREAK;
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  } else if (_stricmp(kind.c_str(), "Button") == 0) {
    const LONG type = style & BS_TYPEMASK;
    format |= DT_SINGLELINE;
    if (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX || type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON) {
      width -= GetSystemMetrics(SM_CXMENUCHECK) + 4;
    } else if (type == BS_GROUPBOX) {
      width -= 16;  // the caption sits between the frame's corners
    } else {
      width -= 4;
    }
  } else {
    return;  // combo boxes and trackbars show no fixed text
  }

  HDC dc = GetDC(control);
  HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)));
  RECT needed = {0, 0, width, 0};
  DrawTextA(dc, text, -1, &needed, format);
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  ++gMeasured;
  if (needed.right > width || needed.bottom > height)
    gCutTexts.push_back(std::string(dialogName) + ": \"" + text + "\" needs " + std::to_string(needed.right) + " x " +
                        std::to_string(needed.bottom) + ", has " + std::to_string(width) + " x " +
                        std::to_string(height));
}

void MeasureDialog(const char* name, HWND dialog) {
  ++gDialogsSeen;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    MeasureControl(name, child);
}

HWND ActiveDialogOfThisThread() {
  HWND found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM out) -> BOOL {
        if (ClassOf(window) == "#32770" && IsWindowVisible(window) && IsWindowEnabled(window)) {
          *reinterpret_cast<HWND*>(out) = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// Step by step on a thread timer: measure the configuration dialog and open the About box;
// measure the About box and close it; close the configuration dialog.
void CALLBACK StepThroughDialogs(HWND, UINT, UINT_PTR timer, DWORD) {
  static int step = 0;
  HWND dialog = ActiveDialogOfThisThread();
  if (!dialog) return;
  switch (step++) {
    case 0:
      MeasureDialog("configuration", dialog);
      PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_ABOUT, BN_CLICKED), 0);
      break;
    case 1:
      MeasureDialog("about", dialog);
      PostMessageA(dialog, WM_COMMAND, IDOK, 0);
      break;
    default:
      KillTimer(nullptr, timer);
      PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
      break;
  }
}

TEST(DialogLabelsTest, EveryTextFitsItsControl) {
  InitCommonControls();
  SceneSaver saver;
  saver.instance = GetModuleHandleA(nullptr);
  saver.texts.Load(LoadModuleResource(IDR_TEXT_LANGUAGE, SKV_RT_CUSTOM));
  ASSERT_FALSE(saver.texts.ConfigurationTitle().empty());
  SetTimer(nullptr, 0, 300, StepThroughDialogs);
  RunConfigureDialog(saver, nullptr);
  EXPECT_EQ(gDialogsSeen, 2);
  EXPECT_GT(gMeasured, 20);
  for (const std::string& cut : gCutTexts) ADD_FAILURE() << cut;
}

}  // namespace

}  // namespace skv
