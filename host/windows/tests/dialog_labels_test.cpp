// Every text of the configuration dialog and the About box fits its control, with room to spare,
// in the shipped (German) texts: each label, check box, radio button and group caption is measured
// with the dialog's own font against the control's size. Twice: with the font the Wine prefix
// draws the dialogs with (Liberation Sans, Arial's metrics, in place of "Microsoft Sans Serif") and
// with the wider DejaVu Sans, which a machine without that substitute falls back to. In-process
// under Wine, with the real dialog procedure; a timer of this thread does the measuring while the
// modal dialogs run.
#include <gtest/gtest.h>

#include "platform/win32.h"
// After the Windows headers.
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "host/windows/dialog_host.h"
#include "host/windows/scene_saver.h"
#include "resources/dialog_ids.h"
#include "resources/resource_ids.h"
#include "settings/resource_text.h"

namespace skv {

namespace {

// Pixels a one-line text must leave free beside it, so that a font a little wider still fits.
constexpr int kSpare = 4;

std::vector<std::string> gCutTexts;  // "dialog: text (needed x available)"
int gMeasured = 0;
int gDialogsSeen = 0;
int gStep = 0;
std::string gFontProblem;  // the dialog was not drawn with the font the case names
const char* gExpectedFace = nullptr;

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
  int width = client.right - kSpare, height = client.bottom;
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

// The width of a sample text in a font like `font` but of the named face.
int SampleWidth(HDC dc, HFONT font, const char* face) {
  LOGFONTA description = {};
  GetObjectA(font, sizeof description, &description);
  if (face) std::snprintf(description.lfFaceName, sizeof description.lfFaceName, "%s", face);
  HFONT made = CreateFontIndirectA(&description);
  HGDIOBJ previous = SelectObject(dc, made);
  const char sample[] = "Ursprungseinstellungen Hohe Beleuchtungsqualit\xE4t";
  SIZE size = {};
  GetTextExtentPoint32A(dc, sample, static_cast<int>(std::strlen(sample)), &size);
  SelectObject(dc, previous);
  DeleteObject(made);
  return size.cx;
}

// The dialog's font draws like the expected face (the name Wine reports for a substitute is the
// name asked for, so the check compares widths).
void CheckDialogFont(const char* name, HWND dialog) {
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
  HDC dc = GetDC(dialog);
  const int dialogWidth = SampleWidth(dc, font, nullptr);
  const int expectedWidth = SampleWidth(dc, font, gExpectedFace);
  ReleaseDC(dialog, dc);
  if (dialogWidth != expectedWidth)
    gFontProblem += std::string(name) + ": the dialog's font is not " + gExpectedFace + " (sample " +
                    std::to_string(dialogWidth) + " pixels wide, " + std::to_string(expectedWidth) + " in " +
                    gExpectedFace + ")\n";
}

void MeasureDialog(const char* name, HWND dialog) {
  ++gDialogsSeen;
  CheckDialogFont(name, dialog);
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
  HWND dialog = ActiveDialogOfThisThread();
  if (!dialog) return;
  switch (gStep++) {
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

bool FontInstalled(const char* face) {
  LOGFONTA wanted = {};
  wanted.lfCharSet = DEFAULT_CHARSET;
  std::snprintf(wanted.lfFaceName, sizeof wanted.lfFaceName, "%s", face);
  bool found = false;
  HDC screen = GetDC(nullptr);
  EnumFontFamiliesExA(
      screen, &wanted,
      [](const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM out) -> int {
        *reinterpret_cast<bool*>(out) = true;
        return 0;
      },
      reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

// Rewrites the typeface of this program's dialog template in place (the new name no longer than
// the old one), so the dialog opens with that font. A DLGTEMPLATEEX: a fixed header of 26 bytes,
// the menu, class and title, then point size, weight, italic and character set, the typeface, and
// the items from the next 4-byte boundary on.
bool SetDialogTypeface(int dialogId, const wchar_t* face) {
  HRSRC info = FindResourceA(nullptr, MAKEINTRESOURCEA(dialogId), MAKEINTRESOURCEA(5));  // RT_DIALOG
  if (!info) return false;
  auto* base = static_cast<BYTE*>(LockResource(LoadResource(nullptr, info)));
  const DWORD size = SizeofResource(nullptr, info);
  if (!base || size < 26) return false;
  auto* w = reinterpret_cast<WCHAR*>(base + 26);
  auto skipNameOrOrdinal = [](WCHAR* p) {
    if (*p == 0) return p + 1;
    if (*p == 0xFFFF) return p + 2;
    while (*p++) {
    }
    return p;
  };
  w = skipNameOrOrdinal(w);  // menu
  w = skipNameOrOrdinal(w);  // class
  while (*w++) {             // title
  }
  w += 3;  // point size, weight, italic and character set
  WCHAR* oldFace = w;
  const std::size_t oldLength = std::wcslen(oldFace), newLength = std::wcslen(face);
  if (newLength > oldLength) return false;
  auto aligned = [base](const WCHAR* end) {
    return (static_cast<std::size_t>(reinterpret_cast<const BYTE*>(end) - base) + 3) & ~std::size_t{3};
  };
  const std::size_t oldItems = aligned(oldFace + oldLength + 1), newItems = aligned(oldFace + newLength + 1);
  DWORD previous = 0;
  if (!VirtualProtect(base, size, PAGE_READWRITE, &previous)) return false;
  std::memmove(base + newItems, base + oldItems, size - oldItems);
  std::wmemcpy(oldFace, face, newLength + 1);
  std::memset(oldFace + newLength + 1, 0,
              newItems - static_cast<std::size_t>(reinterpret_cast<BYTE*>(oldFace + newLength + 1) - base));
  return true;
}

void MeasureBothDialogs(const char* expectedFace) {
  gCutTexts.clear();
  gFontProblem.clear();
  gMeasured = gDialogsSeen = gStep = 0;
  gExpectedFace = expectedFace;
  InitCommonControls();
  SceneSaver saver;
  saver.instance = GetModuleHandleA(nullptr);
  saver.texts.Load(LoadModuleResource(IDR_TEXT_LANGUAGE, SKV_RT_CUSTOM));
  ASSERT_FALSE(saver.texts.ConfigurationTitle().empty());
  const UINT_PTR timer = SetTimer(nullptr, 0, 300, StepThroughDialogs);
  RunConfigureDialog(saver, nullptr);
  KillTimer(nullptr, timer);
  EXPECT_EQ(gDialogsSeen, 2);
  EXPECT_GT(gMeasured, 20);
  EXPECT_EQ(gFontProblem, "");
  for (const std::string& cut : gCutTexts) ADD_FAILURE() << cut;
}

// The dialogs as the prefix draws them: "Microsoft Sans Serif" stands for Liberation Sans.
TEST(DialogLabelsTest, EveryTextFitsItsControlInThePinnedFont) {
  ASSERT_TRUE(FontInstalled("Liberation Sans")) << "Liberation Sans is not installed (scripts/setup installs it)";
  MeasureBothDialogs("Liberation Sans");
}

// The same dialogs in DejaVu Sans, wider than the Windows font.
TEST(DialogLabelsTest, EveryTextFitsItsControlInAWiderFont) {
  ASSERT_TRUE(FontInstalled("DejaVu Sans")) << "DejaVu Sans is not installed (scripts/setup installs it)";
  ASSERT_TRUE(SetDialogTypeface(IDD_CONFIGURE, L"DejaVu Sans"));
  ASSERT_TRUE(SetDialogTypeface(IDD_ABOUT, L"DejaVu Sans"));
  MeasureBothDialogs("DejaVu Sans");
}

}  // namespace

}  // namespace skv
