// The running saver against its reference pictures: recorded under Wine with a fixed seed, step
// and clock, so every run draws the same frames. Each recording is one saver process; the test
// picks the frames that show a moment of the scene and compares them at half size within a
// tolerance (see tests/pictures/picture_check.h for updating the references after a deliberate
// change; look at every new picture before storing it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/tests/saver_process.h"
#include "tests/pictures/picture_check.h"

namespace {

using namespace skv_test;

struct Setting {
  const char* name;
  DWORD value;  // flags: 2 = true, 1 = false
};

struct Expected {
  const char* file;       // the captured file
  const char* reference;  // the reference picture's name
};

struct Recording {
  const char* what;
  std::uint32_t seed;
  int stepMs;
  int frames;
  int captureEvery;
  std::vector<Setting> settings;
  std::vector<Expected> pictures;
};

constexpr DWORD kOn = 2;
constexpr DWORD kOff = 1;

// Seeds 3, 2, 1, 4 and 20 open on views 0 to 4. Seed 1 at 300 ms a frame: the gates are half open
// at 9 s (frame 30) and open at 13 s, so frame 44 lies inside the cross-fade to the first shot; the
// first band stands on the bridge by frame 96 and a close-up runs at frame 120.
const Recording kRecordings[] = {
    {"opening view 0, loading screen, 12-hour clock and frame counter", 3, 40, 1, 1,
     {{"ShowFPS", kOn}, {"DigClock_24H", kOff}},
     {{"loading_2.png", "loading_screen"}, {"frame_000001.png", "opening_view_0"}}},
    {"opening view 1", 2, 40, 1, 1, {}, {{"frame_000001.png", "opening_view_1"}}},
    {"opening view 2", 1, 40, 1, 1, {}, {{"frame_000001.png", "opening_view_2"}}},
    {"opening view 3", 4, 40, 1, 1, {}, {{"frame_000001.png", "opening_view_3"}}},
    {"opening view 4", 20, 40, 1, 1, {}, {{"frame_000001.png", "opening_view_4"}}},
    {"gates, cross-fade, army and close-up on the advanced lighting path", 1, 300, 120, 2,
     {{"UseAdvLight", kOn}},
     {{"frame_000030.png", "gates_half_open"},
      {"frame_000044.png", "cross_fade_middle"},
      {"frame_000096.png", "troops_on_bridge"},
      {"frame_000120.png", "close_up_advanced_lighting"}}},
    {"the same close-up on the fixed-function path", 1, 300, 120, 120, {{"UseAdvLight", kOff}},
     {{"frame_000120.png", "close_up_fixed_function"}}},
};

class ReferencePictureTest : public ::testing::TestWithParam<Recording> {};

TEST_P(ReferencePictureTest, RecordedFramesMatchTheirReferences) {
  const Recording& r = GetParam();
  SettingsOverride settings;
  for (const Setting& s : r.settings) settings.Set(s.name, s.value);
  const std::string folder = TempFolder("skv_reference");
  RemoveFolder(folder);
  SaverProcess saver("/s --frames " + std::to_string(r.frames) + " --step " + std::to_string(r.stepMs) +
                     " --seed " + std::to_string(r.seed) + " --clock 21:15:00 --capture \"" + folder +
                     "\" --capture-every " + std::to_string(r.captureEvery));
  ASSERT_TRUE(saver.Started());
  // The whole scene draws in software here: a few tenths of a second a frame.
  ASSERT_TRUE(saver.WaitExit(static_cast<DWORD>(60000 + r.frames * 2000))) << r.what;
  EXPECT_EQ(saver.ExitCode(), 0u);
  for (const Expected& e : r.pictures) {
    const std::string problem = CheckFileAgainstReference(folder + "\\" + e.file, e.reference);
    EXPECT_TRUE(problem.empty()) << r.what << ": " << problem;
  }
  RemoveFolder(folder);
}

INSTANTIATE_TEST_SUITE_P(Scene, ReferencePictureTest, ::testing::ValuesIn(kRecordings),
                         [](const ::testing::TestParamInfo<Recording>& info) {
                           return "Recording" + std::to_string(info.index);
                         });

}  // namespace
