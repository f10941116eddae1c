// The saver's three music pieces, composed in code: a dark march in D minor around 80 beats per
// minute with war drums, low brass and a wordless choir.
#pragma once
#include "synth.h"

namespace skv::music {

StereoBuffer ComposeMainTheme();  // about 105 s, builds and resolves
StereoBuffer ComposeHornCall();   // about 4.4 s, opens the march
StereoBuffer ComposeMarch();      // about 85 s

}  // namespace skv::music
