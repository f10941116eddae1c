// The whole scene over the content the saver ships (build/content/media.rar, made by the native
// build's content step) on the recording device: what only the real models, clips and tracks can
// show. Both braziers burn in the opening view, the marching troops' clips move their vertices,
// the machines' wheels roll about their axles, and a close-up hands the camera back to the shot
// it interrupted, where that shot was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gfx/vertex_buffer_pool.h"
#include "platform/com_ptr.h"
#include "scene/archive_assets.h"
#include "scene/army_placement.h"
#include "geometry/geometry.h"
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
  return {};
}

class ShippedContentScene : public ::testing::Test {
 protected:
  void SetUp() override {
    archive = ReadFile(SKV_MEDIA_ARCHIVE);
    ASSERT_FALSE(archive.empty()) << "no " SKV_MEDIA_ARCHIVE ": build the native preset (its content step) first";
    password = MediaPassword();
    assets = std::make_unique<ArchiveAssetSource>(archive.data(), static_cast<std::uint32_t>(archive.size()),
                                                  password.c_str());
    textures = std::make_unique<RecordingTextures>(device.Get());
    pool->Init(device.Get(), nullptr);
    scene->RestoreDeviceObjects(device.Get());
    SceneServices services;
    services.assets = assets.get();
    services.textures = textures.get();
    services.pool = pool.get();
    scene->InitScene(device.Get(), services, 1);
  }

  void TearDown() override { scene->ReleaseDeviceObjects(device.Get()); }

  // One frame of `ms`, forgetting the record of earlier ones (a capture draws the whole world).
  void Step(float ms = 100.0f) {
    device->ClearRecord();
    scene->FrameMove(device.Get(), ms);
  }

  // Frames of 100 ms until `done`; false when it never comes within `limit` frames.
  template <class Done>
  bool StepUntil(Done&& done, int limit = 6000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }

  std::vector<char> archive;
  std::string password;
  skv::ComPtr<skv::RecordingDevice> device{skv::RecordingDevice::Create()};
  std::unique_ptr<ArchiveAssetSource> assets;
  std::unique_ptr<RecordingTextures> textures;
  std::unique_ptr<VertexBufferPool> pool = std::make_unique<VertexBufferPool>();
  std::unique_ptr<Scene> scene = std::make_unique<Scene>();
};

TEST_F(ShippedContentScene, BothBraziersBurnInTheOpeningView) {
  Step();
  ASSERT_FALSE(GatesOpen(scene->gates));
  device->ClearRecord();
  scene->Render(device.Get());
  device->EndScene();
  IDirect3DBaseTexture8* frame = textures->Texture(scene->fireFrames[scene->fire.frame].index);
  ASSERT_NE(frame, nullptr);
  std::set<float> fireDepths;
  for (const skv::DrawCall& d : device->Draws())
    if (d.kind == skv::DrawCall::Kind::IndexedPrimitive && d.state.textures[0] == frame)
      fireDepths.insert(d.state.Transform(D3DTS_WORLD)._43);
  EXPECT_EQ(fireDepths, (std::set<float>{-415.5f, 93.75f})) << "opening view " << scene->presetIndex;
}

TEST_F(ShippedContentScene, MarchingTroopsAnimateAndWheelsRollAboutTheirAxles) {
  const Army& army = scene->army;
  auto wheeled = [&army] {
    for (int i = 0; i < kTroopSlots; ++i)
      if (army.slots[i].active && army.slots[i].wheelCount > 0) return i;
    return -1;
  };
  ASSERT_TRUE(StepUntil([&] { return wheeled() >= 0; })) << "no machine came out";

  // Every kind on the road that has a clip (the machines are rigid): the clip moves on and the
  // skinned vertices with it.
  std::set<int> kinds;
  for (const Troop& t : army.slots)
    if (t.active && (t.kind < kOrcKindCount || kSpecialKindModels[t.kind - kOrcKindCount].animation != nullptr))
      kinds.insert(t.kind);
  ASSERT_FALSE(kinds.empty());
  auto vertices = [this](int kind) {
    EmdMesh& body = scene->kindModels[kind];
    body.SkinMesh();
    const int slot = body.objects[0].vertexBuffer;
    const auto* v = static_cast<const std::uint8_t*>(pool->LockVertexBuffer(slot));
    std::vector<std::uint8_t> copy(v, v + body.objects[0].vertexCount * sizeof(MeshVertex));
    pool->UnlockVertexBuffer(slot);
    return copy;
  };
  std::vector<float> times;
  std::vector<std::vector<std::uint8_t>> before;
  for (int k : kinds) {
    EXPECT_TRUE(scene->kindModels[k].animLoaded) << "kind " << k;
    times.push_back(scene->kindModels[k].animTime);
    before.push_back(vertices(k));
  }

  const Troop& machine = army.slots[wheeled()];
  const int machineSlot = wheeled();
  const float spin = machine.wheels[0].spin;
  PlaceWheel(scene->wheelModel, machine, 0);
  const D3DXMATRIX wheelBefore = scene->wheelModel.world;

  Step();
  int i = 0;
  for (int k : kinds) {
    EXPECT_NE(scene->kindModels[k].animTime, times[i]) << "kind " << k;
    EXPECT_NE(vertices(k), before[i]) << "kind " << k << ": the pose did not change";
    ++i;
  }

  ASSERT_TRUE(army.slots[machineSlot].active);
  EXPECT_GT(machine.wheels[0].spin, spin);
  PlaceWheel(scene->wheelModel, machine, 0);
  const D3DXMATRIX& wheelAfter = scene->wheelModel.world;
  // The wheel is a disc across its own x axis: that axis (the axle) keeps its direction while
  // the wheel's other axes turn.
  const EmdMesh& wheel = scene->wheelModel;
  const D3DXVECTOR3 size = wheel.boundsMax - wheel.boundsMin;
  EXPECT_LT(size.x, std::min(size.y, size.z)) << "the wheel's axle is not its x axis";
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(wheelAfter.m[0][c], wheelBefore.m[0][c], 1e-4f) << c;
  float turned = 0.0f;
  for (int c = 0; c < 3; ++c) turned += std::fabs(wheelAfter.m[1][c] - wheelBefore.m[1][c]);
  EXPECT_GT(turned, 1e-3f) << "the wheel did not roll";
}

TEST_F(ShippedContentScene, CloseUpHandsTheCameraBackToItsShot) {
  ASSERT_TRUE(StepUntil([&] { return GatesOpen(scene->gates); }));
  // The last frame before the close-up: which shot, how far along, where the eye was and how far
  // it moved in one frame.
  int shot = -1, segment = -1;
  float distance = 0.0f, stride = 0.0f;
  D3DXVECTOR3 eye{};
  ASSERT_TRUE(StepUntil([&] {
    if (CloseUpRunning(scene->closeUp)) return true;
    stride = VecLength(scene->camEye - eye);
    shot = scene->shots.position;
    segment = scene->camSegment;
    distance = scene->camDistance;
    eye = scene->camEye;
    return false;
  })) << "no close-up started";
  ASSERT_FALSE(scene->shots.entries[shot].isPlacement) << "the close-up interrupted a placement shot";

  ASSERT_TRUE(StepUntil([&] { return !CloseUpRunning(scene->closeUp); }, 200));
  EXPECT_EQ(scene->shots.position, shot);
  EXPECT_EQ(scene->tracks.currentTrack, scene->shots.entries[shot].index);
  EXPECT_GE(scene->camSegment, segment);
  if (scene->camSegment == segment) {
    EXPECT_GE(scene->camDistance, distance);
  }
  // One frame on from where the shot stood, not back at its start.
  EXPECT_LE(VecLength(scene->camEye - eye), 2.0f * stride + 1.0f);
}

}  // namespace

}  // namespace skv
