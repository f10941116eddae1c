// Where SoundSystem gets the audio library from. The saver writes the copy it carries to a
// temporary file and loads that (Win32LibraryHost); native tests resolve names against the
// library linked into the test program.
#pragma once

namespace skv {

using BassProc = void (*)();

class SoundLibraryHost {
 public:
  virtual ~SoundLibraryHost() = default;
  // Makes the library available; false when it cannot be (nothing is left behind then).
  virtual bool Load() = 0;
  // The library's entry point of that name, or null when it has none.
  virtual BassProc Resolve(const char* name) = 0;
  // Frees the library and removes whatever Load wrote. Safe to call when nothing is loaded.
  virtual void Unload() = 0;
};

}  // namespace skv
