// The thin layer over the audio library: loads it, starts the output, owns the streams made
// from the program's music resources and plays them. One instance for the program.
//
// Threads: everything runs on the main thread except PlayStream, which end-of-stream handlers
// call from the library's playback thread. The stream list is only appended to before playback
// starts and only released after BASS_Free, after which the library runs no handler.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/audio/bass.h"
#include "sound/bass_exports.h"
#include "sound/sound_library_host.h"

namespace skv {

struct StreamEntry {
  HSTREAM handle = 0;  // 0 when the library refused the stream
  char name[128] = {};
  bool valid = false;
};

class SoundSystem {
 public:
  explicit SoundSystem(SoundLibraryHost& host) : host_(host) {}
  SoundSystem(const SoundSystem&) = delete;
  SoundSystem& operator=(const SoundSystem&) = delete;

  // Makes the library available and looks up all its entry points; false when it cannot be loaded.
  bool LoadSoundLibrary();
  // Loads the library and starts the output for the given window at masterVolume.
  void Open(HWND window);
  void SetMasterVolume(uint8_t volume);
  // Appends a stream over data (which must outlive it) and returns its index, also on failure.
  int CreateStreamFromMemory(const void* data, DWORD length, DWORD flags);
  // Restarts the stream from its beginning; does nothing for an index that names no valid stream.
  void PlayStream(int index, bool loop);
  void SetStreamEndHandler(int index, SYNCPROC* handler);
  // Puts the volume back, frees the streams and the output, then unloads the library.
  void Close();

  bool enabled = true;  // false when the library could not be started, and after Close
  uint8_t masterVolume = 100;
  uint8_t savedVolume = 100;  // the output volume found at Open, restored at Close
  std::vector<StreamEntry> streams;

 private:
  const StreamEntry* ValidStream(int index) const;

  SoundLibraryHost& host_;
  BassExports bass_;
  bool loaded_ = false;
};

}  // namespace skv
