// The built program, run as its users run it: a headless recording, and the signals that end it.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/gamma_ramp.h"
#include "host/linux/tests/program_process.h"
#include "tests/pictures/picture_check.h"

namespace skv {

namespace {

using namespace test;

constexpr double kGuardSeconds = 120.0;  // against a hang only; a debug build loads for seconds

// Mean brightness and the number of distinct colours (in 4-bit steps) of a picture.
void Measure(const Picture& p, double& meanBrightness, int& distinctColours) {
  std::vector<bool> seen(4096, false);
  double sum = 0.0;
  distinctColours = 0;
  for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3) {
    sum += p.rgb[i] + p.rgb[i + 1] + p.rgb[i + 2];
    const int key = (p.rgb[i] >> 4) << 8 | (p.rgb[i + 1] >> 4) << 4 | (p.rgb[i + 2] >> 4);
    if (!seen[key]) ++distinctColours;
    seen[key] = true;
  }
  meanBrightness = p.rgb.empty() ? 0.0 : sum / static_cast<double>(p.rgb.size());
}

TEST(ProgramRunTest, HeadlessRecordingWritesTheLoadingScreenAndTheFrames) {
  const std::string folder = FreshFolder("skv_headless");
  const std::string log = folder + "/run.txt";
  ProgramProcess program({"--headless", "--size", "320x240", "--frames", "6", "--step", "300", "--seed", "1", "--clock",
                          "21:15:00", "--capture", folder + "/frames", "--capture-every", "3", "--log", log});
  ASSERT_TRUE(program.Started());
  int code = -1;
  ASSERT_TRUE(program.Wait(kGuardSeconds, &code));
  EXPECT_EQ(code, 0);
  for (const char* name : {"loading_1.png", "loading_2.png", "frame_000003.png", "frame_000006.png"}) {
    Picture picture;
    ASSERT_TRUE(LoadPicture(folder + "/frames/" + name, picture)) << name;
    EXPECT_EQ(picture.width, 320) << name;
    EXPECT_EQ(picture.height, 240) << name;
    double brightness = 0.0;
    int colours = 0;
    Measure(picture, brightness, colours);
    EXPECT_GT(brightness, 10.0) << name << " is black";
    EXPECT_GT(colours, 50) << name << " is a cleared or flat picture";
  }
  EXPECT_FALSE(FileExists(folder + "/frames/frame_000004.png"));
  EXPECT_FALSE(FileExists(folder + "/frames/frame_000007.png"));
  const std::string text = ReadText(log);
  EXPECT_NE(text.find("All Data Was Loaded."), std::string::npos) << text;
  EXPECT_NE(text.find("Log finished"), std::string::npos) << text;
}

// A headless recording of one frame (the third) at 160 x 120, with these extra options and
// environment; false when the run or the picture fails.
bool RecordThirdFrame(const std::string& name, const std::vector<std::string>& extra,
                      const std::vector<std::string>& environment, Picture& picture) {
  const std::string folder = FreshFolder(name);
  std::vector<std::string> args = {"--headless", "--size",          "160x120", "--frames", "3",        "--step",
                                   "300",        "--seed",          "1",       "--clock",  "21:15:00", "--capture",
                                   folder,       "--capture-every", "3"};
  args.insert(args.end(), extra.begin(), extra.end());
  ProgramProcess program(args, environment);
  int code = -1;
  return program.Wait(kGuardSeconds, &code) && code == 0 && LoadPicture(folder + "/frame_000003.png", picture);
}

// The gamma setting darkens or brightens the picture itself, captured frames included: every
// level of the frame at 100 goes through the ramp the setting builds.
TEST(ProgramRunTest, GammaShapesTheCapturedFrames) {
  Picture neutral;
  ASSERT_TRUE(RecordThirdFrame("skv_gamma_100", {"--gamma", "100"}, {}, neutral));
  double neutralBrightness = 0.0;
  int colours = 0;
  Measure(neutral, neutralBrightness, colours);
  for (const int gamma : {50, 150}) {
    SCOPED_TRACE(gamma);
    Picture shaped;
    ASSERT_TRUE(RecordThirdFrame("skv_gamma_" + std::to_string(gamma), {"--gamma", std::to_string(gamma)}, {}, shaped));
    ASSERT_EQ(shaped.rgb.size(), neutral.rgb.size());
    std::uint16_t ramp[kGammaRampSize];
    BuildGammaRamp(gamma, ramp);
    double error = 0.0;
    for (std::size_t i = 0; i < neutral.rgb.size(); ++i)
      error += std::abs(static_cast<int>(shaped.rgb[i]) - static_cast<int>(ramp[neutral.rgb[i]] >> 8));
    EXPECT_LT(error / static_cast<double>(neutral.rgb.size()), 0.5);
    double brightness = 0.0;
    Measure(shaped, brightness, colours);
    if (gamma < 100) {
      EXPECT_LT(brightness, neutralBrightness * 0.6);
    } else {
      EXPECT_GT(brightness, neutralBrightness * 1.05);
    }
  }
}

// Without GL_EXT_texture_compression_s3tc (masked in Mesa) the compressed textures fall back to
// 16-bit ones and the scene still draws.
TEST(ProgramRunTest, DrawsWithoutCompressedTextures) {
  Picture picture;
  ASSERT_TRUE(
      RecordThirdFrame("skv_no_s3tc", {}, {"MESA_EXTENSION_OVERRIDE=-GL_EXT_texture_compression_s3tc"}, picture));
  double brightness = 0.0;
  int colours = 0;
  Measure(picture, brightness, colours);
  EXPECT_GT(brightness, 10.0) << "black";
  EXPECT_GT(colours, 50) << "a cleared or flat picture";
}

struct SignalCase {
  const char* what;
  int signal;
  const char* waitFor;     // the capture that shows the moment has come
  const char* checkpoint;  // the log line that proves where the signal landed
};

// A signal while the scene loads, and while frames are drawn: the program ends through its
// ordinary shutdown (sound closed, log finished) with exit code 0. (A headless run has no display
// gamma to restore.)
TEST(ProgramRunTest, SignalsEndTheRunCleanly) {
  const SignalCase cases[] = {
      {"SIGTERM while loading", SIGTERM, "loading_2.png", "Loading stopped."},
      {"SIGTERM during the frames", SIGTERM, "frame_000002.png", "All Data Was Loaded."},
      {"SIGINT during the frames", SIGINT, "frame_000002.png", "All Data Was Loaded."},
      {"SIGHUP during the frames", SIGHUP, "frame_000002.png", "All Data Was Loaded."},
  };
  for (const SignalCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = FreshFolder("skv_signal");
    const std::string log = folder + "/run.txt";
    ProgramProcess program(
        {"--headless", "--size", "160x120", "--step", "40", "--seed", "1", "--capture", folder, "--log", log},
        {"SKARNVALE_AUDIO_WAV=" + folder + "/music.wav"});
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(WaitForFile(folder + "/" + c.waitFor, kGuardSeconds));
    program.Signal(c.signal);
    int code = -1;
    double seconds = 0.0;
    ASSERT_TRUE(program.Wait(kGuardSeconds, &code, &seconds));
    std::printf("%s: ended %.3f s after the signal\n", c.what, seconds);
    EXPECT_EQ(code, 0);
    const std::string text = ReadText(log);
    const std::size_t at = text.find(c.checkpoint);
    const std::size_t closed = text.find("Sound closed.");
    EXPECT_NE(at, std::string::npos) << text;
    EXPECT_NE(closed, std::string::npos) << text;
    EXPECT_LT(at, closed) << text;
    EXPECT_NE(text.find("Log finished"), std::string::npos) << text;
    // Once the frames run, the music was playing (into the WAV file standing in for the device).
    if (std::string(c.checkpoint) == "All Data Was Loaded.") {
      EXPECT_TRUE(FileExists(folder + "/music.wav"));
    }
  }
}

}  // namespace

}  // namespace skv
