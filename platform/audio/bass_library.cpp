// The library's entry points: one lock serialises them with the playback thread, which runs
// the syncs while holding it. So once BASS_StreamFree or BASS_Free has returned, no sync of
// the freed stream (or of any stream) can still be running or start later.
#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/audio/bass.h"
#include "platform/audio/mixer.h"
#include "platform/audio/playback_thread.h"
#include "platform/audio/virtual_clock.h"

namespace skv::audio {
namespace {

struct Library {
  std::recursive_mutex lock;
  std::unique_ptr<Mixer> mixer;  // present from BASS_Init to BASS_Free
  std::unique_ptr<PlaybackThread> playback;
  bool outputRunning = false;
  bool with3D = false;
  DWORD volume = 100;  // survives BASS_Free, as a device's volume would
  bool virtualClock = false;
};

// Never destroyed: at process exit the playback thread may already be gone without a join.
Library& TheLibrary() {
  static Library* library = new Library;
  return *library;
}

thread_local DWORD lastError = BASS_OK;

BOOL Fail(DWORD error) {
  lastError = error;
  return FALSE;
}
BOOL Result(DWORD error) {
  lastError = error;
  return error == BASS_OK ? TRUE : FALSE;
}

// One block of the playback thread's work; false while there is nothing to output.
bool RenderBlock(int16_t* out, uint32_t frames) {
  Library& lib = TheLibrary();
  std::lock_guard guard(lib.lock);
  if (!lib.mixer || !lib.outputRunning) return false;
  lib.mixer->Mix(out, frames);
  return true;
}

}  // namespace

namespace virtual_clock {

void Enable(bool on) {
  Library& lib = TheLibrary();
  std::lock_guard guard(lib.lock);
  lib.virtualClock = on;
}

void Advance(uint32_t frames, std::vector<int16_t>* out) {
  int16_t block[kBlockFrames * 2];
  while (frames > 0) {
    const uint32_t n = std::min(frames, kBlockFrames);
    if (!RenderBlock(block, n)) return;
    if (out) out->insert(out->end(), block, block + n * 2);
    frames -= n;
  }
}

uint64_t Position() {
  Library& lib = TheLibrary();
  std::lock_guard guard(lib.lock);
  return lib.mixer ? lib.mixer->position() : 0;
}

bool IsPlaying(HSTREAM handle) {
  Library& lib = TheLibrary();
  std::lock_guard guard(lib.lock);
  return lib.mixer && lib.mixer->IsPlaying(handle);
}

}  // namespace virtual_clock
}  // namespace skv::audio

using skv::audio::Fail;
using skv::audio::Result;
using skv::audio::TheLibrary;

extern "C" {

DWORD BASS_CALL BASS_ErrorGetCode() { return skv::audio::lastError; }

BOOL BASS_CALL BASS_Init(int device, DWORD freq, DWORD flags, HWND, BassClsid) {
  auto& lib = TheLibrary();
  std::lock_guard guard(lib.lock);
  if (lib.mixer) return Fail(BASS_ERROR_ALREADY);
  if (freq == 0) return Fail(BASS_ERROR_ILLPARAM);
  std::unique_ptr<skv::audio::AudioOutput> output;
  if (lib.virtualClock) {
    if (device < -1 || device > 1) return Fail(BASS_ERROR_DEVICE);
  } else {
    DWORD error = BASS_OK;
    output = skv::audio::OpenOutput(device, freq, &error);
    if (!output) return Fail(error);
  }
  lib.mixer = std::make_unique<skv::audio::Mixer>(freq);
  lib.mixer->SetGain(static_cast<float>(lib.volume) / 100.0f);
  lib.outputRunning = true;
  lib.with3D = (flags & BASS_DEVICE_3D) != 0;
  if (output) lib.playback = std::make_unique<skv::audio::PlaybackThread>(std::move(output), skv::audio::RenderBlock);
  return Result(BASS_OK);
}

BOOL BASS_CALL BASS_Start() {
  auto& lib = TheLibrary();
  std::lock_guard guard(lib.lock);
  if (!lib.mixer) return Fail(BASS_ERROR_INIT);
  lib.outputRunning = true;
  return Result(BASS_OK);
}

BOOL BASS_CALL BASS_Stop() {
  auto& lib = TheLibrary();
  std::lock_guard guard(lib.lock);
  if (!lib.mixer) return Fail(BASS_ERROR_INIT);
  lib.mixer->StopAll();
  lib.outputRunning = false;
  return Result(BASS_OK);
}

void BASS_CALL BASS_Free() {
  auto& lib = TheLibrary();
  std::unique_ptr<skv::audio::PlaybackThread> playback;
  {
    std::lock_guard guard(lib.lock);
    if (!lib.mixer) {
      Fail(BASS_ERROR_INIT);
      return;
    }
    // From a sync procedure the thread would wait for itself.
    if (lib.playback && lib.playback->IsCurrentThread()) {
      Fail(BASS_ERROR_UNKNOWN);
      return;
    }
    lib.outputRunning = false;  // from here on nothing is mixed and no sync runs
    playback = std::move(lib.playback);
  }
  playback.reset();  // joins the thread; it needs the lock to finish its block, so not held here
  std::lock_guard guard(lib.lock);
  lib.mixer.reset();
  Result(BASS_OK);
}

DWORD BASS_CALL BASS_GetVolume() {
  auto& lib = TheLibrary();
  std::lock_guard guard(lib.lock);
  if (!lib.mixer) {
    Fail(BASS_ERROR_INIT);
    return 0xFFFFFFFFu;
  }
  Result(BASS_OK);
  return lib.volume;
}

BOOL BASS_CALL BASS_SetVolume(DWORD volume) {
  auto& lib = TheLibrary();
  std::lock_guard guard(lib.lock);
  if (!lib.mixer) return Fail(BASS_ERROR_INIT);
  if (volume > 100) return Fail(BASS_ERROR_ILLPARAM);
  lib.volume = volume;
  lib.mixer->SetGain(static_cast<float>(volume) / 100.0f);
  return Result(BASS_OK);
}

// No positional sound is mixed: the 3D settings are accepted and have no effect on the output.
BOOL BASS_CALL BASS_Set3DFactors(float, float, float) {
  auto& lib = TheLibrary();
  std::lock_guard guard(lib.lock);
  if (!lib.mixer) return Fail(BASS_ERROR_INIT);
  if (!lib.with3D) return Fail(BASS_ERROR_NO3D);
  return Result(BASS_OK);
}

void BASS_CALL BASS_Apply3D() {}

HSTREAM BASS_CALL BASS_StreamCreateFile(BOOL mem, void* file, DWORD offset, DWORD length, DWORD flags) {
  auto& lib = TheLibrary();
  std::lock_guard guard(lib.lock);
  if (!lib.mixer) return Fail(BASS_ERROR_INIT);
  if (!mem) return Fail(BASS_ERROR_FILEOPEN);  // only streams from memory are supported
  if (!file) return Fail(BASS_ERROR_ILLPARAM);
  HSTREAM handle = 0;
  Result(lib.mixer->CreateStream(static_cast<const char*>(file) + offset, length, flags, &handle));
  return handle;
}

void BASS_CALL BASS_StreamFree(HSTREAM handle) {
  auto& lib = TheLibrary();
  std::lock_guard guard(lib.lock);
  if (!lib.mixer) {
    Fail(BASS_ERROR_INIT);
    return;
  }
  Result(lib.mixer->FreeStream(handle));
}

BOOL BASS_CALL BASS_ChannelPlay(DWORD handle, BOOL restart) {
  auto& lib = TheLibrary();
  std::lock_guard guard(lib.lock);
  if (!lib.mixer) return Fail(BASS_ERROR_INIT);
  if (!lib.outputRunning) return Fail(BASS_ERROR_START);
  return Result(lib.mixer->Play(handle, restart != FALSE));
}

BOOL BASS_CALL BASS_ChannelSetFlags(DWORD handle, DWORD flags) {
  auto& lib = TheLibrary();
  std::lock_guard guard(lib.lock);
  if (!lib.mixer) return Fail(BASS_ERROR_INIT);
  return Result(lib.mixer->SetFlags(handle, flags));
}

HSYNC BASS_CALL BASS_ChannelSetSync(DWORD handle, DWORD type, QWORD, SYNCPROC* proc, DWORD user) {
  auto& lib = TheLibrary();
  std::lock_guard guard(lib.lock);
  if (!lib.mixer) return Fail(BASS_ERROR_INIT);
  HSYNC sync = 0;
  Result(lib.mixer->SetSync(handle, type, proc, user, &sync));
  return sync;
}

}  // extern "C"
