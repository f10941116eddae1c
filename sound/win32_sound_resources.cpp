/*
 * Finds a sound by number and returns a pointer into the loaded module, which needs no freeing, or
 * an empty SoundResource on failure.
 */
#include "sound/win32_sound_resources.h"

namespace skv {

SoundResource FindSoundResourceInProgram(int number) {
  HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(number), "SOUND");
  if (!resource) return {};
  HGLOBAL loaded = LoadResource(nullptr, resource);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return {};
  return {bytes, SizeofResource(nullptr, resource)};
}

}  // namespace skv
