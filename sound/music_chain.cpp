/*
 * Starts the music and keeps it going from the streams' end callbacks. InitSound opens the sound
 * system, makes the streams and plays the first; after that the two handlers do the work, reaching
 * the chain through activeChain.
 */
#include "sound/music_chain.h"

namespace skv {
namespace {

// The chain whose streams the handlers start. Set before the first stream plays and cleared
// only after the library has been freed, so a handler never sees it change under it.
MusicChain* activeChain = nullptr;

int CreateStreamFromResource(SoundSystem& sound, const FindSoundResource& findResource, int number, int current) {
  const SoundResource resource = findResource(number);
  // A missing or empty resource keeps the old number, so a stream never created stays at -1.
  if (!resource.data || resource.size == 0) return current;
  return sound.CreateStreamFromMemory(resource.data, resource.size, 0);
}

}  // namespace

// Only the pointer is dropped here; closing the sound system is left to ShutdownSound.
MusicChain::~MusicChain() {
  if (activeChain == this) activeChain = nullptr;
}

void MusicChain::InitSound(const SoundSettings& settings, HWND mainWindow, const FindSoundResource& findResource,
                           const LogSink& log) {
  // With effects alone the system is opened but no stream is made.
  if (settings.music || settings.sfx) {
    sound_.masterVolume = static_cast<uint8_t>(settings.musicVolume);
    sound_.Open(mainWindow);
    opened_ = true;
  }
  if (settings.music) {
    streamA_ = CreateStreamFromResource(sound_, findResource, kFirstPieceResource, streamA_);
    streamB_ = CreateStreamFromResource(sound_, findResource, kBridgeResource, streamB_);
    streamC_ = CreateStreamFromResource(sound_, findResource, kSecondPieceResource, streamC_);
    // A handler that finds no chain returns without starting a piece, and the music would end
    // there.
    activeChain = this;
    sound_.SetStreamEndHandler(streamA_, &OnFirstPieceEnd);
    sound_.SetStreamEndHandler(streamC_, &OnSecondPieceEnd);
    sound_.PlayStream(streamA_, false);
  }
  if (log) log("SoundSys Init Comlete.");
}

void MusicChain::ShutdownSound() {
  // The flag makes a second call harmless and skips the close when sound was never opened.
  if (opened_) sound_.Close();
  opened_ = false;
  if (activeChain == this) activeChain = nullptr;
}

void BASS_CALLBACK MusicChain::OnFirstPieceEnd(HSYNC, DWORD, DWORD, DWORD) {
  if (!activeChain) return;
  activeChain->sound_.PlayStream(activeChain->streamB_, false);
  activeChain->sound_.PlayStream(activeChain->streamC_, false);
}

void BASS_CALLBACK MusicChain::OnSecondPieceEnd(HSYNC, DWORD, DWORD, DWORD) {
  if (!activeChain) return;
  activeChain->sound_.PlayStream(activeChain->streamA_, false);
}

}  // namespace skv
