// Skinning and camera playback costs.
//
// Skinning: a 45-bone model with 3,000 positions welded into 8,000 vertices, 1 to 4 influences
// per position, posed from a clip and skinned into a vertex array the way a locked buffer is.
// Camera: one AdvanceCamera step on a four-segment curved track with look-at points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "model/logic/camera_tracks.h"
#include "model/emd_mesh.h"

namespace skv {

namespace {

constexpr int kBones = 45;
constexpr int kPositions = 3000;

// Fills the mesh in memory, so no file parsing is involved; all values come from the loop indices,
// which gives each run the same workload.
void BuildSkinnedModel(EmdMesh& mesh) {
  mesh.boneCount = kBones;
  mesh.bones.resize(kBones);
  mesh.animLoaded = true;
  mesh.clipLength = 1000;
  mesh.keyInterval = 100;
  for (int b = 0; b < kBones; ++b) {
    EmdBone& bone = mesh.bones[static_cast<std::size_t>(b)];
    // Eleven keys at 0, 100, ... 1000 match keyInterval and cover clipLength with both ends
    // included.
    for (int k = 0; k <= 10; ++k) {
      const float a = 0.1f * static_cast<float>(k + b);
      bone.positionKeys.push_back({k * 100, D3DXVECTOR3(std::sin(a), std::cos(a), 0.1f * b)});
      // A quaternion holds the half angle, so this is a turn of a about the y axis, and sin and
      // cos keep it at unit length.
      const float h = 0.5f * a;
      bone.rotationKeys.push_back({k * 100, D3DXQUATERNION(0.0f, std::sin(h), 0.0f, std::cos(h))});
    }
  }
  EmdObject obj;
  obj.positions.resize(kPositions);
  for (int p = 0; p < kPositions; ++p) {
    EmdPosition& pos = obj.positions[static_cast<std::size_t>(p)];
    pos = EmdPosition{};
    pos.bindPosition = D3DXVECTOR3(float(p % 17), float(p % 23), float(p % 29));
    const std::uint32_t influences = 1 + static_cast<std::uint32_t>(p % 4);
    const std::uint32_t corners = p < 2000 ? 3 : 2;  // 2000 * 3 + 1000 * 2 = 8000 vertices
    pos.firstInfluence = static_cast<std::uint32_t>(obj.influences.size());
    pos.influenceCount = influences;
    // Equal weights sum to 1. The stride of 7 gives a position distinct bones, wrapping at 45: p =
    // 40 with one influence uses bone 40, p = 41 with two uses 41 and 3.
    for (std::uint32_t i = 0; i < influences; ++i)
      obj.influences.push_back(
          {static_cast<std::int32_t>((p + 7 * i) % kBones), 1.0f / influences, D3DXVECTOR3(1.0f, 2.0f, 3.0f)});
    pos.firstNormal = static_cast<std::uint32_t>(obj.normals.size());
    pos.normalCount = corners;
    pos.firstCorner = static_cast<std::uint32_t>(obj.corners.size());
    pos.cornerCount = corners;
    for (std::uint32_t c = 0; c < corners; ++c) {
      EmdNormal normal{};
      normal.bindNormal = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
      // Normal influences go into the same array after the position's own, so each run stays
      // contiguous. For p = 1 (two influences) the position's run is followed by three runs of
      // two, one per normal.
      normal.firstInfluence = static_cast<std::uint32_t>(obj.influences.size());
      for (std::uint32_t i = 0; i < influences; ++i)
        obj.influences.push_back(
            {static_cast<std::int32_t>((p + 7 * i) % kBones), 1.0f / influences, D3DXVECTOR3(0.0f, 1.0f, 0.0f)});
      obj.normals.push_back(normal);
      // c restarts at 0 for every position, so it counts within that position's normals and is not
      // an index into obj.normals.
      obj.corners.push_back({static_cast<std::int32_t>(c), -1, -1});
    }
  }
  obj.vertexCount = static_cast<std::int32_t>(obj.corners.size());
  mesh.objects.push_back(std::move(obj));
  mesh.objectCount = 1;
}

void BM_SkinModel(benchmark::State& state) {
  EmdMesh mesh;
  BuildSkinnedModel(mesh);
  EmdObject& obj = mesh.objects[0];
  std::vector<MeshVertex> buffer(static_cast<std::size_t>(obj.vertexCount));
  // Done once before the timed loop, so only posing and skinning are measured.
  WriteBindVertices(obj, buffer.data());
  float t = 0.0f;
  for (auto _ : state) {
    // The order matters: the time selects the pose, and SkinObject takes the bones that
    // EvaluatePose has just worked on.
    mesh.SetAnimTime(t);
    mesh.EvaluatePose();
    SkinObject(obj, mesh.bones.data(), buffer.data());
    benchmark::DoNotOptimize(buffer.data());
    t += 16.0f;
  }
  state.counters["vertices"] = static_cast<double>(obj.vertexCount);
  // This counter kind multiplies the value by the iteration count before dividing by time, so one
  // iteration's 8,000 vertices is the right figure to pass.
  state.counters["vertices/s"] =
      benchmark::Counter(static_cast<double>(obj.vertexCount), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SkinModel)->Unit(benchmark::kMicrosecond);

void BM_AdvanceCamera(benchmark::State& state) {
  auto player = std::make_unique<CameraPlayer>();
  CameraTrack& track = player->tracks[0];
  track.keyCount = 13;
  for (int k = 0; k < 13; ++k) {
    CameraKey& key = track.keys[k];
    key = CameraKey{};
    key.position = D3DXVECTOR3(100.0f * k, 40.0f * std::sin(0.7f * k), 60.0f * std::cos(0.5f * k));
    key.speed = 2.5f;
    // Keys 0, 6 and 12 carry a look-at point.
    key.hasTarget = (k % 6 == 0);
    key.target = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
  }
  player->trackCount = 1;
  player->currentTrack = 0;
  player->BuildTrack();
  player->StartTrack(0, 0);
  for (auto _ : state) {
    // The player is not restarted between iterations, so each step continues from the state the
    // previous one left.
    player->AdvanceCamera(1.6f);
    benchmark::DoNotOptimize(player->eye);
  }
}
BENCHMARK(BM_AdvanceCamera)->Unit(benchmark::kNanosecond);

}  // namespace

}  // namespace skv

BENCHMARK_MAIN();
