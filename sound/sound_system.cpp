/*
 * Starts the audio library through a table of function pointers and keeps the streams made with
 * it. Open has to come first, because it loads the library and fills the table; streams are then
 * addressed by their position in a list. Each pointer is tested before its call, since a lookup
 * can leave it null. Close undoes Open and clears the table before the library goes away, so later
 * calls find null pointers and do nothing.
 */
#include "sound/sound_system.h"

#include <cstring>

namespace skv {
namespace {

constexpr DWORD kOutputDevice = 1;
constexpr DWORD kOutputRate = 44100;

}  // namespace

bool SoundSystem::LoadSoundLibrary() {
  if (!host_.Load()) return false;
  loaded_ = true;
  bass_.ResolveFrom(host_);
  return true;
}

void SoundSystem::Open(HWND window) {
  // Without the library (or its entry point to start it) nothing can be called: stay silent.
  if (!LoadSoundLibrary() || !bass_.Init) {
    enabled = false;
    return;
  }
  if (bass_.Init(kOutputDevice, kOutputRate, BASS_DEVICE_3D, window, nullptr)) {
    if (bass_.Start) bass_.Start();
    if (bass_.GetVolume) savedVolume = static_cast<uint8_t>(bass_.GetVolume());
    // The old volume has to be read before this call overwrites it, or Close would put back the
    // program's own level.
    SetMasterVolume(masterVolume);
  } else if (!bass_.ErrorGetCode || bass_.ErrorGetCode() != BASS_ERROR_NO3D) {
    enabled = false;
  }
  if (bass_.Set3DFactors) bass_.Set3DFactors(-1.0f, 1.0f, -1.0f);
  if (bass_.Apply3D) bass_.Apply3D();
}

void SoundSystem::SetMasterVolume(uint8_t volume) {
  if (!enabled) return;
  masterVolume = volume;
  if (bass_.SetVolume) bass_.SetVolume(volume);
}

int SoundSystem::CreateStreamFromMemory(const void* data, DWORD length, DWORD flags) {
  StreamEntry entry;
  if (bass_.StreamCreateFile) entry.handle = bass_.StreamCreateFile(TRUE, const_cast<void*>(data), 0, length, flags);
  std::strcpy(entry.name, "Stream");
  // A refused stream still takes a slot, marked invalid, so the returned index is right either
  // way.
  entry.valid = entry.handle != 0;
  streams.push_back(entry);
  return static_cast<int>(streams.size()) - 1;
}

const StreamEntry* SoundSystem::ValidStream(int index) const {
  if (index < 0 || index >= static_cast<int>(streams.size()) || !streams[index].valid) return nullptr;
  return &streams[index];
}

void SoundSystem::PlayStream(int index, bool loop) {
  const StreamEntry* stream = ValidStream(index);
  if (!stream || !bass_.ChannelPlay || !bass_.ChannelSetFlags) return;
  bass_.ChannelPlay(stream->handle, TRUE);
  bass_.ChannelSetFlags(stream->handle, loop ? BASS_SAMPLE_LOOP : 0);
}

void SoundSystem::SetStreamEndHandler(int index, SYNCPROC* handler) {
  const StreamEntry* stream = ValidStream(index);
  if (!stream || !bass_.ChannelSetSync) return;
  bass_.ChannelSetSync(stream->handle, BASS_SYNC_END, 0, handler, 0);
}

void SoundSystem::Close() {
  if (enabled) {
    // SetMasterVolume does nothing once enabled is false, so the restore has to run before the
    // flag is cleared.
    SetMasterVolume(savedVolume);
    for (const StreamEntry& stream : streams) {
      if (bass_.StreamFree) bass_.StreamFree(stream.handle);
    }
    if (bass_.Stop) bass_.Stop();
    // After this returns the library runs no end-of-stream handler, so unloading is safe.
    if (bass_.Free) bass_.Free();
  }
  // Whatever happened at Open, a loaded library is freed and its temporary file removed.
  if (loaded_) {
    // The pointers lead into the library's code, so they are dropped before it is unloaded.
    bass_.Clear();
    host_.Unload();
    loaded_ = false;
  }
  enabled = false;
}

}  // namespace skv
