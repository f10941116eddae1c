// The saver session over the recording device, with a body that leaves the scene out: which
// presents are captured under which name, the recording's step and frame limit, and a release
// that leaves nothing of the session's alive on the device.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "host/saver_session.h"
#include "platform/com_ptr.h"
#include "platform/native/recording_device.h"

namespace skv {

namespace {

// The session's own loading screen and overlay, no scene.
class SceneFreeBody final : public SessionBody {
 public:
  Reporter LendReporter() override { return {}; }
  void Presented() override { ++presented; }
  void InitScene(SaverSession&) override {}
  void FrameMove(SaverSession&, float elapsedMs) override { moves.push_back(elapsedMs); }
  void Render(SaverSession& session) override {
    session.Device()->BeginScene();
    session.DrawOverlay();
    session.Device()->EndScene();
    session.Present();
  }

  int presented = 0;
  std::vector<float> moves;
};

std::set<std::string> FilesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST(SaverSessionTest, CapturesTheLoadingScreenAndTheDueFramesByName) {
  struct Case {
    std::uint32_t frames, every;
    std::set<std::string> files;
  };
  const Case cases[] = {
      {3, 1, {"loading_1.png", "loading_2.png", "frame_000001.png", "frame_000002.png", "frame_000003.png"}},
      {5, 2, {"loading_1.png", "loading_2.png", "frame_000002.png", "frame_000004.png"}},
  };
  for (const Case& c : cases) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("skv_session_capture_" + std::to_string(c.every));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    RecordingOptions recording;
    recording.captureDir = folder.string();
    recording.captureEvery = c.every;
    recording.frameLimit = c.frames;
    recording.hasStep = true;
    recording.stepMs = 40.0f;
    SaverSettings settings;
    SceneFreeBody body;
    ComPtr<RecordingDevice> device(RecordingDevice::Create());
    {
      SaverSession session(body, settings, recording);
      session.AttachDevice(nullptr, device.Get(), D3DFMT_X8R8G8B8, nullptr);
      ASSERT_TRUE(session.Load());
      session.StartFrames(1000);
      std::uint64_t now = 1000;
      while (!session.RecordingDone()) session.Step(now += 7);
      EXPECT_EQ(session.framesRendered, c.frames);
      EXPECT_EQ(session.presentCount, c.frames + 2);
      EXPECT_EQ(session.framesPerSecond, 25) << "a fixed step shows its own rate";
      EXPECT_EQ(session.sceneTimeMs, 40.0 * c.frames);
      session.Release();
      // The device's own bindings hold a reference too.
      for (DWORD stage = 0; stage < 8; ++stage) device->SetTexture(stage, nullptr);
      device->SetStreamSource(0, nullptr, 0);
      device->SetIndices(nullptr, 0);
      EXPECT_EQ(device->LiveResources(), 0) << "textures and pooled buffers go before the device";
    }
    EXPECT_EQ(FilesIn(folder), c.files) << "every " << c.every;
    EXPECT_EQ(body.presented, static_cast<int>(c.frames + 2));
    EXPECT_EQ(body.moves, std::vector<float>(c.frames, 40.0f));
    EXPECT_EQ(device->RefusedSceneCalls(), 0);
    std::filesystem::remove_all(folder);
  }
}

TEST(SaverSessionTest, MeasuresFramesAndCountsTheRatePerSecond) {
  RecordingOptions recording;
  SaverSettings settings;
  SceneFreeBody body;
  ComPtr<RecordingDevice> device(RecordingDevice::Create());
  SaverSession session(body, settings, recording);
  session.AttachDevice(nullptr, device.Get(), D3DFMT_X8R8G8B8, nullptr);
  session.StartFrames(500);
  for (const std::uint64_t now : {520, 560, 1499, 1510, 1600}) session.Step(now);
  // The window that ended at 1510 held the three frames before it; the clock never runs back.
  EXPECT_EQ(session.framesPerSecond, 3);
  EXPECT_EQ(body.moves, (std::vector<float>{20.0f, 40.0f, 939.0f, 11.0f, 90.0f}));
  session.RestartClock(2000);
  session.Step(1990);
  EXPECT_EQ(body.moves.back(), 0.0f);
  session.Release();
}

}  // namespace

}  // namespace skv
