// The audio library's public interface: the BASS 2.1 entry points the saver calls, with their
// documented signatures, calling convention and codes. Both the library (which defines them) and
// the sound system (which resolves them from the loaded module) include this header.
#pragma once
#include <cstdint>

#include "platform/win32.h"

#if defined(_WIN32)
#define BASS_CALL WINAPI
#define BASS_CALLBACK CALLBACK
using BassClsid = GUID*;
#else
#define BASS_CALL
#define BASS_CALLBACK
using BassClsid = void*;
#endif

typedef unsigned long long QWORD;
typedef DWORD HSTREAM;  // sample stream handle
typedef DWORD HSYNC;    // synchronizer handle

// Error codes returned by BASS_ErrorGetCode.
enum : DWORD {
  BASS_OK = 0,
  BASS_ERROR_MEM = 1,
  BASS_ERROR_FILEOPEN = 2,
  BASS_ERROR_DRIVER = 3,
  BASS_ERROR_HANDLE = 5,
  BASS_ERROR_FORMAT = 6,
  BASS_ERROR_INIT = 8,
  BASS_ERROR_START = 9,
  BASS_ERROR_ALREADY = 14,
  BASS_ERROR_NOCHAN = 18,
  BASS_ERROR_ILLTYPE = 19,
  BASS_ERROR_ILLPARAM = 20,
  BASS_ERROR_NO3D = 21,
  BASS_ERROR_DEVICE = 23,
  BASS_ERROR_CREATE = 33,
  BASS_ERROR_FILEFORM = 41,
  BASS_ERROR_UNKNOWN = 0xFFFFFFFFu,
};

// BASS_Init flags.
constexpr DWORD BASS_DEVICE_3D = 4;
// Channel flags (BASS_StreamCreateFile, BASS_ChannelSetFlags).
constexpr DWORD BASS_SAMPLE_LOOP = 4;
// Sync types and flags (BASS_ChannelSetSync).
constexpr DWORD BASS_SYNC_END = 2;
constexpr DWORD BASS_SYNC_MIXTIME = 0x40000000;
constexpr DWORD BASS_SYNC_ONETIME = 0x80000000;

// Called on the library's playback thread when a sync's condition occurs.
typedef void(BASS_CALLBACK SYNCPROC)(HSYNC handle, DWORD channel, DWORD data, DWORD user);

// Pointer types of the entry points, as the sound system resolves them by name.
typedef DWORD(BASS_CALL* BassErrorGetCodeProc)();
typedef BOOL(BASS_CALL* BassInitProc)(int device, DWORD freq, DWORD flags, HWND win, BassClsid clsid);
typedef BOOL(BASS_CALL* BassStartProc)();
typedef BOOL(BASS_CALL* BassStopProc)();
typedef void(BASS_CALL* BassFreeProc)();
typedef DWORD(BASS_CALL* BassGetVolumeProc)();
typedef BOOL(BASS_CALL* BassSetVolumeProc)(DWORD volume);
typedef BOOL(BASS_CALL* BassSet3DFactorsProc)(float distf, float rollf, float doppf);
typedef void(BASS_CALL* BassApply3DProc)();
typedef HSTREAM(BASS_CALL* BassStreamCreateFileProc)(BOOL mem, void* file, DWORD offset, DWORD length, DWORD flags);
typedef void(BASS_CALL* BassStreamFreeProc)(HSTREAM handle);
typedef BOOL(BASS_CALL* BassChannelPlayProc)(DWORD handle, BOOL restart);
typedef BOOL(BASS_CALL* BassChannelSetFlagsProc)(DWORD handle, DWORD flags);
typedef HSYNC(BASS_CALL* BassChannelSetSyncProc)(DWORD handle, DWORD type, QWORD param, SYNCPROC* proc, DWORD user);

extern "C" {
DWORD BASS_CALL BASS_ErrorGetCode();
// device: -1 default, 0 no sound, 1 first real device. win and clsid are accepted and unused.
BOOL BASS_CALL BASS_Init(int device, DWORD freq, DWORD flags, HWND win, BassClsid clsid);
BOOL BASS_CALL BASS_Start();
BOOL BASS_CALL BASS_Stop();
void BASS_CALL BASS_Free();
// The output volume 0...100 (0xFFFFFFFF on error). It outlives BASS_Free, like a device setting.
DWORD BASS_CALL BASS_GetVolume();
BOOL BASS_CALL BASS_SetVolume(DWORD volume);
BOOL BASS_CALL BASS_Set3DFactors(float distf, float rollf, float doppf);
void BASS_CALL BASS_Apply3D();
// Only streams from memory (mem TRUE): the data stays where it is and must outlive the stream.
HSTREAM BASS_CALL BASS_StreamCreateFile(BOOL mem, void* file, DWORD offset, DWORD length, DWORD flags);
void BASS_CALL BASS_StreamFree(HSTREAM handle);
BOOL BASS_CALL BASS_ChannelPlay(DWORD handle, BOOL restart);
BOOL BASS_CALL BASS_ChannelSetFlags(DWORD handle, DWORD flags);
HSYNC BASS_CALL BASS_ChannelSetSync(DWORD handle, DWORD type, QWORD param, SYNCPROC* proc, DWORD user);
}
