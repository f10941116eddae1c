/*
 * Answers name lookups from a fixed table of the linked library's functions, so the sound system
 * runs on real audio code without loading a file. Load sets the flag that lookups depend on and
 * Unload clears it.
 */
#include "sound/tests/linked_library_host.h"

#include <cstring>

#include "platform/audio/bass.h"

namespace skv::test {
namespace {

struct Export {
  const char* name;
  BassProc proc;
};

// Gives functions of different signatures one pointer type for the table; a caller has to cast
// back to the true type before calling.
template <typename Proc>
BassProc Generic(Proc proc) {
  return reinterpret_cast<BassProc>(proc);
}

const Export kLinkedExports[] = {
    {"BASS_ErrorGetCode", Generic(&BASS_ErrorGetCode)},
    {"BASS_Init", Generic(&BASS_Init)},
    {"BASS_Start", Generic(&BASS_Start)},
    {"BASS_Stop", Generic(&BASS_Stop)},
    {"BASS_Free", Generic(&BASS_Free)},
    {"BASS_GetVolume", Generic(&BASS_GetVolume)},
    {"BASS_SetVolume", Generic(&BASS_SetVolume)},
    {"BASS_Set3DFactors", Generic(&BASS_Set3DFactors)},
    {"BASS_Apply3D", Generic(&BASS_Apply3D)},
    {"BASS_StreamCreateFile", Generic(&BASS_StreamCreateFile)},
    {"BASS_StreamFree", Generic(&BASS_StreamFree)},
    {"BASS_ChannelPlay", Generic(&BASS_ChannelPlay)},
    {"BASS_ChannelSetFlags", Generic(&BASS_ChannelSetFlags)},
    {"BASS_ChannelSetSync", Generic(&BASS_ChannelSetSync)},
};

}  // namespace

bool LinkedLibraryHost::Load() {
  ++loads;
  loaded = loadable;
  return loadable;
}

BassProc LinkedLibraryHost::Resolve(const char* name) {
  // Names in missing come back null even when the table has them.
  if (!loaded || missing.count(name)) return nullptr;
  for (const Export& e : kLinkedExports) {
    if (std::strcmp(e.name, name) == 0) return e.proc;
  }
  return nullptr;
}

void LinkedLibraryHost::Unload() {
  ++unloads;
  loaded = false;
}

}  // namespace skv::test
