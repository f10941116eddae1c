// The audio library's entry points, looked up by name once it is loaded. The typed ones are
// those the saver calls; every other export of the library's API is resolved too (and kept
// null when missing) but never called.
#pragma once
#include <array>

#include "platform/audio/bass.h"
#include "sound/sound_library_host.h"

namespace skv {

// The library's exports that the saver does not call.
extern const std::array<const char*, 86> kUncalledBassExports;

struct BassExports {
  BassErrorGetCodeProc ErrorGetCode = nullptr;
  BassInitProc Init = nullptr;
  BassStartProc Start = nullptr;
  BassStopProc Stop = nullptr;
  BassFreeProc Free = nullptr;
  BassGetVolumeProc GetVolume = nullptr;
  BassSetVolumeProc SetVolume = nullptr;
  BassSet3DFactorsProc Set3DFactors = nullptr;
  BassApply3DProc Apply3D = nullptr;
  BassStreamCreateFileProc StreamCreateFile = nullptr;
  BassStreamFreeProc StreamFree = nullptr;
  BassChannelPlayProc ChannelPlay = nullptr;
  BassChannelSetFlagsProc ChannelSetFlags = nullptr;
  BassChannelSetSyncProc ChannelSetSync = nullptr;
  std::array<BassProc, kUncalledBassExports.size()> uncalled{};

  void ResolveFrom(SoundLibraryHost& host);
  void Clear() { *this = BassExports{}; }
};

}  // namespace skv
