// A scene on the recording device over the small test world.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "gfx/vertex_buffer_pool.h"
#include "platform/com_ptr.h"
#include "scene/scene.h"
#include "scene/tests/scene_fixtures.h"

namespace skv {

class SceneTest : public ::testing::Test {
 protected:
  void Init(const WorldOptions& world = {}, bool useAdvLight = false, std::uint32_t seed = 1,
            const skv::RecordingAdapter& adapter = skv::RecordingAdapter::Default()) {
    TearDown();
    device = skv::ComPtr<skv::RecordingDevice>(skv::RecordingDevice::Create(adapter));
    assets = std::make_unique<MemoryAssets>(world);
    textures = std::make_unique<RecordingTextures>(device.Get());
    pool = std::make_unique<VertexBufferPool>();
    scene = std::make_unique<Scene>();
    SetUpSceneOn(device.Get(), *assets, *textures, *pool, *scene, useAdvLight, seed);
  }

  void TearDown() override {
    // Whatever a test drew, every scene it began was ended, and none was begun twice or ended unbegun.
    if (device) {
      EXPECT_EQ(device->BeginSceneCount(), device->EndSceneCount());
      EXPECT_EQ(device->RefusedSceneCalls(), 0);
      EXPECT_EQ(device->RefusedStateCalls(), 0) << "a state no device of ours draws";
    }
    if (scene) scene->ReleaseDeviceObjects(device.Get());
    scene.reset();
    textures.reset();
    pool.reset();  // hands its buffers back
  }

  // Frames of `ms` milliseconds until the gates are open.
  void OpenGates(float ms = 100.0f) {
    for (int i = 0; i < 1000 && !GatesOpen(scene->gates); ++i) scene->FrameMove(device.Get(), ms);
    ASSERT_TRUE(GatesOpen(scene->gates));
  }

  // One frame as the host draws it: the frame's scene begun, the scene's drawing, the scene ended.
  void RenderFrame() {
    device->BeginScene();
    scene->Render(device.Get());
    device->EndScene();
  }

  // Depth-only clears: one per captured frame.
  int Captures() const {
    int n = 0;
    for (const auto& c : device->Clears()) n += c.flags == D3DCLEAR_ZBUFFER ? 1 : 0;
    return n;
  }

  skv::ComPtr<skv::RecordingDevice> device;
  std::unique_ptr<MemoryAssets> assets;
  std::unique_ptr<RecordingTextures> textures;
  std::unique_ptr<VertexBufferPool> pool;
  std::unique_ptr<Scene> scene;
};

}  // namespace skv
