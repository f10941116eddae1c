/*
 * Fake library functions write their name and arguments as text into one shared record and answer
 * with values a test has put there. The host hands them out by name, so the sound system's calls
 * land in the record in the order they are made. Plain function pointers carry no object, so the
 * record is a variable of the file and not a member of the host. It outlives a single test and has
 * to be reset before the next.
 */
#include "sound/tests/recording_library.h"

#include <cstring>
#include <string>

namespace skv::test {
namespace {

RecordingLibrary recorded;

void Record(std::string call) { recorded.calls.push_back(std::move(call)); }
std::string Num(double v) {
  std::string s = std::to_string(v);
  // std::to_string writes six decimals, so -1 arrives as "-1.000000"; this leaves "-1." and the
  // next line drops the point. The point also stops the trimming, so 10 does not shrink to 1.
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

DWORD BASS_CALL ErrorGetCode() {
  Record("ErrorGetCode");
  return recorded.initError;
}
BOOL BASS_CALL Init(int device, DWORD freq, DWORD flags, HWND win, BassClsid clsid) {
  Record("Init(" + std::to_string(device) + "," + std::to_string(freq) + "," + std::to_string(flags) + "," +
         (win ? "window" : "null") + "," + (clsid ? "clsid" : "null") + ")");
  return recorded.initResult;
}
BOOL BASS_CALL Start() {
  Record("Start");
  return TRUE;
}
BOOL BASS_CALL Stop() {
  Record("Stop");
  return TRUE;
}
void BASS_CALL Free() { Record("Free"); }
DWORD BASS_CALL GetVolume() {
  Record("GetVolume");
  return recorded.volume;
}
BOOL BASS_CALL SetVolume(DWORD volume) {
  Record("SetVolume(" + std::to_string(volume) + ")");
  return TRUE;
}
BOOL BASS_CALL Set3DFactors(float distf, float rollf, float doppf) {
  Record("Set3DFactors(" + Num(distf) + "," + Num(rollf) + "," + Num(doppf) + ")");
  return TRUE;
}
void BASS_CALL Apply3D() { Record("Apply3D"); }
HSTREAM BASS_CALL StreamCreateFile(BOOL mem, void* file, DWORD offset, DWORD length, DWORD flags) {
  // The data pointer is read as text, so a test has to pass a zero-terminated string as its stream
  // data.
  Record("StreamCreateFile(" + std::to_string(mem) + "," + static_cast<const char*>(file) + "," +
         std::to_string(offset) + "," + std::to_string(length) + "," + std::to_string(flags) + ")");
  // Handles count up from the start value, 256 and then 257. A value of 0 is not advanced, so
  // streams are refused until a test changes it.
  return recorded.nextStream ? recorded.nextStream++ : 0;
}
void BASS_CALL StreamFree(HSTREAM handle) { Record("StreamFree(" + std::to_string(handle) + ")"); }
BOOL BASS_CALL ChannelPlay(DWORD handle, BOOL restart) {
  Record("ChannelPlay(" + std::to_string(handle) + "," + std::to_string(restart) + ")");
  return TRUE;
}
BOOL BASS_CALL ChannelSetFlags(DWORD handle, DWORD flags) {
  Record("ChannelSetFlags(" + std::to_string(handle) + "," + std::to_string(flags) + ")");
  return TRUE;
}
HSYNC BASS_CALL ChannelSetSync(DWORD handle, DWORD type, QWORD param, SYNCPROC* proc, DWORD user) {
  // Only the presence of a handler is noted; it is not kept and never runs.
  Record("ChannelSetSync(" + std::to_string(handle) + "," + std::to_string(type) + "," + std::to_string(param) + "," +
         (proc ? "proc" : "null") + "," + std::to_string(user) + ")");
  return 1;
}

// Erases the signature so that all fakes fit one table; a caller has to cast back before calling.
template <typename Proc>
BassProc Generic(Proc proc) {
  return reinterpret_cast<BassProc>(proc);
}

struct Export {
  const char* name;
  BassProc proc;
};
const Export kExports[] = {
    {"BASS_ErrorGetCode", Generic(&ErrorGetCode)},
    {"BASS_Init", Generic(&Init)},
    {"BASS_Start", Generic(&Start)},
    {"BASS_Stop", Generic(&Stop)},
    {"BASS_Free", Generic(&Free)},
    {"BASS_GetVolume", Generic(&GetVolume)},
    {"BASS_SetVolume", Generic(&SetVolume)},
    {"BASS_Set3DFactors", Generic(&Set3DFactors)},
    {"BASS_Apply3D", Generic(&Apply3D)},
    {"BASS_StreamCreateFile", Generic(&StreamCreateFile)},
    {"BASS_StreamFree", Generic(&StreamFree)},
    {"BASS_ChannelPlay", Generic(&ChannelPlay)},
    {"BASS_ChannelSetFlags", Generic(&ChannelSetFlags)},
    {"BASS_ChannelSetSync", Generic(&ChannelSetSync)},
};

}  // namespace

RecordingLibrary& Recorded() { return recorded; }

bool RecordingLibraryHost::Load() {
  ++loads;
  return loadable;
}

BassProc RecordingLibraryHost::Resolve(const char* name) {
  // Noted before the checks below, so names that resolve to null are listed too.
  recorded.resolved.push_back(name);
  if (missing.count(name)) return nullptr;
  for (const Export& e : kExports) {
    if (std::strcmp(e.name, name) == 0) return e.proc;
  }
  return nullptr;
}

void RecordingLibraryHost::Unload() { ++unloads; }

}  // namespace skv::test
