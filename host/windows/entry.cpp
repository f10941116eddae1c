// Process entry of skarnvale.scr. The application object is a global: it is constructed (and the
// default settings built) before WinMain runs, and destroyed at process exit.
#include "host/windows/scene_saver.h"

namespace skv {

namespace {
SceneSaver gSaver;
}  // namespace

}  // namespace skv

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  (void)previous;
  (void)commandLine;  // the command line is read with GetCommandLineA
  (void)show;
  skv::gSaver.Create(instance);
  skv::gSaver.Run();
  return 0;
}
