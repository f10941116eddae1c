// The music pieces as the saver carries them: resources of type "SOUND" in its own module.
#pragma once
#include "sound/music_chain.h"

namespace skv {

SoundResource FindSoundResourceInProgram(int number);

}  // namespace skv
