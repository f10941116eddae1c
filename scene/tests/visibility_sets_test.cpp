// The map's visibility sets leave out only what cannot be seen. Over the content the saver ships,
// from eyes between those the sets were computed from (the opening views moved a little, every
// flown track played at another frame length, close-ups anywhere in their range), lines of sight
// in every direction find the nearest tile; each must be in the set the scene uses there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/logic/camera_tracks.h"
#include "scene/logic/army_kinds.h"
#include "scene/logic/camera_math.h"
#include "scene/logic/close_up.h"
#include "scene/logic/random.h"
#include "scene/tests/ray_caster.h"
#include "scene/tests/shipped_content_fixture.h"

namespace skv {

namespace {

// Lines of sight every 1.5 degrees over the whole sphere.
constexpr float kRayStepDegrees = 1.5f;
constexpr float kDegreesToRadians = 0.0174532925f;
constexpr float kNearest = 0.05f, kFarthest = 1e6f;

// A place to look from, with the visibility set looked up for it and the words that name it in a
// failure. The set is null when the view has none, so it is tested before use.
struct Eye {
  D3DXVECTOR3 position;
  const std::uint8_t* set;
  std::string what;
};

// Two casters, because an opaque face ends a line of sight while an overlaid one may let what lies
// behind it show, so a single search for the nearest face would miss one of them. Each triangle's
// tag is an index into tiles, which both casters share.
struct TileCasters {
  std::unique_ptr<test::RayCaster> opaque, overlaid;  // overlaid: alpha-tested faces and bump-only passes
  std::vector<std::pair<int, int>> tiles;             // tag -> (placement, object)
};

// The standing placements' faces as DrawMap places them, each tagged with its tile.
TileCasters MapTiles(const SceneMap& map, AssetSource& source, VertexBufferPool& pool) {
  std::vector<test::WorldTriangle> opaque, overlaid;
  TileCasters casters;
  for (int i = 0; i < map.placementCount; ++i) {
    const MapPlacement& p = map.placements[i];
    if (p.hidden || p.track >= 0 || p.maxDepth != -1.0f) continue;
    const std::string entry = std::string("Meshes\\") + map.meshes[p.mesh].emdName;
    void* block = nullptr;
    std::size_t size = 0;
    auto mesh = std::make_unique<EmdMesh>();
    if (!source.Extract(entry.c_str(), &block, &size) || FAILED(mesh->LoadEmd(entry.c_str(), block, size, pool))) {
      ADD_FAILURE() << "cannot parse " << entry;
      continue;
    }
    mesh->ScaleToHeight(p.height);
    mesh->SetPosition(p.position.x, p.position.y, p.position.z);
    mesh->SetRotationMatrix(p.orientation);
    for (std::size_t o = 0; o < mesh->objects.size(); ++o) {
      const EmdObject& object = mesh->objects[o];
      // Taken before the push, so the tag is the index of the entry added next.
      const auto tag = static_cast<std::uint32_t>(casters.tiles.size());
      casters.tiles.push_back({i, static_cast<int>(o)});
      std::vector<MeshVertex> vertices(static_cast<std::size_t>(object.vertexCount));
      WriteBindVertices(object, vertices.data());
      std::vector<D3DXVECTOR3> world(vertices.size());
      for (std::size_t v = 0; v < vertices.size(); ++v)
        D3DXVec3TransformCoord(&world[v], &vertices[v].position, &mesh->world);
      for (const EmdFaceGroup& group : object.faceGroups) {
        // The smaller count wins and an incomplete triple at the end is dropped: with 8 indices
        // and a faceCount of 3, corners is 8 and the loop below makes two triangles.
        const std::size_t corners = std::min(group.indices.size(), 3 * static_cast<std::size_t>(group.faceCount));
        auto& into = group.alphaTextured || p.kind > 1 ? overlaid : opaque;
        for (std::size_t f = 0; f + 2 < corners; f += 3)
          into.push_back({world[group.indices[f]], world[group.indices[f + 1]], world[group.indices[f + 2]], tag});
      }
    }
  }
  casters.opaque = std::make_unique<test::RayCaster>(std::move(opaque));
  casters.overlaid = std::make_unique<test::RayCaster>(std::move(overlaid));
  return casters;
}

// The road points a close-up's troop passes: from 380 along the first segment until 12.5 s after
// it reaches 430.
std::vector<D3DXVECTOR3> CloseUpRoad(CameraTrackSet& tracks) {
  std::vector<D3DXVECTOR3> road;
  tracks.StartTrack(0, 0);
  // Negative until 430 is reached, positive while the close-up's time runs, and exactly 0 when it
  // is over, which ends the loop. The std::max below makes it land on 0; a small negative value
  // would read as not yet started.
  float left = -1.0f;
  for (int step = 0; step < 1000000 && left != 0.0f; ++step) {
    tracks.currentTrack = 0;
    tracks.finished = 0;
    tracks.useTargets = false;
    tracks.AdvanceCamera(0.3f);
    tracks.useTargets = true;
    if (tracks.finished != 0) break;
    if (left < 0.0f && tracks.segment == 0 && tracks.distance >= 430.0f) left = kCloseUpLength;
    if (left > 0.0f) left = std::max(0.0f, left - 0.3f);
    // Points count from beyond 380 on the first segment, and on any segment once the countdown has
    // begun, including the step that brings it to 0.
    if ((tracks.segment == 0 && tracks.distance > 380.0f) || left >= 0.0f) road.push_back(tracks.eye);
  }
  return road;
}

TEST_F(ShippedContentScene, EveryTileSeenFromBetweenTheComputedEyesIsInItsSet) {
  const VisibilitySets& sets = scene->map.visibility;
  ASSERT_FALSE(sets.Empty()) << "the shipped map has no visibility sets";
  const TileCasters casters = MapTiles(scene->map, *assets, *pool);
  // Without scenery no line would hit anything, and the test would pass having checked nothing.
  ASSERT_GT(casters.opaque->TriangleCount(), 1000u);

  std::vector<Eye> eyes;
  // Each opening view gives three eyes, the preset itself and two moved by (-2, -1, 2) and (2, 1,
  // -2), all held to the preset's one set.
  for (int i = 0; i < kCameraPresets; ++i)
    for (float shift : {0.0f, -2.0f, 2.0f})
      eyes.push_back({kPresets[i].position + D3DXVECTOR3(shift, 0.5f * shift, -shift),
                      sets.Find(VisibilityView::Opening, i), "opening view " + std::to_string(i)});
  CameraTrackSet& tracks = scene->tracks;
  // Track 0 is left out here because CloseUpRoad walks it as the road. Playing the tracks moves
  // the scene's own camera state, as tracks is a reference.
  for (int t = 1; t < tracks.trackCount; ++t) {
    if (tracks.tracks[t].flagB || !tracks.HasSegments(t)) continue;
    tracks.StartTrack(t, 0);
    D3DXVECTOR3 last = tracks.eye;
    for (int step = 0; step < 1000000; ++step) {
      tracks.currentTrack = t;
      tracks.finished = 0;
      tracks.AdvanceCamera(0.37f);
      if (tracks.finished != 0) break;
      const D3DXVECTOR3 moved = tracks.eye - last;
      if (D3DXVec3Length(&moved) < 23.0f) continue;
      last = tracks.eye;
      std::ostringstream what;
      what << "track " << t << " segment " << tracks.segment << " at " << tracks.distance;
      // The set depends on the segment and distance just reached, so it is looked up before the
      // next advance changes them.
      eyes.push_back(
          {tracks.eye, sets.Find(VisibilityView::TrackStretch, t, tracks.segment, tracks.distance), what.str()});
    }
  }
  const std::vector<D3DXVECTOR3> road = CloseUpRoad(tracks);
  ASSERT_FALSE(road.empty());
  float tallest = kOrcModel.height;
  for (const TroopKindModel& kind : kSpecialKindModels) tallest = std::max(tallest, kind.height);
  RandomGenerator rng;
  // The fixed seed gives the same close-ups on each run, so a failure can be repeated.
  SeedRandom(rng, 7);
  for (int i = 0; i < 120; ++i) {
    // Scaling by size - 1 keeps the index in range even for a random value of 1; of 101 points,
    // 0.5 picks index 50.
    const D3DXVECTOR3 ground = road[static_cast<std::size_t>(Rand01(rng) * static_cast<float>(road.size() - 1))];
    const D3DXVECTOR3 at =
        ground + D3DXVECTOR3(0.0f, Rand01(rng) * (57.0f + 0.5f * tallest), 65.0f * Rand01(rng) - 32.5f);
    // Odd eyes stand 70 to 125 away and even ones 250 to 400, 60 of each: a random 0.5 gives 97.5
    // or 325.
    const float distance = i % 2 ? 70.0f + 55.0f * Rand01(rng) : 250.0f + 150.0f * Rand01(rng);
    eyes.push_back({CloseUpEye(at, 50.0f * Rand01(rng), 90.0f + 180.0f * Rand01(rng), distance),
                    sets.Find(VisibilityView::CloseUp, 0), "close-up " + std::to_string(i)});
  }

  int missing = 0, noSet = 0;
  std::ostringstream first;
  std::size_t kept = 0, standing = 0;
  for (const Eye& eye : eyes) {
    if (!eye.set) {
      ++noSet;
      continue;
    }
    // Made anew for each eye, so a missing tile counts once for each eye that sees it, however
    // many lines hit it.
    std::vector<bool> reported(casters.tiles.size());
    for (const auto& [p, o] : casters.tiles) {
      ++standing;
      kept += TileBit(sets.PlacementBits(eye.set, p), o) ? 1 : 0;
    }
    for (float elevation = -90.0f; elevation <= 90.0f; elevation += kRayStepDegrees) {
      const float ring = std::cos(elevation * kDegreesToRadians);
      // Fewer lines towards the poles keep the spacing about even: 240 at elevation 0, about 120
      // at 60 degrees, and at least one at the poles, where the cosine is close to 0.
      const int around = std::max(1, static_cast<int>(360.0f / kRayStepDegrees * ring));
      for (int a = 0; a < around; ++a) {
        const D3DXVECTOR3 line = ViewDirection(360.0f * static_cast<float>(a) / static_cast<float>(around), elevation);
        std::uint32_t tags[2];
        float distances[2] = {};
        int hits = 0;
        float farthest = kFarthest, distance = 0.0f;
        if (casters.opaque->NearestFrontFace(eye.position, line, kNearest, kFarthest, tags[hits], distance)) {
          distances[hits++] = distance;
          // The second search reaches 0.1% past the opaque hit, so that an overlay lying on that
          // surface is not lost to rounding: for a hit at 1000 it goes to 1001. With no opaque hit
          // it goes to kFarthest.
          farthest = distance * 1.001f;
        }
        if (casters.overlaid->NearestFrontFace(eye.position, line, kNearest, farthest, tags[hits], distance))
          distances[hits++] = distance;
        for (int h = 0; h < hits; ++h) {
          const auto [p, o] = casters.tiles[tags[h]];
          if (TileBit(sets.PlacementBits(eye.set, p), o) || reported[tags[h]]) continue;
          reported[tags[h]] = true;
          // All misses are counted, but only the first eight are described.
          if (missing++ < 8)
            first << "\n  " << eye.what << " from (" << eye.position.x << ", " << eye.position.y << ", "
                  << eye.position.z << "): placement " << p << " object " << o << ", " << distances[h]
                  << " away towards (" << line.x << ", " << line.y << ", " << line.z << ")";
        }
      }
    }
  }
  EXPECT_EQ(missing, 0) << "tiles seen but left out of the set:" << first.str();
  EXPECT_EQ(noSet, 0) << "eyes whose view has no set";
  // The sets do leave something out (otherwise there is nothing to test).
  EXPECT_LT(kept, standing);
  RecordProperty("eyes", static_cast<int>(eyes.size()));
  RecordProperty("tiles_kept_percent",
                 std::to_string(100.0 * static_cast<double>(kept) / static_cast<double>(standing)));
}

}  // namespace

}  // namespace skv
