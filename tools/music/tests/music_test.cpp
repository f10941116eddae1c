// The generated music: stereo 44.1 kHz Ogg Vorbis of the stated lengths, never clipping, starting
// and ending near silence so each piece loops without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-value"
#include "stb_vorbis.h"  // the whole decoder: this is its one translation unit

namespace skv {

#pragma GCC diagnostic pop

namespace {

TEST(MusicTest, PiecesDecodeToTheirLengths) {
  struct Piece {
    const char* file;
    double seconds;
  };
  const Piece pieces[] = {{"music_main.ogg", 105.0}, {"music_horn.ogg", 4.4}, {"music_march.ogg", 85.0}};
  for (const Piece& piece : pieces) {
    const std::string path = std::string(SKV_CONTENT_DIR) + "/" + piece.file;
    int channels = 0;
    int rate = 0;
    short* samples = nullptr;
    const int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &samples);
    ASSERT_GT(frames, 0) << path;
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, 44100);
    EXPECT_NEAR(frames / 44100.0, piece.seconds, 0.5) << piece.file;

    int peak = 0;
    for (int i = 0; i < frames * channels; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    EXPECT_LT(peak, 32700) << piece.file << " clips";
    EXPECT_GT(peak, 16000) << piece.file << " is too quiet";
    // Loop points: the first and last few milliseconds are near silence.
    for (int i = 0; i < 2 * 20; ++i) {
      EXPECT_LT(std::abs(static_cast<int>(samples[i])), 400) << piece.file << " start";
      EXPECT_LT(std::abs(static_cast<int>(samples[frames * channels - 1 - i])), 400) << piece.file << " end";
    }
    std::free(samples);
  }
}

}  // namespace

}  // namespace skv
