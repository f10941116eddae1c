// The display's gamma ramp around a full-screen run: darkened by the user's gamma while the saver
// runs, the identity again once it has ended. Run on a display of the X server's dummy driver
// (dummy_display_run.sh), whose ramp Wine reads and sets through the video-mode extension; on a
// display without a ramp (Xvfb) the test says it skipped. Wine's Direct3D also puts back the ramp
// it found when the device is released, so the last check holds the state the system is left in,
// not which of the two restored it.
#include <gtest/gtest.h>

#include "host/windows/tests/saver_process.h"
#include "platform/win32.h"

namespace skv {

namespace {

using namespace test;

using Ramp = WORD[3][256];

bool ReadScreenRamp(Ramp& ramp) {
  HDC screen = GetDC(nullptr);
  const BOOL read = GetDeviceGammaRamp(screen, ramp);
  ReleaseDC(nullptr, screen);
  return read != FALSE;
}

// Within a step of entry i = 256 * i (the system may widen entries to 16 bits as i * 257).
bool IsIdentity(const Ramp& ramp) {
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 256; ++i)
      if (ramp[c][i] < i * 256 || ramp[c][i] > i * 256 + 255) return false;
  return true;
}

TEST(SaverScreenRampTest, DarkenedWhileTheSaverRunsAndTheIdentityAfterwards) {
  Ramp ramp = {};
  if (!ReadScreenRamp(ramp)) GTEST_SKIP() << "this display's gamma ramp cannot be read";
  ASSERT_TRUE(IsIdentity(ramp)) << "the ramp is not the identity before the run";

  TemporaryFolder temporary("skv_ramp");
  SettingsOverride settings;
  settings.Set("Music", 2);
  settings.Set("GmCntrl", 60);
  SaverProcess saver("/s --frames 100000");
  ASSERT_TRUE(saver.Started());
  HWND window = saver.WaitWindow(20000);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitLoaded(saver, temporary, 60000)) << "the saver did not finish loading";
  ASSERT_TRUE(ReadScreenRamp(ramp));
  EXPECT_FALSE(IsIdentity(ramp)) << "the saver did not apply its gamma of 60%";

  PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  ASSERT_TRUE(saver.WaitExit(15000));
  ASSERT_TRUE(ReadScreenRamp(ramp));
  EXPECT_TRUE(IsIdentity(ramp)) << "the ramp was left changed";
}

}  // namespace

}  // namespace skv
