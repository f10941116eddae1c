// The whole scene set up over the content the saver ships (build/content/media.rar, made by the
// native build's content step) on the recording device, bump-lit as the saver starts, for the
// tests that only the real models, clips, textures and tracks can answer.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gfx/vertex_buffer_pool.h"
#include "platform/com_ptr.h"
#include "scene/archive_assets.h"
#include "scene/scene.h"
#include "scene/tests/scene_fixtures.h"

namespace skv {

class ShippedContentScene : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // One frame as the host draws it, the record of earlier ones forgotten.
  void RenderFrame();

  // Frames of 100 ms until the gates are open and a machine on wheels rolls down the road with
  // orcs marching too; null when none comes.
  const Troop* MarchUntilAMachineRolls();

  // One frame of `ms`, forgetting the record of earlier ones (a capture draws the whole world).
  void Step(float ms = 100.0f);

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

}  // namespace skv
