// Whole recordings of the shipped scene judged by what a viewer sees: no view burns out to white,
// no view is blocked by a dark mass filling the middle of the screen, and the army looks about
// as bright on both lighting paths. Small pictures at coarse steps keep the runs affordable; the
// faults they look for cover large parts of the screen, so they show at that size too.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/linux/tests/program_process.h"
#include "tests/pictures/picture_check.h"

namespace skv {

namespace {

using namespace test;

constexpr const char* kSize = "256x192";

// Runs the program headless and returns the folder with its captured frames; a recording with
// another name keeps its own folder.
std::string Record(std::uint32_t seed, bool advanced, int stepMs, int frames, int captureEvery,
                   const std::string& skipPasses = "", const std::string& name = "skv_content_recording") {
  const std::string folder = FreshFolder(name);
  std::vector<std::string> args = {"--headless",
                                   "--size",
                                   kSize,
                                   "--frames",
                                   std::to_string(frames),
                                   "--step",
                                   std::to_string(stepMs),
                                   "--seed",
                                   std::to_string(seed),
                                   "--clock",
                                   "off",
                                   "--capture",
                                   folder,
                                   "--capture-every",
                                   std::to_string(captureEvery),
                                   "--no-music",
                                   advanced ? "--advanced-lighting" : "--no-advanced-lighting"};
  if (!skipPasses.empty()) {
    args.push_back("--skip-passes");
    args.push_back(skipPasses);
  }
  ProgramProcess program(args, {"SDL_AUDIODRIVER=dummy"});
  EXPECT_TRUE(program.Started());
  int code = -1;
  EXPECT_TRUE(program.Wait(3600.0, &code));  // against a hang only
  EXPECT_EQ(code, 0);
  return folder;
}

std::string FrameFile(const std::string& folder, int frame) {
  char name[32];
  std::snprintf(name, sizeof(name), "/frame_%06d.png", frame);
  return folder + name;
}

struct FrameShares {
  double nearWhite = 0;        // whole frame, every channel at 250 or more
  double nearBlackMiddle = 0;  // the middle third, every channel at 12 or less
};

FrameShares Measure(const Picture& p) {
  FrameShares s;
  long white = 0, black = 0, middle = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const std::uint8_t* c = &p.rgb[static_cast<size_t>((y * p.width + x) * 3)];
      if (c[0] >= 250 && c[1] >= 250 && c[2] >= 250) ++white;
      if (x >= p.width / 3 && x < 2 * p.width / 3 && y >= p.height / 3 && y < 2 * p.height / 3) {
        ++middle;
        if (c[0] <= 12 && c[1] <= 12 && c[2] <= 12) ++black;
      }
    }
  s.nearWhite = static_cast<double>(white) / (p.width * p.height);
  s.nearBlackMiddle = middle ? static_cast<double>(black) / middle : 0;
  return s;
}

struct Recording {
  std::uint32_t seed;
  bool advanced;
};

class ContentRecordingTest : public ::testing::TestWithParam<Recording> {};

// Every fourth frame of four minutes of the show at 400 ms steps: the gates, the flights along
// and under the bridge over the lava and the close-ups on the marching troops.
TEST_P(ContentRecordingTest, NoViewBurnsOutOrIsBlocked) {
  const Recording& r = GetParam();
  const int frames = 600, every = 4;
  const std::string folder = Record(r.seed, r.advanced, 400, frames, every);
  for (int f = every; f <= frames; f += every) {
    Picture p;
    ASSERT_TRUE(LoadPicture(FrameFile(folder, f), p)) << f;
    const FrameShares s = Measure(p);
    EXPECT_LE(s.nearWhite, 0.005) << "seed " << r.seed << " frame " << f;
    EXPECT_LE(s.nearBlackMiddle, 0.5) << "seed " << r.seed << " frame " << f;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ContentRecordingTest,
                         ::testing::Values(Recording{23, false}, Recording{23, true}, Recording{11, false},
                                           Recording{11, true}));

// The army's mean brightness in one captured frame: the pixels that change when the army pass is
// left out.
double ArmyBrightness(const Picture& with, const Picture& without, long* count) {
  double sum = 0;
  *count = 0;
  for (size_t i = 0; i + 2 < with.rgb.size(); i += 3) {
    int d = 0;
    for (size_t c = 0; c < 3; ++c) d += std::abs(with.rgb[i + c] - without.rgb[i + c]);
    if (d < 24) continue;
    sum += (with.rgb[i] + with.rgb[i + 1] + with.rgb[i + 2]) / 3.0;
    ++*count;
  }
  return *count > 0 ? sum / static_cast<double>(*count) : 0;
}

// The troops drawn on both paths, in wide shots of the bridge and in close-ups beside the road
// (where the bump path's lights fall on other faces than the fixed path's directional light): the
// army's pixels differ in mean brightness by at most a quarter.
TEST(ContentRecording, TheArmyIsAsBrightOnBothPaths) {
  struct Shots {
    std::uint32_t seed;
    std::vector<int> frames;  // multiples of kEvery, at 400 ms steps
  };
  constexpr int kEvery = 12;
  const Shots table[] = {
      {23, {96, 300, 396, 480}},       // banner squad, siege tower and two orcs in close-up
      {11, {84, 168, 300, 396, 468}},  // the beast on the bridge, a band at the gate, three close-ups
      {5, {96}},                       // the siege tower at the gate
  };
  for (const Shots& shots : table) {
    const int last = shots.frames.back();
    std::string folders[2][2];  // [path][army left out]
    for (int path = 0; path < 2; ++path)
      for (int skip = 0; skip < 2; ++skip)
        folders[path][skip] = Record(shots.seed, path == 1, 400, last, kEvery, skip ? "army" : "",
                                     "skv_army_recording_" + std::to_string(path) + std::to_string(skip));
    for (int frame : shots.frames) {
      double mean[2] = {0, 0};
      for (int path = 0; path < 2; ++path) {
        Picture with, without;
        ASSERT_TRUE(LoadPicture(FrameFile(folders[path][0], frame), with));
        ASSERT_TRUE(LoadPicture(FrameFile(folders[path][1], frame), without));
        ASSERT_EQ(with.rgb.size(), without.rgb.size());
        long count = 0;
        mean[path] = ArmyBrightness(with, without, &count);
        ASSERT_GT(count, 200) << "seed " << shots.seed << " frame " << frame << ": too few army pixels to judge";
      }
      EXPECT_NEAR(mean[1] / mean[0], 1.0, 0.25)
          << "seed " << shots.seed << " frame " << frame << ": fixed " << mean[0] << ", advanced " << mean[1];
    }
  }
}

}  // namespace

}  // namespace skv
