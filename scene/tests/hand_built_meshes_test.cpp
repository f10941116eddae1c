#include "scene/hand_built_meshes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace skv {

namespace {

// Five faces of the box around the eye, the sides cut at the lowest elevation the sky shows at:
// each face keeps its plane and lays its texture as the whole face did, v running from the top
// border (0.0025) at y = 750 to the bottom border (0.9975) at y = -750.
TEST(HandBuiltMeshes, SkyBoxFacesCutBelowTheSkyline) {
  SceneVertex v[kSkyBoxVertices];
  BuildSkyBoxVertices(v);
  const float normals[kSkyBoxFaces][3] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, -1, 0}};
  // The coordinate each face lies on.
  const float plane[kSkyBoxFaces] = {1000, -1000, -1000, 1000, 750};
  const float cutY = 1000.0f * std::tan(kSkyLowestElevation * 3.14159265f / 180.0f);
  int cutCorners = 0;
  for (int i = 0; i < kSkyBoxVertices; ++i) {
    const int face = i / 6;
    EXPECT_EQ(v[i].nx, normals[face][0]);
    EXPECT_EQ(v[i].ny, normals[face][1]);
    EXPECT_EQ(v[i].nz, normals[face][2]);
    const float onPlane = face < 2 ? v[i].z : face < 4 ? v[i].x : v[i].y;
    EXPECT_EQ(onPlane, plane[face]) << i;
    EXPECT_EQ(v[i].diffuse, 0xFFFFFFFFu);
    EXPECT_TRUE(v[i].u == 0.0025f || v[i].u == 0.9975f) << i;
    if (face < 4) {
      EXPECT_TRUE(v[i].y == 750.0f || std::fabs(v[i].y - cutY) < 1e-3f) << i;
      cutCorners += v[i].y != 750.0f ? 1 : 0;
      EXPECT_NEAR(v[i].v, 0.0025f + 0.995f * (750.0f - v[i].y) / 1500.0f, 1e-6f) << i;
    } else {
      EXPECT_TRUE(v[i].v == 0.0025f || v[i].v == 0.9975f) << i;
    }
  }
  EXPECT_EQ(cutCorners, 12);  // three of each side's six
  // Spot checks against the whole box's table.
  EXPECT_EQ(v[8].x, 1000.0f);
  EXPECT_EQ(v[8].u, 0.9975f);
  EXPECT_EQ(v[8].v, 0.0025f);
  EXPECT_EQ(v[29].x, -1000.0f);
  EXPECT_EQ(v[29].z, -1000.0f);
}

TEST(HandBuiltMeshes, LightShaftPlanesOfTheDesignedStack) {
  const struct {
    int plane;
    float alpha;
  } cases[] = {{0, 244}, {1, 234}, {12, 122}, {23, 10}, {24, 0}};
  for (const auto& c : cases) EXPECT_EQ(LightShaftPlaneAlpha(c.plane), c.alpha) << c.plane;
}

// Looking through the gateway, a pixel sees the layers from the front back to where its line
// leaves the glow. Wherever that is, what shows of the background is what the designed planes
// would let through, to within a step of the 8-bit alpha per layer.
TEST(HandBuiltMeshes, LightShaftLayersLetThroughWhatTheirPlanesWould) {
  SceneVertex v[kLightShaftVertices];
  BuildLightShaftVertices(v);
  float layersThrough = 1.0f, planesThrough = 1.0f;
  for (int i = kLightShaftStrips - 1; i >= 0; --i) {
    for (int plane = kLightShaftRuns[i + 1] - 1; plane >= kLightShaftRuns[i]; --plane)
      planesThrough *= 1.0f - LightShaftPlaneAlpha(plane) / 255.0f;
    layersThrough *= 1.0f - static_cast<float>(v[i * 6].diffuse >> 24) / 255.0f;
    EXPECT_NEAR(layersThrough, planesThrough, 1.0f / 255.0f) << "through the front layers down to " << i;
    // Each layer lies among its planes, the layers back to front, all inside the passage.
    const float firstX = -575.0f + 3.0f * static_cast<float>(kLightShaftRuns[i]);
    const float lastX = -575.0f + 3.0f * static_cast<float>(kLightShaftRuns[i + 1] - 1);
    for (int j = 0; j < 6; ++j) {
      const SceneVertex& s = v[i * 6 + j];
      EXPECT_GE(s.x, firstX) << i;
      EXPECT_LE(s.x, lastX) << i;
      EXPECT_EQ(s.diffuse, v[i * 6].diffuse);
      EXPECT_EQ(s.diffuse & 0xFFFFFF, 0xFFFFFFu);
      EXPECT_EQ(s.u, 0.0f);
      EXPECT_EQ(s.v, 1.0f);
      EXPECT_EQ(s.nz, 1.0f);
      EXPECT_TRUE(s.y == 26.0f || s.y == 351.0f);
      EXPECT_TRUE(s.z == -234.0f || s.z == -66.0f);
    }
    if (i > 0) {
      EXPECT_LT(v[(i - 1) * 6].x, v[i * 6].x);
    }
  }
  // The back of the stack is opaque, as the designed dozen at its back are.
  EXPECT_EQ(v[0].diffuse >> 24, 255u);
  EXPECT_EQ(kLightShaftRuns[0], 0);
  EXPECT_EQ(LightShaftPlaneAlpha(kLightShaftRuns[kLightShaftStrips]), 0.0f);  // only the clear plane left out
}

TEST(HandBuiltMeshes, RoadQuadsFadeOutPastTheBridgeEnd) {
  for (DWORD faded : {kMaskEdgeFaded, kRoadShadowFaded}) {
    SceneVertex v[kRoadQuadVertices];
    BuildRoadQuadVertices(v, faded);
    for (int i = 0; i < kRoadQuadVertices; ++i) {
      EXPECT_EQ(v[i].y, 34.0f);
      EXPECT_EQ(v[i].ny, 1.0f);
      EXPECT_EQ(v[i].diffuse, v[i].x == 140.0f ? faded : 0xFFFFFFFFu) << i;
      EXPECT_TRUE(v[i].z == -107.0f || v[i].z == -200.0f);
      // u runs with x over the whole rectangle.
      EXPECT_NEAR(v[i].u, (v[i].x + 530.0f) / 670.0f, 1e-6f);
      EXPECT_EQ(v[i].v, v[i].z == -200.0f ? 1.0f : 0.0f);
    }
    // The fading triangles, which the mask edge draws alone, cover x 0..140; the rest x -530..0.
    for (int i = 0; i < kRoadQuadVertices; ++i) {
      const bool fadingPart =
          i >= kRoadQuadFadeFirstVertex && i < kRoadQuadFadeFirstVertex + 3 * kRoadQuadFadeTriangles;
      if (fadingPart) {
        EXPECT_GE(v[i].x, 0.0f) << i;
      } else {
        EXPECT_LE(v[i].x, 0.0f) << i;
      }
    }
  }
}

}  // namespace

}  // namespace skv
