// The sky box is cut below the canyon's skyline (kSkyLowestElevation). Over the content the saver
// ships, this proves the cut: from every place and in every direction the camera can look (the
// opening views, every flown track played through at a high and a low frame rate, and the
// close-up cameras around the troops they pick), each sampled line of sight in the view that runs
// below the cut meets a face of the scenery that is drawn opaque, so the part of the box taken
// away could never have shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/logic/camera_tracks.h"
#include "scene/army_march.h"
#include "scene/hand_built_meshes.h"
#include "scene/logic/camera_math.h"
#include "scene/tests/ray_caster.h"
#include "scene/tests/shipped_content_fixture.h"

namespace skv {

namespace {

constexpr float kRadiansToDegrees = 57.2957795f;
// Lines of sight are sampled every half degree across the view (108 x 88).
constexpr int kColumns = 108, kRows = 88;
// A point of a flown track is checked wherever the eye has moved this far.
constexpr float kTrackSpacing = 10.0f;
// The projection draws from 0.05 to about 6299 units ahead (SceneProjection).
constexpr float kNearest = 0.05f, kFarthest = 6000.0f;

struct View {
  D3DXVECTOR3 eye, at;
};

D3DXVECTOR3 Unit(D3DXVECTOR3 v) {
  D3DXVec3Normalize(&v, &v);
  return v;
}

float ElevationDegrees(const D3DXVECTOR3& direction) { return std::asin(Unit(direction).y) * kRadiansToDegrees; }

// The faces that are drawn opaque whichever way the camera looks: the map's standing placements
// (no distance limit, not bump-only), in the world as DrawMap places them, alpha-tested groups
// left out. The gates and the army are left out too, so what this finds hidden is hidden by
// scenery alone.
// The map's meshes give up their parsed arrays once their buffers hold them, so each is parsed
// again from the archive for its triangles.
std::vector<test::WorldTriangle> OpaqueSceneryTriangles(const SceneMap& map, AssetSource& source,
                                                        VertexBufferPool& pool) {
  std::vector<test::WorldTriangle> triangles;
  for (int i = 0; i < map.placementCount; ++i) {
    const MapPlacement& p = map.placements[i];
    if (p.hidden || p.followsTrack || p.maxDepth != -1.0f || p.kind > 1) continue;
    const std::string entry = std::string("Meshes\\") + map.meshes[p.mesh].emdName;
    void* block = nullptr;
    std::size_t size = 0;
    auto parsed = std::make_unique<EmdMesh>();
    if (!source.Extract(entry.c_str(), &block, &size) || FAILED(parsed->LoadEmd(entry.c_str(), block, size, pool))) {
      ADD_FAILURE() << "cannot parse " << entry;
      continue;
    }
    EmdMesh& mesh = *parsed;
    mesh.ScaleToHeight(p.height);
    mesh.SetPosition(p.position.x, p.position.y, p.position.z);
    mesh.SetRotationMatrix(p.orientation);
    for (const EmdObject& object : mesh.objects) {
      std::vector<MeshVertex> vertices(static_cast<std::size_t>(object.vertexCount));
      WriteBindVertices(object, vertices.data());
      std::vector<D3DXVECTOR3> world(vertices.size());
      for (std::size_t v = 0; v < vertices.size(); ++v)
        D3DXVec3TransformCoord(&world[v], &vertices[v].position, &mesh.world);
      for (const EmdFaceGroup& group : object.faceGroups) {
        if (group.alphaTextured) continue;
        const std::size_t corners = std::min(group.indices.size(), 3 * static_cast<std::size_t>(group.faceCount));
        for (std::size_t f = 0; f + 2 < corners; f += 3)
          triangles.push_back({world[group.indices[f]], world[group.indices[f + 1]], world[group.indices[f + 2]]});
      }
    }
  }
  return triangles;
}

// Every flown track from its start to its end, as DirectCamera flies it: the eye and the smoothed
// yaw and pitch, whose lag behind the path depends on the length of the frames.
void AddTrackViews(CameraTrackSet& tracks, std::vector<View>& views) {
  for (int t = 1; t < tracks.trackCount; ++t) {
    if (tracks.tracks[t].flagB || !tracks.HasSegments(t)) continue;
    for (float dt : {0.2f, 3.0f}) {  // 50 and 3.3 frames a second
      tracks.StartTrack(t, 0);
      D3DXVECTOR3 last = tracks.eye;
      views.push_back({tracks.eye, tracks.eye + ViewDirection(tracks.yaw, tracks.pitch)});
      for (int step = 0; step < 1000000; ++step) {
        tracks.currentTrack = t;
        tracks.finished = 0;
        tracks.AdvanceCamera(dt);
        if (tracks.finished != 0) break;
        const D3DXVECTOR3 moved = tracks.eye - last;
        if (D3DXVec3Length(&moved) < kTrackSpacing) continue;
        last = tracks.eye;
        views.push_back({tracks.eye, tracks.eye + ViewDirection(tracks.yaw, tracks.pitch)});
      }
    }
  }
}

// The road point `distance` along the road's first segment, walked over the same 150 chords as
// playback.
D3DXVECTOR3 RoadPoint(const CameraTrack& road, float distance) {
  D3DXVECTOR3 previous = TrackPoint(road, 0, 1.0f);
  float covered = 0.0f;
  for (int i = 1; i <= kTrackChords; ++i) {
    const D3DXVECTOR3 next = TrackPoint(road, 0, 1.0f - static_cast<float>(i) / kTrackChords);
    const D3DXVECTOR3 chord = next - previous;
    const float length = D3DXVec3Length(&chord);
    if (covered + length >= distance) return previous + chord * ((distance - covered) / length);
    covered += length;
    previous = next;
  }
  return previous;
}

// The close-up cameras: around a troop 380-430 along the road's first segment, up to the lateral
// offset of a lone orc, at the heights of the models' centres (up to a drummer's 57 units of
// riding height), from the elevations, azimuths and distances close-ups draw from (70-125 for
// orcs and the troll, 250-400 for the machines and the beast).
void AddCloseUpViews(const Scene& scene, std::vector<View>& views) {
  const CameraTrack& road = scene.tracks.tracks[kRoadTrack];
  float lowest = 1e9f, highest = 0.0f;
  for (const EmdMesh& kind : scene.kindModels) {
    lowest = std::min(lowest, kind.halfExtentMax.y);
    highest = std::max(highest, kind.halfExtentMax.y);
  }
  for (float along : {380.0f, 430.0f}) {
    const D3DXVECTOR3 ground = RoadPoint(road, along);
    for (float lateral : {-32.5f, 32.5f}) {
      for (float lift : {lowest, 57.0f + highest}) {
        const D3DXVECTOR3 at(ground.x, ground.y + lift, ground.z + lateral);
        for (float elevation : {0.0f, 25.0f, 50.0f})
          for (float azimuth : {90.0f, 135.0f, 180.0f, 225.0f, 270.0f})
            for (float distance : {70.0f, 125.0f, 250.0f, 400.0f})
              views.push_back({CloseUpEye(at, elevation, azimuth, distance), at});
      }
    }
  }
}

TEST_F(ShippedContentScene, EveryLineOfSightBelowTheSkyCutMeetsTheScenery) {
  const test::RayCaster scenery(OpaqueSceneryTriangles(scene->map, *assets, *pool));
  ASSERT_GT(scenery.TriangleCount(), 1000u);
  // Placement shots look from their track's keys at a moving object; the shipped map has none, so
  // their views are not sampled here.
  for (int i = 0; i < scene->map.placementCount; ++i)
    ASSERT_FALSE(scene->map.placements[i].hidden && scene->map.placements[i].followsTrack) << "placement " << i;

  std::vector<View> views;
  for (const CameraPreset& p : scene->presets)
    views.push_back({p.position, p.position + ViewDirection(p.yaw, p.pitch)});
  const std::size_t openingViews = views.size();
  AddTrackViews(scene->tracks, views);
  const std::size_t trackViews = views.size() - openingViews;
  AddCloseUpViews(*scene, views);
  const std::size_t closeUpViews = views.size() - openingViews - trackViews;
  // Every kind of view was cast: each flown track at both frame rates, from its start and onwards
  // (so more than two views a track), and the close-ups' 2 x 2 x 2 x 3 x 5 x 4 cameras.
  int flownTracks = 0;
  for (int t = 1; t < scene->tracks.trackCount; ++t)
    if (!scene->tracks.tracks[t].flagB && scene->tracks.HasSegments(t)) ++flownTracks;
  ASSERT_GT(flownTracks, 0);
  EXPECT_GT(trackViews, 2u * static_cast<std::size_t>(flownTracks));
  EXPECT_EQ(closeUpViews, 480u);

  const D3DXMATRIX projection = SceneProjection();
  const float halfWidth = 1.0f / projection._11, halfHeight = 1.0f / projection._22;
  const D3DXVECTOR3 worldUp(0.0f, 1.0f, 0.0f);
  int escapes = 0;
  std::size_t linesCast = 0;
  std::ostringstream first;
  float lowestSky = 90.0f;  // the lowest line of sight found to leave the scenery
  for (const View& view : views) {
    // The camera's axes as BuildLookAtMatrix makes them.
    const D3DXVECTOR3 forward = Unit(view.at - view.eye);
    D3DXVECTOR3 right, up;
    D3DXVec3Cross(&right, &worldUp, &forward);
    right = Unit(right);
    D3DXVec3Cross(&up, &forward, &right);
    for (int c = 0; c <= kColumns; ++c) {
      const float x = 2.0f * static_cast<float>(c) / kColumns - 1.0f;
      // Up a column of the view the elevation rises: below the cut every line must meet the
      // scenery; above it, the first that leaves it is where the sky starts.
      for (int r = 0; r <= kRows; ++r) {
        const float y = 2.0f * static_cast<float>(r) / kRows - 1.0f;
        const D3DXVECTOR3 line = forward + x * halfWidth * right + y * halfHeight * up;
        ++linesCast;
        if (scenery.HitsFrontFace(view.eye, line, kNearest, kFarthest)) continue;
        const float elevation = ElevationDegrees(line);
        lowestSky = std::min(lowestSky, elevation);
        if (elevation < kSkyLowestElevation && escapes++ < 5)
          first << "\n  from (" << view.eye.x << ", " << view.eye.y << ", " << view.eye.z << ") at " << elevation
                << " degrees, view column " << c << " row " << r;
        break;
      }
    }
  }
  EXPECT_EQ(escapes, 0) << "lines of sight below the cut that leave the scenery:" << first.str();
  // At least the bottom row of every column of every view.
  EXPECT_GE(linesCast, views.size() * (kColumns + 1));
  RecordProperty("views", static_cast<int>(views.size()));
  RecordProperty("lowest_sky_elevation_degrees", std::to_string(lowestSky));
  // The cut keeps a margin below the skyline for the lines between the samples.
  EXPECT_GE(lowestSky, kSkyLowestElevation + 5.0f);
}

}  // namespace

}  // namespace skv
