// Culling with the scene's own view volume: each object's box is moved into the world by its
// model's world matrix before it meets the planes, and the shadow pass, which culls against its
// own camera, hands the frame's planes back for everything drawn after it.
#include <cstring>
#include <ostream>
#include <string>

#include "geometry/geometry.h"
#include "scene/tests/scene_test_base.h"

namespace skv {

namespace {

using skv::DrawCall;

// The camera of the culling cases: at (-100, 6, 0) looking along +x, so world x + 100 is the
// depth in front of it and z runs across the view.
const D3DXVECTOR3 kEye(-100.0f, 6.0f, 0.0f);

struct CullCase {
  const char* name;
  D3DXVECTOR3 centre;  // where the cube's centre goes
  float stretch;       // the cube stretched along its own x by this factor ...
  float yawDegrees;    // ... then turned about y
  bool drawn;
};
void PrintTo(const CullCase& c, std::ostream* os) { *os << c.name; }

class CullingTest : public SceneTest, public ::testing::WithParamInterface<CullCase> {};

// The fixture mesh (one box object, -1..1 x 0..12 x -2..2) made a cube of edge 10 about the
// origin, stretched, turned and moved: the case's world matrix.
D3DXMATRIX CaseWorld(const CullCase& c) {
  D3DXMATRIX cube, stretch, turn, move, world;
  D3DXMatrixScaling(&cube, 5.0f, 10.0f / 12.0f, 2.5f);
  cube._42 = -5.0f;
  D3DXMatrixScaling(&stretch, c.stretch, 1.0f, 1.0f);
  D3DXMatrixRotationY(&turn, c.yawDegrees * kDegToRad);
  D3DXMatrixTranslation(&move, c.centre.x, c.centre.y, c.centre.z);
  D3DXMatrixMultiply(&world, &cube, &stretch);
  D3DXMatrixMultiply(&world, &world, &turn);
  D3DXMatrixMultiply(&world, &world, &move);
  return world;
}

TEST_P(CullingTest, ObjectIsDrawnOnlyWhenItsWorldBoxMeetsTheView) {
  Init();
  scene->camEye = kEye;
  scene->SetView(device.Get(), kEye + D3DXVECTOR3(1.0f, 0.0f, 0.0f));
  EmdMesh& mesh = scene->fireModel;
  ASSERT_EQ(mesh.objectCount, 1);
  mesh.world = CaseWorld(GetParam());
  device->ClearRecord();
  mesh.Draw(device.Get(), scene->frustum);
  EXPECT_EQ(device->Draws().size(), GetParam().drawn ? 1u : 0u);
}

// With the scene's projection the side planes meet one unit behind the eye and open by 27 degrees
// each way (half-width 0.51 per unit of depth + 1); the near side lies just behind the eye.
INSTANTIATE_TEST_SUITE_P(SceneCamera, CullingTest,
                         ::testing::Values(CullCase{"ahead", {0, 6, 0}, 1, 0, true},
                                           CullCase{"beside_the_camera", {-100, 6, 40}, 1, 0, false},
                                           CullCase{"behind_the_camera", {-200, 6, 0}, 1, 0, false},
                                           CullCase{"around_the_eye", {-100, 6, 0}, 1, 0, true},
                                           CullCase{"straddling_a_side_plane", {0, 6, 52}, 1, 0, true},
                                           CullCase{"just_beyond_a_side_plane", {0, 6, 60}, 1, 0, false},
                                           CullCase{"beyond_the_far_reach", {7000, 6, 0}, 1, 0, false},
                                           CullCase{"above_the_view", {0, 80, 0}, 1, 0, false},
                                           // Beside the camera, but stretched forward into the view.
                                           CullCase{"beside_reaching_forward", {-100, 6, 40}, 20, 0, true},
                                           // Off to the side as a beam along the view; turned across it, it reaches in.
                                           CullCase{"beam_along_the_view_off_to_the_side", {0, 6, 150}, 20, 0, false},
                                           CullCase{"beam_across_the_view", {0, 6, 150}, 20, 90, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A camera at the first fire looking away from the road sees neither the road nor its troops:
// the frame draws none of them, and the shadow pass, whose mask only the road reads, draws none
// either, while the fire in front of the camera is drawn and the one behind it is not. Turned to
// the road, the pass draws the silhouettes, culled against the shadow camera above the road, and
// afterwards the planes are the frame's again.
TEST_F(SceneTest, ShadowPassCullsWithItsOwnCameraAndRestoresTheFramePlanes) {
  Init();
  OpenGates();
  for (int i = 0; i < 50; ++i) scene->FrameMove(device.Get(), 100.0f);
  scene->crossFade.timing.alpha = 0.0f;
  ASSERT_GT(ActiveTroopCount(scene->army), 0);

  const D3DXVECTOR3 fire(-339.75f, 246.7f, -415.5f);
  IDirect3DSurface8* mask = textures->SurfaceOf(scene->shadowTarget.index);
  IDirect3DBaseTexture8* fireFrame = textures->Texture(scene->fireFrames[scene->fire.frame].index);
  struct Counts {
    int silhouettes = 0, roadDraws = 0, fireDraws = 0;
  };
  auto count = [&] {
    Counts c;
    for (const DrawCall& d : device->Draws()) {
      if (d.kind != DrawCall::Kind::IndexedPrimitive) continue;
      const D3DMATRIX world = d.state.Transform(D3DTS_WORLD);
      if (d.state.renderTarget != nullptr && d.state.renderTarget == mask) {
        ++c.silhouettes;
      } else if (world._43 > -200.0f && world._43 < -107.0f) {
        ++c.roadDraws;
      } else if (d.state.textures[0] == fireFrame) {
        ++c.fireDraws;
        EXPECT_EQ(world._43, fire.z);
      }
    }
    return c;
  };

  scene->camEye = D3DXVECTOR3(fire.x, fire.y, -215.0f);
  scene->SetView(device.Get(), fire);
  device->ClearRecord();
  RenderFrame();
  const Counts away = count();
  EXPECT_EQ(away.silhouettes, 0);
  EXPECT_EQ(away.roadDraws, 0);
  EXPECT_EQ(away.fireDraws, 1);

  scene->camEye = D3DXVECTOR3(fire.x, fire.y, fire.z - 10.0f);
  scene->SetView(device.Get(), D3DXVECTOR3(-200.0f, 34.0f, -153.5f));
  const D3DMATRIX view = device->State().Transform(D3DTS_VIEW);
  device->ClearRecord();
  RenderFrame();
  const Counts towards = count();
  EXPECT_GT(towards.silhouettes, 0);
  EXPECT_GT(towards.roadDraws, 0);

  D3DXMATRIX v;
  std::memcpy(v.m, view.m, sizeof v.m);
  const D3DXMATRIX projection = SceneProjection();
  D3DXPLANE expected[6];
  FrustumPlanesFromMatrices(v, projection, expected);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(scene->frustum[i].a, expected[i].a) << i;
    EXPECT_EQ(scene->frustum[i].b, expected[i].b) << i;
    EXPECT_EQ(scene->frustum[i].c, expected[i].c) << i;
    EXPECT_EQ(scene->frustum[i].d, expected[i].d) << i;
  }
}

}  // namespace

}  // namespace skv
