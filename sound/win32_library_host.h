// The saver's way to the audio library: the DLL it carries as resource 471 of type "BASS" is
// written to a temporary file ("bas" prefix) and loaded from there; Unload frees it and deletes
// the file.
#pragma once
#include "platform/win32.h"
#include "sound/sound_library_host.h"

namespace skv {

class Win32LibraryHost : public SoundLibraryHost {
 public:
  Win32LibraryHost() = default;
  Win32LibraryHost(const Win32LibraryHost&) = delete;
  Win32LibraryHost& operator=(const Win32LibraryHost&) = delete;
  // Leaves the library alone: its playback thread may still run until SoundSystem::Close.
  ~Win32LibraryHost() override = default;

  bool Load() override;
  BassProc Resolve(const char* name) override;
  void Unload() override;

  const char* temporaryFile() const { return tempFile_; }

 private:
  bool WriteTemporaryFile(const void* bytes, DWORD size);

  HMODULE module_ = nullptr;
  char tempFile_[MAX_PATH] = {};
};

// The program's single sound system, over the carried library.
class SoundSystem;
SoundSystem& TheSoundSystem();

}  // namespace skv
