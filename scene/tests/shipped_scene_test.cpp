// The whole scene over the shipped content (build/content/media.rar, made by the native build's
// content step) on the recording device: what only the real models, clips and textures show.
// Skipped when the content has not been made.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gfx/vertex_buffer_pool.h"
#include "platform/com_ptr.h"
#include "scene/archive_assets.h"
#include "scene/scene.h"
#include "scene/tests/scene_fixtures.h"

namespace skv {

namespace {

std::vector<char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string MediaPassword() {
  std::ifstream in(SKV_ARCHIVE_KEYS);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("media=", 0) == 0) return line.substr(6);
  return "";
}

class ShippedSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    archive_ = ReadFile(SKV_MEDIA_ARCHIVE);
    if (archive_.empty()) GTEST_SKIP() << "no " SKV_MEDIA_ARCHIVE ": build the native preset with content";
    password_ = MediaPassword();
    assets_ = std::make_unique<ArchiveAssetSource>(archive_.data(), static_cast<std::uint32_t>(archive_.size()),
                                                   password_.c_str());
    device = skv::ComPtr<skv::RecordingDevice>(skv::RecordingDevice::Create());
    device->recordDrawState = true;
    textures = std::make_unique<RecordingTextures>(device.Get());
    pool = std::make_unique<VertexBufferPool>();
    pool->Init(device.Get(), nullptr);
    scene = std::make_unique<Scene>();
    scene->useAdvLight = true;
    scene->RestoreDeviceObjects(device.Get());
    SceneServices services;
    services.assets = assets_.get();
    services.textures = textures.get();
    services.pool = pool.get();
    scene->InitScene(device.Get(), services, 7);
    ASSERT_TRUE(scene->BumpPath()) << "the shipped shaders did not build";
  }
  void TearDown() override {
    if (scene) scene->ReleaseDeviceObjects(device.Get());
    scene.reset();
    textures.reset();
    pool.reset();
  }

  // Frames of 100 ms until the gates are open and a machine on wheels rolls down the road with
  // orcs marching too.
  const Troop* MarchUntilAMachineRolls() {
    for (int i = 0; i < 6000; ++i) {
      scene->FrameMove(device.Get(), 100.0f);
      device->ClearRecord();
      const Troop* machine = nullptr;
      bool orcs = false;
      for (const Troop& t : scene->army.slots) {
        if (t.active && t.wheelCount > 0 && t.distance > 50.0f) machine = &t;
        orcs |= t.active && t.kind < kOrcKindCount;
      }
      if (machine && orcs) return machine;
    }
    return nullptr;
  }

  std::vector<char> archive_;
  std::string password_;
  std::unique_ptr<ArchiveAssetSource> assets_;
  skv::ComPtr<skv::RecordingDevice> device;
  std::unique_ptr<RecordingTextures> textures;
  std::unique_ptr<VertexBufferPool> pool;
  std::unique_ptr<Scene> scene;
};

// The army marches with its clips running and its wheels turning; on the bump path every
// pass reads a normal map from stage 1 (an unbound stage reads differently on every driver); both
// braziers' fires are drawn when the camera sees them.
TEST_F(ShippedSceneTest, ArmyMarchesAnimatedOnTheBumpPathAndBothFiresBurn) {
  const Troop* machine = MarchUntilAMachineRolls();
  ASSERT_NE(machine, nullptr) << "no machine came down the road";
  const Troop* orc = nullptr;
  for (const Troop& t : scene->army.slots)
    if (t.active && t.kind < kOrcKindCount) orc = &t;
  ASSERT_NE(orc, nullptr);
  const int kind = orc->kind;
  const float clock = scene->kindModels[kind].animTime;
  const float spin = machine->wheels[0].spin;
  scene->FrameMove(device.Get(), 100.0f);
  ASSERT_TRUE(machine->active && orc->active);
  EXPECT_NE(scene->kindModels[kind].animTime, clock) << "the orcs' clip stands still";
  EXPECT_GT(machine->wheels[0].spin, spin) << "the wheels do not turn";

  // A view from the side over the gateway, where both braziers stand.
  scene->camEye = D3DXVECTOR3(-1000.0f, 900.0f, -160.0f);
  scene->SetView(device.Get(), D3DXVECTOR3(-340.0f, 246.0f, -160.0f));
  scene->crossFade.timing.alpha = 0.0f;
  device->ClearRecord();
  scene->Render(device.Get());
  device->EndScene();

  int bumpDraws = 0;
  std::set<float> firePlaces;  // world z of each fire drawn
  IDirect3DVertexBuffer8* fire = pool->vertexSlots[scene->fireModel.objects.at(0).vertexBuffer].buffer;
  for (const skv::DrawCall& d : device->Draws()) {
    if (d.state.pixelShader == scene->shaders.bumpPixel) {
      ++bumpDraws;
      EXPECT_NE(d.state.textures[1], nullptr) << "a bump pass with no normal map in stage 1";
    }
    if (d.state.streams[0].buffer == fire) firePlaces.insert(d.state.Transform(D3DTS_WORLD)._43);
  }
  EXPECT_GT(bumpDraws, 0);
  EXPECT_EQ(firePlaces.size(), 2u);
}

// A close-up leaves the camera's flight where it was and the flight goes on from there after it.
TEST_F(ShippedSceneTest, CloseUpResumesItsTrackShot) {
  ASSERT_NE(MarchUntilAMachineRolls(), nullptr);
  // Into a track shot, past its first segment.
  auto midTrackShot = [&] { return !scene->shots.entries[scene->shots.position].isPlacement && scene->camSegment > 0; };
  for (int i = 0; i < 4000 && !midTrackShot(); ++i) scene->FrameMove(device.Get(), 100.0f);
  ASSERT_TRUE(midTrackShot()) << "never in the middle of a track shot";

  // A troop where close-ups pick one, and the countdown run out.
  Troop& subject = scene->army.slots[kTroopSlots - 1];
  subject = Troop{};
  subject.active = true;
  subject.kind = 0;
  subject.shield = subject.weapon = -1;
  subject.segment = 0;
  subject.distance = 400.0f;
  const int position = scene->shots.position;
  const int track = scene->shots.entries[position].index;
  float distance = 0.0f;
  int segment = 0;
  for (int i = 0; i < 100 && !CloseUpRunning(scene->closeUp); ++i) {
    subject.distance = 400.0f;
    scene->closeUp.countdown = 0.01f;
    distance = scene->camDistance;
    segment = scene->camSegment;
    scene->FrameMove(device.Get(), 100.0f);
  }
  ASSERT_TRUE(CloseUpRunning(scene->closeUp)) << "the close-up did not start";
  ASSERT_EQ(scene->shots.position, position);
  for (int i = 0; i < 400 && CloseUpRunning(scene->closeUp); ++i) scene->FrameMove(device.Get(), 100.0f);
  ASSERT_FALSE(CloseUpRunning(scene->closeUp));
  // The same shot, from where it was: one frame further at most, neither started over nor flown on
  // while the close-up ran.
  EXPECT_EQ(scene->shots.position, position);
  EXPECT_EQ(scene->tracks.currentTrack, track);
  const bool notBack = scene->camSegment > segment || (scene->camSegment == segment && scene->camDistance >= distance);
  EXPECT_TRUE(notBack) << "segment " << scene->camSegment << " at " << scene->camDistance << ", was " << segment
                       << " at " << distance;
  EXPECT_LE(scene->camSegment, segment + 1);
}

}  // namespace

}  // namespace skv
