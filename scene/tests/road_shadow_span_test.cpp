#include "scene/road_shadow_span.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/geometry.h"
#include "model/emd_mesh.h"
#include "scene/road_shadow.h"
#include "scene/scene.h"

namespace skv {

namespace {

float RoadU(float x) { return (x + 530.0f) / 670.0f; }

RoadSpan ViewSpan(const D3DXVECTOR3& eye, const D3DXVECTOR3& at) {
  D3DXMATRIX view;
  BuildLookAtMatrix(&view, eye, at, D3DXVECTOR3(0.0f, 1.0f, 0.0f));
  D3DXPLANE planes[6];
  FrustumPlanesFromMatrices(view, SceneProjection(), planes);
  return VisibleRoadSpan(planes);
}

TEST(RoadShadowSpan, TheViewSeesTheRoadWhereItsPlanesCutIt) {
  // Straight down from 100 above x = -300: 54 degrees across, so x within 100 tan 27 of it.
  const RoadSpan below = ViewSpan({-300.0f, 134.0f, -153.5f}, {-300.0f, 34.0f, -153.4f});
  const float reach = 100.0f * std::tan(27.0f * 3.14159265f / 180.0f);
  EXPECT_NEAR(below.low, RoadU(-300.0f - reach), 1e-3f);
  EXPECT_NEAR(below.high, RoadU(-300.0f + reach), 1e-3f);
  // From high above, all of it; looking away from it, none.
  const RoadSpan all = ViewSpan({-195.0f, 3000.0f, -153.5f}, {-195.0f, 34.0f, -153.4f});
  EXPECT_EQ(all.low, 0.0f);
  EXPECT_EQ(all.high, 1.0f);
  EXPECT_TRUE(ViewSpan({-300.0f, 134.0f, -153.5f}, {-300.0f, 234.0f, -153.4f}).Empty());
  EXPECT_TRUE(ViewSpan({-300.0f, 50.0f, -300.0f}, {-300.0f, 50.0f, -600.0f}).Empty());
}

// A texel reaches the road a texel either side of its centre, and the filter wraps at the ends.
TEST(RoadShadowSpan, ShadowsReachTheSeenRoadThroughTheFilter) {
  const float t = kShadowMaskTexel;
  const struct {
    RoadSpan written, visible;
    bool reaches;
  } cases[] = {
      {{0.50f, 0.60f}, {0.55f, 0.56f}, true},
      {{0.50f, 0.60f}, {0.60f + t, 0.70f}, true},
      {{0.50f, 0.60f}, {0.40f, 0.50f - t}, true},
      {{0.50f, 0.60f}, {0.60f + 3 * t, 0.70f}, false},
      {{0.50f, 0.60f}, {0.20f, 0.50f - 3 * t}, false},
      {{0.0f, 0.5f * t}, {1.0f - 0.5f * t, 1.0f}, true},  // a troop at the gate darkens the far end
      {{1.0f - 0.5f * t, 1.0f}, {0.0f, 0.5f * t}, true},  // and the other way round
      {{0.30f, 0.31f}, {1.0f - 0.5f * t, 1.0f}, false},
      {{}, {0.0f, 1.0f}, false},
      {{0.30f, 0.31f}, {}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ShadowReaches(c.written, c.visible), c.reaches)
        << c.written.low << ".." << c.written.high << " against " << c.visible.low << ".." << c.visible.high;
}

// The shadow camera looks down from 600 above the road (601 as its projection counts): a point
// 300 above the road falls about twice as far from the camera's foot (x = -195) as its own foot. Skinned objects are
// placed by the box of their pose; what lies off the mask is left out.
TEST(RoadShadowSpan, SilhouettesFallWhereTheShadowCameraSeesThem) {
  D3DXMATRIX shadow;
  const D3DXMATRIX view = ShadowCameraView(), projection = ShadowCameraProjection();
  D3DXMatrixMultiply(&shadow, &view, &projection);
  EmdMesh model;
  model.objects.resize(1);
  EmdObject& object = model.objects[0];
  object.vertexCount = 1;  // the positions themselves are given up after upload: only the box is read
  object.boxMin = D3DXVECTOR3(-10.0f, 0.0f, -5.0f);
  object.boxMax = D3DXVECTOR3(10.0f, 300.0f, 5.0f);
  model.SetPosition(-195.0f + 15.0f, 34.0f, -153.5f);

  RoadSpan span;
  IncludeSilhouette(span, model, shadow);
  EXPECT_NEAR(span.low, RoadU(-195.0f + 5.0f), 5e-4f);           // the near side's foot
  EXPECT_NEAR(span.high, RoadU(-195.0f + 2.0f * 25.0f), 5e-4f);  // the far side's top

  object.posed = true;
  object.poseMin = D3DXVECTOR3(-10.0f, 0.0f, -5.0f);
  object.poseMax = D3DXVECTOR3(40.0f, 0.0f, 5.0f);
  span = RoadSpan{};
  IncludeSilhouette(span, model, shadow);
  EXPECT_NEAR(span.low, RoadU(-195.0f + 5.0f), 5e-4f);
  EXPECT_NEAR(span.high, RoadU(-195.0f + 55.0f), 5e-4f);

  model.SetPosition(200.0f, 34.0f, -153.5f);  // past the road's far end
  span = RoadSpan{};
  IncludeSilhouette(span, model, shadow);
  EXPECT_TRUE(span.Empty());
  model.SetPosition(130.0f, 34.0f, -153.5f);  // across it: cut to the mask
  IncludeSilhouette(span, model, shadow);
  EXPECT_NEAR(span.low, RoadU(120.0f), 1e-3f);
  EXPECT_EQ(span.high, 1.0f);
}

}  // namespace

}  // namespace skv
