/*
 * Builds the scene over the media archive read from disk, then steps or draws it for the tests.
 * SetUp creates the assets and textures before the scene that takes them. Marching repeats Step
 * through StepUntil until its condition holds.
 */
#include "scene/tests/shipped_content_fixture.h"

#include <fstream>
#include <iterator>

namespace skv {

namespace {

// A file that can't be opened gives an empty vector, which SetUp's first assertion reports.
std::vector<char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first line starting with media= wins, and substr(6) drops that prefix: media=abc gives abc.
std::string MediaPassword() {
  std::ifstream in(SKV_ARCHIVE_KEYS);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("media=", 0) == 0) return line.substr(6);
  return {};
}

}  // namespace

void ShippedContentScene::SetUp() {
  archive = ReadFile(SKV_MEDIA_ARCHIVE);
  ASSERT_FALSE(archive.empty()) << "no " SKV_MEDIA_ARCHIVE ": build the native preset (its content step) first";
  password = MediaPassword();
  assets = std::make_unique<ArchiveAssetSource>(archive.data(), static_cast<std::uint32_t>(archive.size()),
                                                password.c_str());
  textures = std::make_unique<RecordingTextures>(device.Get());
  SetUpSceneOn(device.Get(), *assets, *textures, *pool, *scene, true, 1);
  ASSERT_TRUE(scene->BumpPath()) << "the shipped shaders did not build";
}

// Runs even after a failed assertion in SetUp; device and scene already exist from their member
// initialisers.
void ShippedContentScene::TearDown() {
  EXPECT_EQ(device->BeginSceneCount(), device->EndSceneCount());
  EXPECT_EQ(device->RefusedSceneCalls(), 0);
  EXPECT_EQ(device->RefusedStateCalls(), 0) << "a state no device of ours draws";
  scene->ReleaseDeviceObjects(device.Get());
}

void ShippedContentScene::RenderFrame() {
  device->ClearRecord();
  device->BeginScene();
  scene->Render(device.Get());
  device->EndScene();
}

const Troop* ShippedContentScene::MarchUntilAMachineRolls() {
  const Troop* machine = nullptr;
  StepUntil([&] {
    // The predicate runs again after each frame, so a match from an earlier one must be dropped.
    machine = nullptr;
    bool orcs = false;
    for (const Troop& t : scene->army.slots) {
      if (t.active && t.wheelCount > 0 && t.distance > 50.0f) machine = &t;
      orcs |= t.active && t.kind < kOrcKindCount;
    }
    return machine != nullptr && orcs;
  });
  return machine;
}

void ShippedContentScene::Step(float ms) {
  device->ClearRecord();
  scene->FrameMove(device.Get(), ms);
}

}  // namespace skv
