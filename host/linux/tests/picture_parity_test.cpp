// The native program's frames against the reference pictures recorded from the Windows build
// under Wine, at the same recording settings (seed, step, clock, frames, settings): two
// independent Direct3D 8 implementations drawing the same scene must agree within the
// pictures' tolerance. A mismatch leaves the picture and a difference image in build/.../pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/linux/tests/program_process.h"
#include "tests/pictures/picture_check.h"

namespace skv {

namespace {

using namespace test;

struct Expected {
  const char* file;
  const char* reference;
};

struct Recording {
  const char* what;
  std::uint32_t seed;
  int stepMs;
  int frames;
  int captureEvery;
  std::vector<std::string> settings;  // the Windows recording's settings as flags
  std::vector<Expected> pictures;
};

// The full-screen recordings of the Windows reference test, with the same seeds and steps.
const Recording kRecordings[] = {
    {"opening view 0, loading screen, 12-hour clock and frame counter",
     3,
     40,
     1,
     1,
     {"--fps", "--clock", "12"},
     {{"loading_2.png", "loading_screen"}, {"frame_000001.png", "opening_view_0"}}},
    {"opening view 1", 2, 40, 1, 1, {}, {{"frame_000001.png", "opening_view_1"}}},
    {"opening view 2", 1, 40, 1, 1, {}, {{"frame_000001.png", "opening_view_2"}}},
    {"opening view 3", 4, 40, 1, 1, {}, {{"frame_000001.png", "opening_view_3"}}},
    {"opening view 4", 20, 40, 1, 1, {}, {{"frame_000001.png", "opening_view_4"}}},
    {"gates, cross-fade, army and close-up on the bump path",
     1,
     300,
     120,
     2,
     {"--advanced-lighting"},
     {{"frame_000030.png", "gates_half_open"},
      {"frame_000044.png", "cross_fade_middle"},
      {"frame_000096.png", "troops_on_bridge"},
      {"frame_000120.png", "close_up_advanced_lighting"}}},
    {"the same close-up on the fixed-function path",
     1,
     300,
     120,
     120,
     {"--no-advanced-lighting"},
     {{"frame_000120.png", "close_up_fixed_function"}}},
};

class PictureParityTest : public ::testing::TestWithParam<Recording> {};

TEST_P(PictureParityTest, NativeFramesMatchTheReferences) {
  const Recording& r = GetParam();
  const std::string folder = FreshFolder("skv_parity");
  std::vector<std::string> args = {"--headless",
                                   "--size",
                                   "1024x768",
                                   "--frames",
                                   std::to_string(r.frames),
                                   "--step",
                                   std::to_string(r.stepMs),
                                   "--seed",
                                   std::to_string(r.seed),
                                   "--clock",
                                   "21:15:00",
                                   "--capture",
                                   folder,
                                   "--capture-every",
                                   std::to_string(r.captureEvery)};
  args.insert(args.end(), r.settings.begin(), r.settings.end());
  ProgramProcess program(args, {"SDL_AUDIODRIVER=dummy"});
  ASSERT_TRUE(program.Started());
  int code = -1;
  ASSERT_TRUE(program.Wait(3600.0, &code));  // against a hang only
  ASSERT_EQ(code, 0);
  for (const Expected& e : r.pictures) {
    EXPECT_EQ(CheckFileAgainstReference(folder + "/" + e.file, e.reference), "") << r.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Recordings, PictureParityTest, ::testing::ValuesIn(kRecordings));

}  // namespace

}  // namespace skv
