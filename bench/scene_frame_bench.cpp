// FrameMove with a full road (25 troops) on the recording device: over the small test world, and
// over the shipped content (build/content/media.rar, when the native build has made it) with its
// full-size troop models.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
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

// The shipped media archive and its password (the "media=" line of the archive-keys setting).
struct ShippedMedia {
  std::vector<char> archive = ReadFile(SKV_MEDIA_ARCHIVE);
  std::string password;
  ShippedMedia() {
    std::ifstream in(SKV_ARCHIVE_KEYS);
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("media=", 0) == 0) password = line.substr(6);
  }
  // False, with the benchmark skipped, when the native build has not made the content.
  bool Present(benchmark::State& state) const {
    if (archive.empty()) state.SkipWithError("no " SKV_MEDIA_ARCHIVE ": build the native preset with content first");
    return !archive.empty();
  }
  ArchiveAssetSource Assets() const {
    return ArchiveAssetSource(archive.data(), static_cast<std::uint32_t>(archive.size()), password.c_str());
  }
};

void MarchFullRoad(benchmark::State& state, AssetSource& assets) {
  skv::ComPtr<skv::RecordingDevice> device(skv::RecordingDevice::Create());
  RecordingTextures textures(device.Get());
  auto pool = std::make_unique<VertexBufferPool>();
  pool->Init(device.Get(), nullptr);
  auto scene = std::make_unique<Scene>();
  scene->RestoreDeviceObjects(device.Get());
  SceneServices services{&assets, &textures, pool.get(), {}};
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

void BM_FrameMoveFullRoadTestWorld(benchmark::State& state) {
  MemoryAssets assets;
  MarchFullRoad(state, assets);
}
BENCHMARK(BM_FrameMoveFullRoadTestWorld)->Unit(benchmark::kMicrosecond);

void BM_FrameMoveFullRoadShippedContent(benchmark::State& state) {
  const ShippedMedia media;
  if (!media.Present(state)) return;
  ArchiveAssetSource assets = media.Assets();
  MarchFullRoad(state, assets);
}
BENCHMARK(BM_FrameMoveFullRoadShippedContent)->Unit(benchmark::kMicrosecond);

// The scene's set-up over the shipped content, textures aside (the recording texture source only
// notes their names; bench/texture_load_bench measures them): archive extraction, meshes and their
// welding, animations, the map, tracks, shaders and the particles' warm-up.
void BM_InitSceneShippedContent(benchmark::State& state) {
  const ShippedMedia media;
  if (!media.Present(state)) return;
  for (auto _ : state) {
    skv::ComPtr<skv::RecordingDevice> device(skv::RecordingDevice::Create());
    RecordingTextures textures(device.Get());
    ArchiveAssetSource assets = media.Assets();
    auto pool = std::make_unique<VertexBufferPool>();
    pool->Init(device.Get(), nullptr);
    auto scene = std::make_unique<Scene>();
    scene->RestoreDeviceObjects(device.Get());
    SceneServices services{&assets, &textures, pool.get(), {}};
    scene->InitScene(device.Get(), services, 1);
    scene->ReleaseDeviceObjects(device.Get());
  }
}
BENCHMARK(BM_InitSceneShippedContent)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

}  // namespace skv

BENCHMARK_MAIN();
