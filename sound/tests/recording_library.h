// A library that records every call the sound system makes, with answers a test sets.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "platform/audio/bass.h"
#include "sound/sound_library_host.h"

namespace skv::test {

struct RecordingLibrary {
  std::vector<std::string> calls;     // e.g. "Init(1,44100,4,window,null)"
  std::vector<std::string> resolved;  // every name looked up
  BOOL initResult = TRUE;
  DWORD initError = BASS_OK;
  DWORD volume = 30;
  HSTREAM nextStream = 0x100;  // 0: refuse streams
};

// The one recording library the fake entry points write to.
RecordingLibrary& Recorded();

class RecordingLibraryHost : public SoundLibraryHost {
 public:
  bool Load() override;
  BassProc Resolve(const char* name) override;
  void Unload() override;

  bool loadable = true;
  std::set<std::string> missing;
  int loads = 0;
  int unloads = 0;
};

}  // namespace skv::test
