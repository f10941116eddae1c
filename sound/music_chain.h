// The scene's sound hooks: at start the three music pieces become streams A, B and C and A
// plays; when A ends, B and C start together; when C ends, A starts again; B's end starts
// nothing. So the music runs for as long as the saver does.
//
// The end-of-stream handlers run on the library's playback thread and reach the chain through
// one module-wide pointer (the library passes them no context of ours).
#pragma once
#include <functional>

#include "report/reporter.h"
#include "sound/sound_system.h"

namespace skv {

// The settings that control the sound.
struct SoundSettings {
  bool music = false;
  bool sfx = false;
  DWORD musicVolume = 100;  // 1...100
};

// A resource's bytes, left where the resource lives.
struct SoundResource {
  const void* data = nullptr;
  DWORD size = 0;
};

// Finds the resource of type "SOUND" with that number; an empty result when there is none.
using FindSoundResource = std::function<SoundResource(int number)>;

// The resource numbers of the three pieces.
constexpr int kFirstPieceResource = 477;
constexpr int kBridgeResource = 478;
constexpr int kSecondPieceResource = 236;

class MusicChain {
 public:
  explicit MusicChain(SoundSystem& sound) : sound_(sound) {}
  MusicChain(const MusicChain&) = delete;
  MusicChain& operator=(const MusicChain&) = delete;
  ~MusicChain();

  // Opens the sound system when Music or SFX is on; with Music on, makes the streams and starts
  // the first piece. Always writes the log line into the host's log sink.
  void InitSound(const SoundSettings& settings, HWND mainWindow, const FindSoundResource& findResource,
                 const LogSink& log);
  // Closes the sound system when InitSound opened it.
  void ShutdownSound();

  int streamA() const { return streamA_; }
  int streamB() const { return streamB_; }
  int streamC() const { return streamC_; }

  // The two end-of-stream handlers (A's end and C's end).
  static void BASS_CALLBACK OnFirstPieceEnd(HSYNC sync, DWORD channel, DWORD data, DWORD user);
  static void BASS_CALLBACK OnSecondPieceEnd(HSYNC sync, DWORD channel, DWORD data, DWORD user);

 private:
  SoundSystem& sound_;
  int streamA_ = -1;
  int streamB_ = -1;
  int streamC_ = -1;
  bool opened_ = false;
};

}  // namespace skv
