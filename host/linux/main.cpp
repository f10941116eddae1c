// skarnvale: the saver as a native Linux program (own window, full screen, headless recording, or
// an XScreenSaver hack drawing into the window it is given). See native_options.h for the options.
#include <cstdio>
#include <string>
#include <vector>

#include "host/linux/embedded_content.h"
#include "host/linux/native_options.h"
#include "host/linux/native_saver.h"
#include "host/linux/stop_request.h"
#include "skv_version.h"

namespace skv {

int Main(int argc, char** argv) {
  InstallStopSignals();
  RegisterEmbeddedContent();
  const NativeOptions options = ParseNativeOptions(std::vector<std::string>(argv + 1, argv + argc));
  for (const std::string& line : options.problems) std::fprintf(stderr, "skarnvale: %s\n", line.c_str());
  if (options.help) {
    std::fputs(NativeUsage(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("skarnvale %s\n", SKV_VERSION_TEXT);
    return 0;
  }
  NativeSaver saver(options);
  return saver.Run();
}

}  // namespace skv

int main(int argc, char** argv) { return skv::Main(argc, argv); }
