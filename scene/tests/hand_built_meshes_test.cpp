#include "scene/hand_built_meshes.h"

#include <gtest/gtest.h>

namespace skv {

namespace {

TEST(HandBuiltMeshes, SkyBoxFacesAndBorders) {
  SceneVertex v[kSkyBoxVertices];
  BuildSkyBoxVertices(v);
  const float normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {0, -1, 0}};
  // The coordinate each face lies on.
  const float plane[6] = {1000, -1000, -1000, 1000, 750, -750};
  for (int i = 0; i < kSkyBoxVertices; ++i) {
    const int face = i / 6;
    EXPECT_EQ(v[i].nx, normals[face][0]);
    EXPECT_EQ(v[i].ny, normals[face][1]);
    EXPECT_EQ(v[i].nz, normals[face][2]);
    const float onPlane = face < 2 ? v[i].z : face < 4 ? v[i].x : v[i].y;
    EXPECT_EQ(onPlane, plane[face]) << i;
    EXPECT_EQ(v[i].diffuse, 0xFFFFFFFFu);
    for (float c : {v[i].u, v[i].v}) EXPECT_TRUE(c == 0.0025f || c == 0.9975f) << i;
  }
  // Spot checks against the table.
  EXPECT_EQ(v[8].x, 1000.0f);
  EXPECT_EQ(v[8].u, 0.9975f);
  EXPECT_EQ(v[8].v, 0.0025f);
  EXPECT_EQ(v[35].x, -1000.0f);
  EXPECT_EQ(v[35].z, 1000.0f);
}

TEST(HandBuiltMeshes, LightShaftsFadeStripByStrip) {
  SceneVertex v[kLightShaftVertices];
  BuildLightShaftVertices(v);
  struct Case {
    int strip;
    float x;
    DWORD alpha;
  };
  const Case cases[] = {{0, -575, 244}, {1, -572, 234}, {12, -539, 122}, {23, -506, 10}, {24, -503, 0}};
  for (const Case& c : cases) {
    for (int j = 0; j < 6; ++j) {
      const SceneVertex& s = v[c.strip * 6 + j];
      EXPECT_EQ(s.x, c.x);
      EXPECT_EQ(s.diffuse >> 24, c.alpha) << c.strip;
      EXPECT_EQ(s.diffuse & 0xFFFFFF, 0xFFFFFFu);
      EXPECT_EQ(s.u, 0.0f);
      EXPECT_EQ(s.v, 1.0f);
      EXPECT_EQ(s.nz, 1.0f);
    }
  }
  EXPECT_EQ(v[0].y, 351.0f);
  EXPECT_EQ(v[1].z, -66.0f);
  EXPECT_EQ(v[2].y, 26.0f);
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
  }
}

}  // namespace

}  // namespace skv
