// FrameMove with a full road (25 troops) over the small test world on the recording device.
#include <benchmark/benchmark.h>

#include <memory>

#include "gfx/vertex_buffer_pool.h"
#include "platform/com_ptr.h"
#include "scene/scene.h"
#include "tests/scene/scene_fixtures.h"

namespace {

void BM_FrameMoveFullRoad(benchmark::State& state) {
  skv::ComPtr<skv::RecordingDevice> device(skv::RecordingDevice::Create());
  MemoryAssets assets;
  RecordingTextures textures(device.Get());
  auto pool = std::make_unique<VertexBufferPool>();
  pool->Init(device.Get(), nullptr);
  auto scene = std::make_unique<Scene>();
  scene->RestoreDeviceObjects(device.Get());
  SceneServices services{&assets, &textures, pool.get()};
  scene->InitScene(device.Get(), services, 1);
  scene->FrameMove(device.Get(), 20000.0f);  // gates open
  for (int i = 0; i < kTroopSlots; ++i) {
    Troop& t = scene->army.slots[i];
    t = Troop{};
    t.active = true;
    t.kind = i % kTroopKindCount;
    t.shield = t.kind < kOrcKindCount ? i % kShieldKinds : -1;
    t.weapon = t.kind < kOrcKindCount ? i % kWeaponKinds : -1;
    t.distance = 20.0f * static_cast<float>(i);
  }
  scene->closeUp.countdown = 1e9f;  // measure the march, not frame captures
  for (auto _ : state) {
    scene->FrameMove(device.Get(), 16.0f);
    for (Troop& t : scene->army.slots) t.active = true;
  }
  scene->ReleaseDeviceObjects(device.Get());
}
BENCHMARK(BM_FrameMoveFullRoad)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
