/*
 * Checks how an EmdModel turns Euler angles, a rotation matrix, a target height and a position
 * into its rotation, normalize and world matrices. The tests get their model from Box, which
 * writes a box to bytes and parses it back, so the bounds come through ParseEmd before a placement
 * setter runs. Points are row vectors: they multiply a matrix from the left, and translation sits
 * in the fourth row.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "model/logic/emd_model.h"
#include "model/logic/tests/model_fixtures.h"
#include "geometry/geometry.h"

namespace skv {

namespace {

EmdModel Box(Float3 mn, Float3 mx) {
  EmdModel mesh;
  const std::vector<std::uint8_t> bytes = EmdBytes(BoxModel(mn, mx));
  // A function that returns a value can't use ASSERT_EQ, so a failed parse is reported here and
  // the caller carries on with the mesh as it is.
  EXPECT_EQ(ParseEmd(bytes.data(), bytes.size(), mesh), S_OK);
  return mesh;
}

// Takes w as 1 and leaves out the fourth column, so it suits affine matrices but not projections.
D3DXVECTOR3 Apply(const D3DXMATRIX& m, float x, float y, float z) {
  return D3DXVECTOR3(x * m._11 + y * m._21 + z * m._31 + m._41, x * m._12 + y * m._22 + z * m._32 + m._42,
                     x * m._13 + y * m._23 + z * m._33 + m._43);
}

TEST(Placement, OrderZeroNinetyAboutX) {
  EmdModel mesh = Box({-1, -1, -1}, {1, 1, 1});
  mesh.SetEulerDegrees(90, 0, 0);
  EXPECT_NEAR(mesh.rotation._21, 0.0f, 1e-6);
  EXPECT_NEAR(mesh.rotation._22, 0.0f, 1e-6);
  EXPECT_NEAR(mesh.rotation._23, -1.0f, 1e-6);
  EXPECT_NEAR(mesh.rotation._32, 1.0f, 1e-6);
  EXPECT_NEAR(mesh.rotation._33, 0.0f, 1e-6);
  // The y axis picks out row 2, (0, 0, -1), so +90 degrees about x turns +y to -z, the opposite
  // sense to D3DXMatrixRotationX.
  const D3DXVECTOR3 v = Apply(mesh.rotation, 0, 1, 0);
  EXPECT_NEAR(v.z, -1.0f, 1e-6);
  EXPECT_EQ(mesh.angles.x, 90.0f);
}

// Each order is the product of the single-axis rotations in its sequence.
class RotationOrder : public ::testing::TestWithParam<int> {};

TEST_P(RotationOrder, MultipliesTheAxesInOrder) {
  const int order = GetParam();
  const char* sequences[6] = {"xyz", "xzy", "yxz", "yzx", "zxy", "zyx"};
  const float angles[3] = {30.0f, 50.0f, 70.0f};
  // With two angles at zero just one factor differs from identity, so using order 0 here doesn't
  // favour any sequence.
  auto single = [&](char axis) {
    EmdModel m = Box({-1, -1, -1}, {1, 1, 1});
    m.rotationOrder = 0;
    m.SetEulerDegrees(axis == 'x' ? angles[0] : 0, axis == 'y' ? angles[1] : 0, axis == 'z' ? angles[2] : 0);
    return m.rotation;
  };
  D3DXMATRIX expected;
  D3DXMatrixIdentity(&expected);
  // Factors are appended on the right, so the first letter acts on a point first: order 1, "xzy",
  // gives X * Z * Y.
  for (const char* c = sequences[order]; *c; ++c) {
    const D3DXMATRIX r = single(*c);
    MulMatrix4(&expected, &expected, &r);
  }
  EmdModel mesh = Box({-1, -1, -1}, {1, 1, 1});
  mesh.rotationOrder = static_cast<std::uint8_t>(order);
  mesh.SetEulerDegrees(angles[0], angles[1], angles[2]);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(mesh.rotation.m[i][j], expected.m[i][j], 1e-5) << i << j;
}

INSTANTIATE_TEST_SUITE_P(All, RotationOrder, ::testing::Range(0, 6));

TEST(Placement, UnknownOrderKeepsTheRotation) {
  EmdModel mesh = Box({-1, -1, -1}, {1, 1, 1});
  mesh.SetEulerDegrees(0, 90, 0);
  const D3DXMATRIX before = mesh.rotation;
  // Orders 0 to 5 are the six sequences above; 6 is the first value outside them, and the 90
  // degree turn about y must survive.
  mesh.rotationOrder = 6;
  mesh.SetEulerDegrees(10, 20, 30);
  EXPECT_TRUE(mesh.rotation == before);
}

TEST(Placement, RotationMatrixDropsItsTranslation) {
  EmdModel mesh = Box({-1, -1, -1}, {1, 1, 1});
  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  m._41 = 5;
  m._42 = 6;
  m._43 = 7;
  mesh.SetRotationMatrix(m);
  EXPECT_EQ(mesh.rotation._41, 0.0f);
  EXPECT_EQ(mesh.rotation._42, 0.0f);
  EXPECT_EQ(mesh.rotation._43, 0.0f);
  EXPECT_EQ(mesh.rotation._44, 1.0f);
}

TEST(Placement, ScaleToHeightDoublesATwelveFifteenBox) {
  EmdModel mesh = Box({-1, 0, -2}, {1, 12.15f, 2});
  // 24.3 / 12.15 = 2 scales all axes, so the half extents (1, 6.075, 2) become (2, 12.15, 4).
  EXPECT_FLOAT_EQ(mesh.ScaleToHeight(24.3f), 2.0f);
  EXPECT_FLOAT_EQ(mesh.scale.x, 2.0f);
  EXPECT_FLOAT_EQ(mesh.scale.z, 2.0f);
  EXPECT_FLOAT_EQ(mesh.halfExtentMax.x, 2.0f);
  EXPECT_FLOAT_EQ(mesh.halfExtentMax.y, 12.15f);
  EXPECT_FLOAT_EQ(mesh.halfExtentMax.z, 4.0f);
  EXPECT_FLOAT_EQ(mesh.normalize._22, 2.0f);
  EXPECT_FLOAT_EQ(mesh.normalize._42, -12.15f);  // -(centre y) * scale
}

TEST(Placement, ScaleToHeightOnAFlatModelKeepsTheScale) {
  // Lowest and highest y are both 3, so the height to divide by is zero.
  EmdModel mesh = Box({-1, 3, -2}, {1, 3, 2});
  mesh.ScaleToHeight(10.0f);
  EXPECT_EQ(mesh.scale.x, 1.0f);
  EXPECT_EQ(mesh.scale.y, 1.0f);
  EXPECT_TRUE(std::isfinite(mesh.normalize._42));
}

TEST(Placement, BoxCentreLandsOnThePosition) {
  EmdModel mesh = Box({2, 0, -2}, {4, 10, 2});
  mesh.ScaleToHeight(20.0f);
  mesh.SetEulerDegrees(0, 90, 0);
  mesh.SetPosition(100, 50, -30);
  const D3DXVECTOR3 centre = Apply(mesh.world, 3, 5, 0);
  EXPECT_NEAR(centre.x, 100.0f, 1e-4);
  EXPECT_NEAR(centre.y, 50.0f, 1e-4);
  EXPECT_NEAR(centre.z, -30.0f, 1e-4);
  // The box is 10 high and scaled by 2, so its top, 5 above the centre, lands 10 above y = 50.
  const D3DXVECTOR3 top = Apply(mesh.world, 3, 10, 0);
  EXPECT_NEAR(top.y, 60.0f, 1e-4);
}

}  // namespace

}  // namespace skv
