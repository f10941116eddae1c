/*
 * Draws small maps of boxes with SceneMap::DrawMap on a recording device and checks what each draw
 * saw: matrices, shaders, constants and blending. The fixture sets up the device, identity view
 * and projection, the draw inputs and one box model. A test then describes its placements, and
 * Load turns them into file bytes and loads those. Asset entries must be changed before Load; draw
 * inputs and loaded placements may change between draws.
 */
#include <gtest/gtest.h>

#include <memory>

#include "gfx/vertex_buffer_pool.h"
#include "model/scene_map.h"
#include "tools/assetlib/asset_writers.h"
#include "model/tests/model_fakes.h"
#include "platform/com_ptr.h"
#include "platform/native/recording_device.h"

namespace skv {

namespace {

constexpr DWORD kAmbientVs = 0x112;  // fixed-function codes stand in for shader handles
constexpr DWORD kBumpVs = 0x142;

class MapDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pool->Init(device.Get(), nullptr);
    const DWORD ps[] = {0xFFFF0104u, 0x0000FFFFu};
    device->CreatePixelShader(ps, &ambientPs);
    device->CreatePixelShader(ps, &bumpPs);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_VIEW, &identity);  // view-space z = world z
    device->SetTransform(D3DTS_PROJECTION, &identity);
    // A plane of (0, 0, 0, 1) gives every point the distance 1, so no position falls on its
    // negative side.
    for (int i = 0; i < 6; ++i) planes[i] = D3DXPLANE(0, 0, 0, 1);
    inputs.frustum = planes;
    inputs.ambientVertexShader = kAmbientVs;
    inputs.ambientPixelShader = ambientPs;
    inputs.bump = BumpShaderPair{kBumpVs, bumpPs};
    inputs.bumpPath = true;
    inputs.light = BumpLight{D3DXVECTOR3(0, 100, 0), D3DXVECTOR3(0.9f, 0.8f, 1.0f), 300.0f};
    // The box is 10 high with its centre at (0, 5, 0), so a placement height of 10, the default of
    // At, means scale 1.
    source.entries["Meshes\\Box.EMD"] = EmdBytes(BoxModel({-1, 0, -1}, {1, 10, 1}));
  }

  // A failed assertion returns from this helper only, and the test body goes on. The record is
  // cleared last so that draw counts start at zero.
  void Load(const EmpFileDesc& desc) {
    const std::vector<std::uint8_t> bytes = EmpBytes(desc);
    ASSERT_TRUE(map->LoadMap(nullptr, bytes.data(), bytes.size(), source, *pool, textures));
    device->ClearRecord();
  }

  static EmpPlacementDesc At(float x, float y, float z, float height = 10.0f) {
    EmpPlacementDesc p;
    p.position = {x, y, z};
    p.height = height;
    return p;
  }

  static EmpFileDesc OneMesh(std::vector<EmpPlacementDesc> placements) {
    EmpFileDesc desc;
    desc.meshes = {{"Box.EMD", "none"}};
    desc.placements = std::move(placements);
    return desc;
  }

  // Declared before the pool and the map: members are destroyed in reverse order, so the device
  // outlives the pool initialised with it.
  skv::ComPtr<skv::RecordingDevice> device{skv::RecordingDevice::Create()};
  std::unique_ptr<VertexBufferPool> pool = std::make_unique<VertexBufferPool>();
  std::unique_ptr<SceneMap> map = std::make_unique<SceneMap>();
  FakeTextureProvider textures;
  MemoryAssetSource source;
  DWORD ambientPs = 0, bumpPs = 0;
  D3DXPLANE planes[6];
  MapDrawInputs inputs;
};

// With an identity view the depth is the world z. Against a limit of 500, 300 and -300 pass and
// -600 fails, its absolute value being 600; 900 is drawn because a negative limit switches the
// check off.
TEST_F(MapDrawTest, DepthLimitComparesTheAbsoluteViewDepth) {
  std::vector<EmpPlacementDesc> p = {At(0, 0, 300), At(0, 0, -300), At(0, 0, -600), At(0, 0, 900)};
  for (auto& q : p) q.maxDepth = 500.0f;
  p[3].maxDepth = -1.0f;  // no limit
  Load(OneMesh(p));
  map->DrawMap(device.Get(), inputs);
  ASSERT_EQ(device->Draws().size(), 3u);
  EXPECT_EQ(device->Draws()[0].state.Transform(D3DTS_WORLD)._43, 300.0f);
  EXPECT_EQ(device->Draws()[1].state.Transform(D3DTS_WORLD)._43, -300.0f);
  EXPECT_EQ(device->Draws()[2].state.Transform(D3DTS_WORLD)._43, 900.0f);
}

// The scale is the placement's height over the box's: 10 / 10 = 1 and 40 / 10 = 4, although both
// placements share one mesh.
TEST_F(MapDrawTest, PlacementsOfOneMeshDrawAtTheirOwnSize) {
  Load(OneMesh({At(0, 0, 10, 10.0f), At(50, 0, 10, 40.0f)}));
  map->DrawMap(device.Get(), inputs);
  ASSERT_EQ(device->Draws().size(), 2u);
  EXPECT_FLOAT_EQ(device->Draws()[0].state.Transform(D3DTS_WORLD)._22, 1.0f);
  EXPECT_FLOAT_EQ(device->Draws()[1].state.Transform(D3DTS_WORLD)._22, 4.0f);
  EXPECT_EQ(device->Draws()[0].state.vertexShader, kAmbientVs);
}

TEST_F(MapDrawTest, ConstantsCarryTheLightAndTheTransposedWorldViewProjection) {
  Load(OneMesh({At(7, 8, 9)}));
  map->DrawMap(device.Get(), inputs);
  const skv::DeviceState& s = device->Draws()[0].state;
  EXPECT_FLOAT_EQ(s.psConstants[0][0], 0.9f);
  EXPECT_FLOAT_EQ(s.psConstants[0][3], 0.95f);
  EXPECT_FLOAT_EQ(s.psConstants[3][1], 0.95f);
  // With view and projection identity, c16..c19 hold the world transposed: translation in column 4
  // (the position less the box centre (0, 5, 0)).
  EXPECT_FLOAT_EQ(s.vsConstants[16][3], 7.0f);
  EXPECT_FLOAT_EQ(s.vsConstants[17][3], 3.0f);
  EXPECT_FLOAT_EQ(s.vsConstants[18][3], 9.0f);
}

TEST_F(MapDrawTest, BumpKindsDrawOnlyOnTheBumpPath) {
  std::vector<EmpPlacementDesc> p = {At(0, 0, 10), At(0, 0, 20)};
  p[0].kind = 1;
  p[1].kind = 2;
  Load(OneMesh(p));
  // Without the bump path even the ambient draw of kind 1 is left out, so the record is still
  // empty for the second half.
  inputs.bumpPath = false;
  map->DrawMap(device.Get(), inputs);
  EXPECT_TRUE(device->Draws().empty());

  inputs.bumpPath = true;
  map->DrawMap(device.Get(), inputs);
  const auto& draws = device->Draws();
  ASSERT_EQ(draws.size(), 3u);  // kind 1: ambient and bump; kind 2: bump only
  // The order matters: the ambient draw goes down unblended, then the bump draw of the same
  // placement is blended over it.
  EXPECT_EQ(draws[0].state.vertexShader, kAmbientVs);
  EXPECT_EQ(draws[0].state.pixelShader, ambientPs);
  EXPECT_EQ(draws[0].state.RenderState(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(FALSE));
  EXPECT_EQ(draws[1].state.vertexShader, kBumpVs);
  EXPECT_EQ(draws[1].state.pixelShader, bumpPs);
  EXPECT_EQ(draws[1].state.RenderState(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(TRUE));
  // Light range over the x scale (1): t = 300.
  EXPECT_FLOAT_EQ(draws[1].state.vsConstants[33][0], 1.0f / 300.0f);
  EXPECT_FLOAT_EQ(draws[1].state.vsConstants[33][2], 90000.0f);
  // The light in model space: (0, 100, 0) less the placement (0, 0, 10), box centre at y = 5.
  EXPECT_FLOAT_EQ(draws[1].state.vsConstants[32][1], 105.0f);
  EXPECT_FLOAT_EQ(draws[1].state.vsConstants[32][2], -10.0f);
  EXPECT_FLOAT_EQ(draws[1].state.vsConstants[32][3], 1.0f);
  // The last draw was a bump draw, yet no pixel shader stays bound and the blend flag is off
  // again. The mesh can serve several placements, so a flag left on would outlast its draw.
  EXPECT_EQ(device->State().pixelShader, 0u);
  EXPECT_FALSE(map->meshes[0].mesh.blendOn);
}

TEST_F(MapDrawTest, HiddenPlacementWaitsUntilShown) {
  std::vector<EmpPlacementDesc> p = {At(0, 0, 10)};
  p[0].hidden = 1;
  Load(OneMesh(p));
  map->DrawMap(device.Get(), inputs);
  EXPECT_TRUE(device->Draws().empty());
  // The hidden flag comes from the file; setting shown at run time is enough to draw the
  // placement, with no reload.
  map->placements[0].shown = true;
  map->DrawMap(device.Get(), inputs);
  EXPECT_EQ(device->Draws().size(), 1u);
}

TEST_F(MapDrawTest, TrackFollowerWithKeepHeightStaysAtItsOwnY) {
  EvdFileDesc tracksDesc;
  EvdTrackDesc track;
  // Four keys make one segment, a straight climb from (0, 50, 0) to (90, 80, 0). Its y stays far
  // from the placements' own 7, so the two heights cannot be confused.
  for (int k = 0; k < 4; ++k) track.keys.push_back({{30.0f * k, 50.0f + 10.0f * k, 0}, 0, {}, 1.0f, 0});
  tracksDesc.tracks = {track};
  auto tracks = std::make_unique<CameraTrackSet>();
  const std::vector<std::uint8_t> evd = EvdBytes(tracksDesc);
  ASSERT_EQ(tracks->LoadTracks(nullptr, evd.data(), evd.size()), S_OK);

  std::vector<EmpPlacementDesc> p = {At(0, 7, 0), At(0, 7, 0)};
  for (auto& q : p) {
    q.track = 0;
    q.trackOffset = {1, 2, 3};
  }
  p[0].keepHeight = 1;
  Load(OneMesh(p));
  map->StartTracks(*tracks);
  map->UpdateMap(10.0f);
  map->DrawMap(device.Get(), inputs);
  ASSERT_EQ(device->Draws().size(), 2u);
  const D3DXVECTOR3 eye = map->placements[0].eye;
  EXPECT_GT(eye.x, 5.0f);
  // Where the box centre (0, 5, 0) lands.
  auto centre = [](const D3DMATRIX& w) { return D3DXVECTOR3(5 * w._21 + w._41, 5 * w._22 + w._42, 5 * w._23 + w._43); };
  // The translation row alone is not the box's position, because rotation and scale also move its
  // centre. The centre is therefore sent through the whole matrix as a row vector.
  const D3DXVECTOR3 kept = centre(device->Draws()[0].state.Transform(D3DTS_WORLD));
  const D3DXVECTOR3 follows = centre(device->Draws()[1].state.Transform(D3DTS_WORLD));
  EXPECT_NEAR(kept.x, eye.x - 1.0f, 1e-4);
  // The offset of 2 is not applied to a kept height; x and z still follow the eye less their
  // offsets.
  EXPECT_NEAR(kept.y, 7.0f, 1e-4);
  EXPECT_NEAR(kept.z, eye.z - 3.0f, 1e-4);
  EXPECT_NEAR(follows.y, eye.y - 2.0f, 1e-4);
}

TEST_F(MapDrawTest, VisibilitySetsDrawOnlyTheTilesTheyKeep) {
  EmdFileDesc twoTiles = BoxModel({-1, 0, -1}, {1, 10, 1});
  twoTiles.objects.push_back(twoTiles.objects[0]);
  twoTiles.objects[1].name = "second";
  source.entries["Meshes\\Box.EMD"] = EmdBytes(twoTiles);
  Load(OneMesh({At(-50, 0, 0), At(50, 0, 0)}));
  EvsFileDesc desc;
  // Counts and flag rows go by placement, not by mesh: the first placement keeps its second tile,
  // the second its first.
  desc.objectCounts = {2, 2};
  desc.sets.push_back({VisibilityView::Opening, 0, 0, 0, {{false, true}, {true, false}}});
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(WriteEvs(desc, bytes));

  desc.objectCounts = {2, 3};  // made for another map
  // The third flag keeps the row in step with the count of 3, so what is refused is the mismatch
  // with the map's two objects.
  desc.sets[0].visible[1].push_back(true);
  std::vector<std::uint8_t> other;
  ASSERT_TRUE(WriteEvs(desc, other));
  EXPECT_FALSE(map->LoadVisibility(other.data(), other.size()));
  EXPECT_TRUE(map->visibility.Empty());

  ASSERT_TRUE(map->LoadVisibility(bytes.data(), bytes.size()));
  map->DrawMap(device.Get(), inputs);
  EXPECT_EQ(device->Draws().size(), 4u) << "without a set every tile is drawn";

  device->ClearRecord();
  inputs.visibleTiles = map->visibility.Find(VisibilityView::Opening, 0);
  ASSERT_NE(inputs.visibleTiles, nullptr);
  map->DrawMap(device.Get(), inputs);
  ASSERT_EQ(device->Draws().size(), 2u);
  EXPECT_EQ(device->Draws()[0].state.Transform(D3DTS_WORLD)._41, -50.0f);
  EXPECT_EQ(device->Draws()[1].state.Transform(D3DTS_WORLD)._41, 50.0f);
  // The second object of the first placement, then the first of the second (their own buffers).
  EXPECT_NE(device->Draws()[0].state.indices, device->Draws()[1].state.indices);
  // Both placements share the mesh, so a tile filter left on it would carry over into later draws.
  for (int i = 0; i < map->meshCount; ++i) EXPECT_EQ(map->meshes[i].mesh.drawnObjects, nullptr);
}

}  // namespace

}  // namespace skv
