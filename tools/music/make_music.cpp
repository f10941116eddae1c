// make_music OUTDIR: writes the saver's three music pieces as Ogg Vorbis files.
#include <cstdio>
#include <string>

#include "ogg_writer.h"
#include "score.h"

namespace skv {

// Returns 2 for wrong usage and 1 at the first piece that cannot be written; files finished before
// it stay on disk. OUTDIR must already exist, since opening a file creates no directories.
int Main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_music OUTDIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  struct Piece {
    const char* file;
    music::StereoBuffer (*compose)();
  };
  // Holds functions, not buffers, so each piece is composed only when its turn comes and one
  // buffer is alive at a time.
  const Piece pieces[] = {
      {"music_main.ogg", music::ComposeMainTheme},
      {"music_horn.ogg", music::ComposeHornCall},
      {"music_march.ogg", music::ComposeMarch},
  };
  for (const Piece& piece : pieces) {
    const music::StereoBuffer buffer = piece.compose();
    const std::string path = dir + "/" + piece.file;
    if (!music::WriteOggVorbis(buffer, path, 0.3f)) {
      std::fprintf(stderr, "make_music: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s: %.1f s\n", path.c_str(), static_cast<double>(buffer.Frames()) / music::kSampleRate);
  }
  return 0;
}

}  // namespace skv

int main(int argc, char** argv) { return skv::Main(argc, argv); }
