/*
 * Fills a BassExports table by asking a SoundLibraryHost for each entry point by its exported
 * name. Names the host cannot supply leave a null pointer instead of stopping the run, so a caller
 * has to check a slot before relying on it. The host must be loaded before ResolveFrom runs, and
 * the pointers are good only until it unloads the library.
 */
#include "sound/bass_exports.h"

#include <cstddef>

namespace skv {

// The position of a name here is also its index in BassExports::uncalled. The length is part of
// the type: a surplus name does not compile, while a removed one leaves a null pointer at the end
// unless the size is lowered here and in the header.
const std::array<const char*, 86> kUncalledBassExports = {
    "BASS_SetConfig",
    "BASS_GetConfig",
    "BASS_GetVersion",
    "BASS_GetDeviceDescription",
    "BASS_SetDevice",
    "BASS_GetDevice",
    "BASS_GetDSoundObject",
    "BASS_GetInfo",
    "BASS_Update",
    "BASS_GetCPU",
    "BASS_Pause",
    "BASS_Get3DFactors",
    "BASS_Set3DPosition",
    "BASS_Get3DPosition",
    "BASS_SetEAXParameters",
    "BASS_GetEAXParameters",
    "BASS_MusicLoad",
    "BASS_MusicFree",
    "BASS_MusicGetName",
    "BASS_MusicGetLength",
    "BASS_MusicPreBuf",
    "BASS_MusicPlay",
    "BASS_MusicPlayEx",
    "BASS_MusicSetAttribute",
    "BASS_MusicGetAttribute",
    "BASS_MusicGetOrders",
    "BASS_MusicGetOrderPosition",
    "BASS_SampleLoad",
    "BASS_SampleCreate",
    "BASS_SampleCreateDone",
    "BASS_SampleFree",
    "BASS_SampleGetInfo",
    "BASS_SampleSetInfo",
    "BASS_SampleGetChannel",
    "BASS_SamplePlay",
    "BASS_SamplePlayEx",
    "BASS_SamplePlay3D",
    "BASS_SamplePlay3DEx",
    "BASS_SampleStop",
    "BASS_StreamCreate",
    "BASS_StreamCreateURL",
    "BASS_StreamCreateFileUser",
    "BASS_StreamGetLength",
    "BASS_StreamGetTags",
    "BASS_StreamPreBuf",
    "BASS_StreamPlay",
    "BASS_StreamGetFilePosition",
    "BASS_RecordGetDeviceDescription",
    "BASS_RecordInit",
    "BASS_RecordSetDevice",
    "BASS_RecordGetDevice",
    "BASS_RecordFree",
    "BASS_RecordGetInfo",
    "BASS_RecordGetInputName",
    "BASS_RecordSetInput",
    "BASS_RecordGetInput",
    "BASS_RecordStart",
    "BASS_ChannelBytes2Seconds",
    "BASS_ChannelSeconds2Bytes",
    "BASS_ChannelGetDevice",
    "BASS_ChannelIsActive",
    "BASS_ChannelGetInfo",
    "BASS_ChannelGetFlags",
    "BASS_ChannelPreBuf",
    "BASS_ChannelStop",
    "BASS_ChannelPause",
    "BASS_ChannelSetAttributes",
    "BASS_ChannelGetAttributes",
    "BASS_ChannelSlideAttributes",
    "BASS_ChannelIsSliding",
    "BASS_ChannelSet3DAttributes",
    "BASS_ChannelGet3DAttributes",
    "BASS_ChannelSet3DPosition",
    "BASS_ChannelGet3DPosition",
    "BASS_ChannelSetPosition",
    "BASS_ChannelGetPosition",
    "BASS_ChannelGetLevel",
    "BASS_ChannelGetData",
    "BASS_ChannelRemoveSync",
    "BASS_ChannelSetDSP",
    "BASS_ChannelRemoveDSP",
    "BASS_ChannelSetEAXMix",
    "BASS_ChannelGetEAXMix",
    "BASS_ChannelSetLink",
    "BASS_ChannelRemoveLink",
    "BASS_ChannelSetFX",
};

namespace {

// BassProc is the generic function pointer type, convertible to any other without a warning.
template <typename Proc>
void Bind(Proc& slot, SoundLibraryHost& host, const char* name) {
  // The cast accepts any slot type, so the compiler cannot tell whether the slot's signature and
  // calling convention fit the named function. A null result stays null.
  slot = reinterpret_cast<Proc>(host.Resolve(name));
}

}  // namespace

// Every slot is assigned on each call, so resolving again leaves no pointer from an earlier load.
// Slot and name must be kept paired by hand, since a mix-up would compile and only show when the
// function is called.
void BassExports::ResolveFrom(SoundLibraryHost& host) {
  Bind(ErrorGetCode, host, "BASS_ErrorGetCode");
  Bind(Init, host, "BASS_Init");
  Bind(Start, host, "BASS_Start");
  Bind(Stop, host, "BASS_Stop");
  Bind(Free, host, "BASS_Free");
  Bind(GetVolume, host, "BASS_GetVolume");
  Bind(SetVolume, host, "BASS_SetVolume");
  Bind(Set3DFactors, host, "BASS_Set3DFactors");
  Bind(Apply3D, host, "BASS_Apply3D");
  Bind(StreamCreateFile, host, "BASS_StreamCreateFile");
  Bind(StreamFree, host, "BASS_StreamFree");
  Bind(ChannelPlay, host, "BASS_ChannelPlay");
  Bind(ChannelSetFlags, host, "BASS_ChannelSetFlags");
  Bind(ChannelSetSync, host, "BASS_ChannelSetSync");
  // Both arrays have the same length by declaration, so one index serves for both.
  for (std::size_t i = 0; i < kUncalledBassExports.size(); ++i) uncalled[i] = host.Resolve(kUncalledBassExports[i]);
}

}  // namespace skv
