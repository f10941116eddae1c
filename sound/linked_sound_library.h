// The Linux program and the web page link our audio library (skv_audio) directly: "loading" it is a no-op and
// its entry points are resolved by name against the linked functions.
#pragma once
#include "sound/sound_library_host.h"

namespace skv {

class LinkedSoundLibrary final : public skv::SoundLibraryHost {
 public:
  bool Load() override {
    loaded_ = true;
    return true;
  }
  skv::BassProc Resolve(const char* name) override;
  void Unload() override { loaded_ = false; }

 private:
  bool loaded_ = false;
};

}  // namespace skv
