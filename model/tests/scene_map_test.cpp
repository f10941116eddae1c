/*
 * Checks how SceneMap reads a map file, loads what it names and moves its placements over time,
 * without drawing. Parsing tests hand bytes straight to ParseMap, while the others go through
 * Load, which also fetches models, clips and textures from in-memory fakes. For track followers
 * the order is Load, StartTracks, then UpdateMap, and the track set is kept alive throughout.
 */
#include <gtest/gtest.h>

#include <memory>

#include "gfx/vertex_buffer_pool.h"
#include "model/scene_map.h"
#include "model/tests/model_fakes.h"

namespace skv {

namespace {

EmpFileDesc TwoMeshMap() {
  EmpFileDesc desc;
  desc.meshes = {{"Road.EMD", "none"}, {"Beast.EMD", "Beast.ESA"}};
  EmpPlacementDesc road;
  road.position = {1, 2, 3};
  road.height = 40.0f;
  road.orientation[12] = 99.0f;  // the fourth row is kept as read
  road.maxDepth = 500.0f;
  road.mesh = 0;
  EmpPlacementDesc beast;
  beast.mesh = 1;
  beast.animSpeed = 2.0f;
  beast.kind = 2;
  beast.hidden = 1;
  beast.track = 1;
  beast.startSegment = 1;
  beast.trackOffset = {0, 5, 0};
  beast.keepHeight = 1;
  // The order fixes the indices the tests use: 0 and 2 are roads without a clip, 1 is the
  // animated, hidden track follower.
  desc.placements = {road, beast, road};
  desc.placements[2].height = 80.0f;
  return desc;
}

// One bone, keys at 0 and 100, clip 100.
EsaFileDesc ShortClip() {
  EsaFileDesc clip;
  clip.clipLength = 100;
  clip.keyInterval = 100;
  clip.bones.push_back({{{0, {0, 0, 0}}, {100, {1, 0, 0}}}, {{0, {0, 0, 0, 1}}, {100, {0, 0, 0, 1}}}});
  return clip;
}

MemoryAssetSource Assets() {
  MemoryAssetSource source;
  source.entries["Meshes\\Road.EMD"] = EmdBytes(BoxModel());
  EmdFileDesc beast = BoxModel();
  // One bone to match the one in the clip; a mesh without bones would keep its clock at 0.
  beast.bones = {{"spine", -1}};
  source.entries["Meshes\\Beast.EMD"] = EmdBytes(beast);
  source.entries["Meshes\\Beast.ESA"] = EsaBytes(ShortClip());
  return source;
}

// Track 0: one segment; track 1: two straight segments of 100 along +x at y = 10.
std::unique_ptr<CameraTrackSet> Tracks() {
  EvdFileDesc desc;
  for (int segments : {1, 2}) {
    EvdTrackDesc track;
    // A segment spans four keys and shares its end key with the next, so n segments take 3n + 1
    // keys: 4 for the first track, 7 for the second. Keys 100 / 3 apart make each segment 100
    // long.
    for (int k = 0; k <= 3 * segments; ++k) {
      EvdKeyDesc key;
      key.position = {100.0f * k / 3.0f, 10.0f, 0.0f};
      key.speed = 10.0f;
      track.keys.push_back(key);
    }
    desc.tracks.push_back(track);
  }
  auto set = std::make_unique<CameraTrackSet>();
  const std::vector<std::uint8_t> bytes = EvdBytes(desc);
  // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function returning
  // void.
  EXPECT_EQ(set->LoadTracks(nullptr, bytes.data(), bytes.size()), S_OK);
  return set;
}

struct LoadedMap {
  std::unique_ptr<VertexBufferPool> pool = std::make_unique<VertexBufferPool>();
  std::unique_ptr<SceneMap> map = std::make_unique<SceneMap>();
  FakeTextureProvider textures;
};

// The source is a by-value copy that is gone when this returns, so the loaded map must not need it
// afterwards. The pool and textures live on in LoadedMap.
std::unique_ptr<LoadedMap> Load(const EmpFileDesc& desc, MemoryAssetSource source) {
  auto m = std::make_unique<LoadedMap>();
  const std::vector<std::uint8_t> bytes = EmpBytes(desc);
  EXPECT_TRUE(m->map->LoadMap(nullptr, bytes.data(), bytes.size(), source, *m->pool, m->textures));
  return m;
}

TEST(SceneMap, RoundTripKeepsEveryPlacementField) {
  auto map = std::make_unique<SceneMap>();
  const std::vector<std::uint8_t> bytes = EmpBytes(TwoMeshMap());
  // Mesh count 4, four names with their terminating zeros 9 + 5 + 10 + 10, placement count 4, then
  // three records of 133 bytes: 441 in all. The "Meshes\" folder is not stored; it is added while
  // parsing.
  EXPECT_EQ(bytes.size(), 4 + 9 + 5 + 10 + 10 + 4 + 3 * 133u);
  ASSERT_TRUE(ParseMap(bytes.data(), bytes.size(), *map));
  EXPECT_EQ(map->meshCount, 2);
  EXPECT_STREQ(map->meshes[1].emdFolder, "Meshes\\");
  EXPECT_STREQ(map->meshes[1].emdName, "Beast.EMD");
  EXPECT_STREQ(map->meshes[0].esaName, "none");
  ASSERT_EQ(map->placementCount, 3);
  const MapPlacement& road = map->placements[0];
  EXPECT_EQ(road.position.z, 3.0f);
  EXPECT_EQ(road.height, 40.0f);
  EXPECT_EQ(road.orientation._41, 99.0f);
  EXPECT_EQ(road.maxDepth, 500.0f);
  EXPECT_EQ(road.track, -1);
  const MapPlacement& beast = map->placements[1];
  EXPECT_TRUE(beast.hidden);
  EXPECT_EQ(beast.kind, 2);
  EXPECT_EQ(beast.mesh, 1);
  EXPECT_EQ(beast.animSpeed, 2.0f);
  EXPECT_EQ(beast.track, 1);
  EXPECT_EQ(beast.startSegment, 1);
  EXPECT_EQ(beast.keepHeight, 1);
  EXPECT_EQ(beast.trackOffset.y, 5.0f);
}

// A value of 2 reads as not hidden, so the byte is not treated as true for any nonzero value.
TEST(SceneMap, HiddenByteMustBeExactlyOne) {
  EmpFileDesc desc = TwoMeshMap();
  desc.placements[1].hidden = 2;
  auto map = std::make_unique<SceneMap>();
  const std::vector<std::uint8_t> bytes = EmpBytes(desc);
  ASSERT_TRUE(ParseMap(bytes.data(), bytes.size(), *map));
  EXPECT_FALSE(map->placements[1].hidden);
}

// Copies bytes instead of writing through a pointer, since offsets such as 38 are not aligned to
// 4.
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

TEST(SceneMap, RejectsFilesBeyondItsTablesOrIndices) {
  const std::vector<std::uint8_t> good = EmpBytes(TwoMeshMap());
  const std::size_t placementsAt = 4 + 9 + 5 + 10 + 10;
  std::vector<std::vector<std::uint8_t>> bad;
  bad.push_back(good);
  Put32(bad.back(), 0, 51);  // meshes
  bad.push_back(good);
  Put32(bad.back(), placementsAt, 201);  // placements
  bad.push_back(good);
  Put32(bad.back(), placementsAt, 4);  // more placements than the block holds
  bad.push_back(good);
  // The mesh index is the last 4 bytes of the 133-byte record, hence offset 129. With two meshes,
  // 2 is the first index out of range; the next case, -1 when read as signed, lies below the
  // range.
  Put32(bad.back(), placementsAt + 4 + 129, 2);  // first placement's mesh index
  bad.push_back(good);
  Put32(bad.back(), placementsAt + 4 + 129, 0xFFFFFFFF);
  // Every shorter prefix, from the empty file to one missing its last byte, has to be refused as
  // well.
  for (std::size_t n = 0; n < good.size(); ++n)
    bad.push_back(std::vector<std::uint8_t>(good.begin(), good.begin() + n));
  for (const auto& bytes : bad) {
    auto map = std::make_unique<SceneMap>();
    EXPECT_FALSE(ParseMap(bytes.data(), bytes.size(), *map));
    // Both counts must be 0 even when the failure comes late, after the mesh names have been read.
    EXPECT_EQ(map->placementCount, 0);
    EXPECT_EQ(map->meshCount, 0);
  }
}

TEST(SceneMap, LoadsMeshesTexturesAndAnimations) {
  auto m = Load(TwoMeshMap(), Assets());
  EXPECT_EQ(m->map->meshes[0].mesh.objectCount, 1);
  EXPECT_FALSE(m->map->meshes[0].mesh.animLoaded);  // "none" finds no entry
  EXPECT_TRUE(m->map->meshes[1].mesh.animLoaded);
  // Both textures of both meshes are asked for under "Texture\".
  EXPECT_EQ(m->textures.requests.size(), 4u);
  EXPECT_EQ(m->textures.requests[0], "Texture\\rock.jpg");
}

// A missing model does not fail the load: Load still expects LoadMap to return true, and the other
// mesh is unaffected.
TEST(SceneMap, MissingModelStaysEmptyButItsTexturesAreLookedUp) {
  MemoryAssetSource source = Assets();
  source.entries.erase("Meshes\\Beast.EMD");
  auto m = Load(TwoMeshMap(), source);
  EXPECT_EQ(m->map->meshes[1].mesh.objectCount, 0);
  EXPECT_EQ(m->textures.requests.size(), 2u);  // the road's two; the beast has no materials
  m->map->meshes[1].mesh.AdvanceAnim(10.0f);   // no bones: the clock does not run
  EXPECT_EQ(m->map->meshes[1].mesh.animTime, 0.0f);
}

// Time comes in units of 100 ms and each placement keeps its own clock: 0.3 is 30 ms, doubled to
// 60, and a second step reaches 120, which wraps to 20.
TEST(SceneMap, UpdateAdvancesEachPlacementsOwnClock) {
  auto m = Load(TwoMeshMap(), Assets());
  m->map->UpdateMap(0.3f);                          // 30 ms, times the speed factor 2
  EXPECT_EQ(m->map->placements[0].animTime, 0.0f);  // unanimated mesh
  EXPECT_FLOAT_EQ(m->map->placements[1].animTime, 60.0f);
  m->map->UpdateMap(0.3f);
  EXPECT_FLOAT_EQ(m->map->placements[1].animTime, 20.0f);  // 120 wraps by the clip of 100
}

TEST(SceneMap, TrackFollowersBorrowThePlayer) {
  auto m = Load(TwoMeshMap(), Assets());
  auto tracks = Tracks();
  tracks->StartTrack(0, 0);
  tracks->AdvanceCamera(1.0f);
  const D3DXVECTOR3 cameraEye = tracks->eye;
  m->map->StartTracks(*tracks);
  EXPECT_TRUE(m->map->trackFollowing);
  const MapPlacement& beast = m->map->placements[1];
  EXPECT_TRUE(beast.followsTrack);
  EXPECT_FALSE(m->map->placements[0].followsTrack);
  EXPECT_EQ(beast.segment, 1);
  m->map->UpdateMap(2.0f);  // 20 units along segment 1
  EXPECT_EQ(beast.segment, 1);
  EXPECT_NEAR(beast.distance, 20.0f, 1e-3);
  // Segment 1 starts at x = 100, and 2 time units at speed 10 add 20.
  EXPECT_NEAR(beast.eye.x, 120.0f, 1e-2);
  EXPECT_TRUE(tracks->useTargets);
  (void)cameraEye;
}

TEST(SceneMap, ShownHiddenPlacementDisappearsWhenItsTrackWraps) {
  auto m = Load(TwoMeshMap(), Assets());
  auto tracks = Tracks();
  m->map->StartTracks(*tracks);
  MapPlacement& beast = m->map->placements[1];
  EXPECT_FALSE(beast.shown);
  beast.shown = true;
  m->map->UpdateMap(5.0f);  // 50 of 100 on the last segment
  EXPECT_TRUE(beast.shown);
  // 50 + 6 * 10 = 110 passes the segment's length of 100. Segment 1 is the last, so the follower
  // returns to segment 0, and that wrap clears shown.
  m->map->UpdateMap(6.0f);  // past its end: wraps to segment 0
  EXPECT_EQ(beast.segment, 0);
  EXPECT_FALSE(beast.shown);
}

TEST(SceneMap, PlacementOnAMissingTrackStandsStill) {
  EmpFileDesc desc = TwoMeshMap();
  // The set holds tracks 0 and 1 only. Loading accepts the index 7, and it is StartTracks that
  // leaves the placement without a track.
  desc.placements[1].track = 7;
  auto m = Load(desc, Assets());
  auto tracks = Tracks();
  m->map->StartTracks(*tracks);
  EXPECT_FALSE(m->map->placements[1].followsTrack);
  desc.placements[1].track = 1;
  desc.placements[1].startSegment = 2;  // track 1 has segments 0 and 1
  auto n = Load(desc, Assets());
  n->map->StartTracks(*tracks);
  EXPECT_FALSE(n->map->placements[1].followsTrack);
}

TEST(SceneMap, MissingFileLoadsNothing) {
  auto pool = std::make_unique<VertexBufferPool>();
  auto map = std::make_unique<SceneMap>();
  FakeTextureProvider textures;
  MemoryAssetSource source;
  // With null data the path is used, and a file that cannot be opened gives false and an empty
  // map.
  EXPECT_FALSE(map->LoadMap("/nonexistent/Map.emp", nullptr, 0, source, *pool, textures));
  EXPECT_EQ(map->placementCount, 0);
}

}  // namespace

}  // namespace skv
