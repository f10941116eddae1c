/*
 * Answers name lookups from a fixed table of functions linked into the program, so callers can
 * treat it like a library loaded at run time. Resolve gives null until Load has been called and
 * again after Unload.
 */
#include "sound/linked_sound_library.h"

#include <cstring>

#include "platform/audio/bass.h"

namespace skv {

namespace {

// Drops the signature so that functions of different types fit in one table. The receiver must
// cast back to the exact type before calling.
template <typename Proc>
skv::BassProc AsProc(Proc proc) {
  return reinterpret_cast<skv::BassProc>(proc);
}

struct NamedProc {
  const char* name;
  skv::BassProc proc;
};

// The entry points the sound system calls; every other name resolves to null, which it accepts.
const NamedProc kEntryPoints[] = {
    {"BASS_ErrorGetCode", AsProc(&BASS_ErrorGetCode)},
    {"BASS_Init", AsProc(&BASS_Init)},
    {"BASS_Start", AsProc(&BASS_Start)},
    {"BASS_Stop", AsProc(&BASS_Stop)},
    {"BASS_Free", AsProc(&BASS_Free)},
    {"BASS_GetVolume", AsProc(&BASS_GetVolume)},
    {"BASS_SetVolume", AsProc(&BASS_SetVolume)},
    {"BASS_Set3DFactors", AsProc(&BASS_Set3DFactors)},
    {"BASS_Apply3D", AsProc(&BASS_Apply3D)},
    {"BASS_StreamCreateFile", AsProc(&BASS_StreamCreateFile)},
    {"BASS_StreamFree", AsProc(&BASS_StreamFree)},
    {"BASS_ChannelPlay", AsProc(&BASS_ChannelPlay)},
    {"BASS_ChannelSetFlags", AsProc(&BASS_ChannelSetFlags)},
    {"BASS_ChannelSetSync", AsProc(&BASS_ChannelSetSync)},
};

}  // namespace

skv::BassProc LinkedSoundLibrary::Resolve(const char* name) {
  if (!loaded_ || !name) return nullptr;
  // Names are compared exactly, including case. BASS_Pause, for example, is not in the table and
  // gives null.
  for (const NamedProc& entry : kEntryPoints) {
    if (std::strcmp(entry.name, name) == 0) return entry.proc;
  }
  return nullptr;
}

}  // namespace skv
