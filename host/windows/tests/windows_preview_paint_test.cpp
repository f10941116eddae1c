// The preview window painted in this process (reading another process's child window back is not
// possible under Wine): the framework makes its child window inside a parent of ours, and every
// paint shows the preview bitmap at the top-left corner at its own size.
#include <gtest/gtest.h>

#include "host/windows/saver_framework.h"
#include "resources/resource_ids.h"

namespace skv {

namespace {

class PreviewHarness : public SaverFramework {
 public:
  using SaverFramework::CreateSaverWindows;
};

void Pump() {
  MSG msg;
  for (int i = 0; i < 20; ++i) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(10);
  }
}

TEST(PreviewPaintTest, ChildShowsTheBitmapAtItsOwnSize) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  HBITMAP reference = LoadBitmapA(instance, MAKEINTRESOURCEA(IDR_BITMAP_PREVIEW));
  ASSERT_NE(reference, nullptr) << "the preview bitmap is missing from the resources";
  BITMAP info = {};
  GetObjectA(reference, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 155);
  EXPECT_EQ(info.bmHeight, 115);

  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = instance;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "SkvPaintParent";
  RegisterClassA(&wc);
  HWND parent = CreateWindowExA(0, wc.lpszClassName, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150, nullptr, nullptr,
                                instance, nullptr);
  ASSERT_NE(parent, nullptr);

  PreviewHarness app;
  app.mode = RunMode::Preview;
  app.instance = instance;
  app.parentWindow = parent;
  ASSERT_EQ(app.CreateSaverWindows(), S_OK);
  ASSERT_NE(app.mainWindow, nullptr);
  EXPECT_EQ(GetParent(app.mainWindow), parent);
  ASSERT_NE(app.previewBitmap, nullptr);

  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(memory, reference);
  for (int round = 0; round < 2; ++round) {  // and again after the window is invalidated
    InvalidateRect(app.mainWindow, nullptr, TRUE);
    UpdateWindow(app.mainWindow);
    Pump();
    HDC dc = GetDC(app.mainWindow);
    for (const POINT p : {POINT{0, 0}, POINT{5, 5}, POINT{77, 57}, POINT{154, 114}}) {
      ASSERT_NE(GetPixel(memory, p.x, p.y), CLR_INVALID);
      EXPECT_EQ(GetPixel(dc, p.x, p.y), GetPixel(memory, p.x, p.y)) << p.x << "," << p.y;
    }
    // Beyond the bitmap the class background (black) shows: no stretching.
    EXPECT_EQ(GetPixel(dc, 180, 130), RGB(0, 0, 0));
    ReleaseDC(app.mainWindow, dc);
  }
  SelectObject(memory, previous);
  DeleteDC(memory);
  DeleteObject(reference);
  DestroyWindow(parent);
  EXPECT_TRUE(app.quitRequested);  // the child's WM_DESTROY
}

}  // namespace

}  // namespace skv
