// Stands in for the carried library in native tests: resolves names against the audio library
// linked into the test program and counts loads and unloads.
#pragma once
#include <set>
#include <string>

#include "sound/sound_library_host.h"

namespace skv::test {

class LinkedLibraryHost : public SoundLibraryHost {
 public:
  bool Load() override;
  BassProc Resolve(const char* name) override;
  void Unload() override;

  bool loadable = true;
  std::set<std::string> missing;  // names to report as absent
  int loads = 0;
  int unloads = 0;
  bool loaded = false;
};

}  // namespace skv::test
