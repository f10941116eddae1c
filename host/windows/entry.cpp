// Process entry of skarnvale.scr. The application object is a global: it is constructed (and the
// default settings built) before WinMain runs, and destroyed at process exit.
#include "host/windows/scene_saver.h"

namespace {
SceneSaver g_saver;
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  (void)previous;
  (void)commandLine;  // the command line is read with GetCommandLineA
  (void)show;
  g_saver.Create(instance);
  g_saver.Run();
  return 0;
}
