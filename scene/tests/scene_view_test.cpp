/*
 * Pushes world points through the shadow camera's and the scene's matrices and checks where they
 * land, with no device or scene set up.
 */
#include <gtest/gtest.h>

#include "scene/road_shadow.h"
#include "scene/scene.h"

namespace skv {

namespace {

// TransformCoord divides by w, so x and y from -1 to 1 and z from 0 to 1 lie inside the view.
D3DXVECTOR3 Project(const D3DXVECTOR3& p, const D3DXMATRIX& view, const D3DXMATRIX& projection) {
  D3DXMATRIX m;
  D3DXMatrixMultiply(&m, &view, &projection);
  D3DXVECTOR3 out;
  D3DXVec3TransformCoord(&out, &p, &m);
  return out;
}

TEST(SceneView, ShadowCameraCoversExactlyTheRoad) {
  const D3DXMATRIX view = ShadowCameraView();
  const D3DXMATRIX projection = ShadowCameraProjection();
  const D3DXVECTOR3 a = Project(D3DXVECTOR3(-530, 34, -200), view, projection);
  const D3DXVECTOR3 b = Project(D3DXVECTOR3(140, 34, -107), view, projection);
  // w = z + 1: the road 600 below the eye lands at 600/601 of the edge.
  EXPECT_NEAR(std::abs(a.x), 600.0f / 601.0f, 1e-4f);
  EXPECT_NEAR(std::abs(a.y), 600.0f / 601.0f, 1e-4f);
  EXPECT_NEAR(a.x, -b.x, 1e-4f);
  EXPECT_NEAR(a.y, -b.y, 1e-4f);
  // Midway between the two corners: (-530 + 140) / 2 = -195 and (-200 - 107) / 2 = -153.5.
  const D3DXVECTOR3 centre = Project(D3DXVECTOR3(-195, 34, -153.5f), view, projection);
  EXPECT_NEAR(centre.x, 0.0f, 1e-4f);
  EXPECT_NEAR(centre.y, 0.0f, 1e-4f);
  EXPECT_GT(centre.z, 0.0f);
  EXPECT_LT(centre.z, 1.0f);
}

TEST(SceneView, ProjectionDrawsFarBeyondItsNominalFarPlane) {
  D3DXMATRIX view;
  D3DXMatrixIdentity(&view);
  const D3DXMATRIX projection = SceneProjection();
  struct Case {
    float depth;
    bool inside;
  };
  // The cases bracket both ends of the depth range: one lies between 0.04 and 0.06, the other
  // between 6000 and 6400.
  const Case cases[] = {{0.04f, false}, {0.06f, true}, {300.0f, true}, {6000.0f, true}, {6400.0f, false}};
  for (const Case& c : cases) {
    const D3DXVECTOR3 p = Project(D3DXVECTOR3(0, 0, c.depth), view, projection);
    EXPECT_EQ(p.z >= 0.0f && p.z <= 1.0f, c.inside) << c.depth << " -> " << p.z;
  }
}

}  // namespace

}  // namespace skv
