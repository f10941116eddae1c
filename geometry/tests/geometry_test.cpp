/*
 * Checks the geometry helpers against values that can be worked out by hand. Matrices are judged
 * mostly by what they do to chosen points, which Apply carries through them. The culling tests
 * share one fixed view volume from Frustum: each case turns its two extreme points into eight
 * corners with Box and compares the answer with the expected one. Exact comparison is used where
 * the arithmetic has no rounding to forgive, and a tolerance for the look-at results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "geometry/geometry.h"

namespace skv {

namespace {

D3DXVECTOR3 V(float x, float y, float z) { return D3DXVECTOR3(x, y, z); }

// Treats p as having w = 1 and skips the fourth column, which suits view matrices; a projection
// would also need the divide by w.
D3DXVECTOR3 Apply(const D3DXMATRIX& m, const D3DXVECTOR3& p) {
  return V(p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41, p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42,
           p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43);
}

bool IsIdentity(const D3DXMATRIX& m) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (m.m[i][j] != (i == j ? 1.0f : 0.0f)) return false;
  return true;
}

TEST(Geometry, VertexBuildersFillTheMemoryOrder) {
  const SceneVertex s = MakeSceneVertex(V(1, 2, 3), V(0, 1, 0), 0.25f, 0.75f, 0xFF102030u);
  EXPECT_EQ(s.x, 1.0f);
  EXPECT_EQ(s.ny, 1.0f);
  EXPECT_EQ(s.diffuse, 0xFF102030u);
  EXPECT_EQ(s.u, 0.25f);
  EXPECT_EQ(s.v, 0.75f);
  const ScreenVertex q = MakeScreenVertex(10, 20, 0.5f, 1.0f, 0.1f, 0.2f, 0x80FFFFFFu);
  EXPECT_EQ(q.rhw, 1.0f);
  EXPECT_EQ(q.diffuse, 0x80FFFFFFu);
  EXPECT_EQ(q.v, 0.2f);
  // Four floats precede the colour here and six in the scene vertex, giving 16 and 24, although
  // both builders take the colour as their last argument.
  EXPECT_EQ(offsetof(ScreenVertex, diffuse), 16u);
  EXPECT_EQ(offsetof(SceneVertex, diffuse), 24u);
}

TEST(Geometry, BezierEndsAreExact) {
  const D3DXVECTOR3 seg[4] = {V(1.1f, 2.2f, 3.3f), V(7, 8, 9), V(-4, 5, -6), V(0.3f, -0.7f, 11.9f)};
  const D3DXVECTOR3 at1 = BezierPoint(1.0f, seg);
  const D3DXVECTOR3 at0 = BezierPoint(0.0f, seg);
  // Exact equality holds because at either end one weight is exactly 1 and the other three are
  // exactly 0.
  EXPECT_TRUE(at1 == seg[0]);
  EXPECT_TRUE(at0 == seg[3]);
  const D3DXVECTOR3 mid = BezierPoint(0.5f, seg);
  // The weights at 0.5 are 1, 3, 3 and 1 eighths: (1.1 + 21 - 12 + 0.3) / 8 = 1.3.
  EXPECT_FLOAT_EQ(mid.x, (1.1f + 3 * 7 + 3 * -4 + 0.3f) / 8.0f);
}

TEST(Geometry, SignOf) {
  EXPECT_EQ(SignOf(3.0f), 1.0f);
  EXPECT_EQ(SignOf(0.0f), 0.0f);
  EXPECT_EQ(SignOf(-0.5f), -1.0f);
}

TEST(Geometry, MulMatrix4MayWriteIntoAnOperand) {
  D3DXMATRIX a, b;
  for (int i = 0; i < 16; ++i) {
    a.m[i / 4][i % 4] = static_cast<float>(i + 1);
    b.m[i / 4][i % 4] = static_cast<float>((i * 7) % 5) - 2.0f;
  }
  D3DXMATRIX separate;
  MulMatrix4(&separate, &a, &b);
  // The first column of b is -2, 1, -1, 2, so the sum is -2 + 2 - 3 + 8 = 5. Small whole numbers
  // keep every product exact, which allows == here.
  EXPECT_EQ(separate._11, 1 * b._11 + 2 * b._21 + 3 * b._31 + 4 * b._41);
  // The operand is also the destination in these two calls, once on each side; a product written
  // straight into it would spoil elements still to be read.
  D3DXMATRIX intoA = a;
  MulMatrix4(&intoA, &intoA, &b);
  D3DXMATRIX intoB = b;
  MulMatrix4(&intoB, &a, &intoB);
  EXPECT_EQ(std::memcmp(&intoA, &separate, sizeof separate), 0);
  EXPECT_EQ(std::memcmp(&intoB, &separate, sizeof separate), 0);
}

TEST(Geometry, VectorHelpers) {
  EXPECT_EQ(VecLengthSq(V(1, 2, 2)), 9.0f);
  EXPECT_EQ(VecLength(V(1, 2, 2)), 3.0f);
  EXPECT_EQ(VecDot(V(1, 2, 3), V(4, 5, 6)), 32.0f);
  EXPECT_TRUE(VecCross(V(1, 0, 0), V(0, 1, 0)) == V(0, 0, 1));
  EXPECT_TRUE(VecSub(V(5, 5, 5), V(1, 2, 3)) == V(4, 3, 2));
}

TEST(Geometry, LookAtPutsTheTargetOnThePositiveZAxis) {
  D3DXMATRIX view;
  ASSERT_EQ(BuildLookAtMatrix(&view, V(10, 5, 0), V(10, 5, 20), V(0, 1, 0)), S_OK);
  const D3DXVECTOR3 at = Apply(view, V(10, 5, 20));
  EXPECT_NEAR(at.x, 0.0f, 1e-5);
  EXPECT_NEAR(at.y, 0.0f, 1e-5);
  EXPECT_NEAR(at.z, 20.0f, 1e-5);
  // One unit above the eye must come out one unit up, which fixes the direction of the y axis; the
  // target alone would not show a roll about the view direction.
  const D3DXVECTOR3 above = Apply(view, V(10, 6, 0));
  EXPECT_NEAR(above.y, 1.0f, 1e-5);
  const D3DXVECTOR3 right = Apply(view, V(11, 5, 0));  // left-handed: +x stays right looking down +z
  EXPECT_NEAR(right.x, 1.0f, 1e-5);
}

TEST(Geometry, LookAtWithEyeOnTargetFailsWithIdentity) {
  D3DXMATRIX view;
  // Spoils the matrix first, so the identity found afterwards must have been written by the
  // failing call.
  view._11 = 42.0f;
  EXPECT_EQ(BuildLookAtMatrix(&view, V(1, 2, 3), V(1, 2, 3), V(0, 1, 0)), E_INVALIDARG);
  EXPECT_TRUE(IsIdentity(view));
}

TEST(Geometry, LookAtFallsBackToYThenZUp) {
  D3DXMATRIX view;
  // Up parallel to the view direction: (0, 1, 0) is used.
  ASSERT_EQ(BuildLookAtMatrix(&view, V(0, 0, 0), V(5, 0, 0), V(1, 0, 0)), S_OK);
  EXPECT_NEAR(Apply(view, V(0, 1, 0)).y, 1.0f, 1e-5);
  // Looking straight down with up (0, 1, 0): (0, 0, 1) is used.
  ASSERT_EQ(BuildLookAtMatrix(&view, V(0, 10, 0), V(0, 0, 0), V(0, 1, 0)), S_OK);
  // Here the given up and the first fallback are the same vector and both vanish, so world +z
  // becomes up: a point one unit along z from the eye lands at y = 1.
  EXPECT_NEAR(Apply(view, V(0, 10, 1)).y, 1.0f, 1e-5);
}

// A view looking down +z from the origin and a simple perspective projection (near 1, far 100).
void Frustum(D3DXPLANE* planes) {
  D3DXMATRIX view, projection;
  // With an identity view the product is the projection itself, so the planes can be read from its
  // columns.
  D3DXMatrixIdentity(&view);
  std::memset(&projection, 0, sizeof projection);
  const float zf = 100.0f, zn = 1.0f;
  projection._11 = 1.0f;
  projection._22 = 1.0f;
  // _33 is 100/99 and _43 is -100/99: z = 1 gives depth 0, and z = 100 gives 100, equal to its w.
  // With _11 and _22 at 1, the sides lie where x or y equals plus or minus z.
  projection._33 = zf / (zf - zn);
  projection._34 = 1.0f;
  projection._43 = -zn * zf / (zf - zn);
  FrustumPlanesFromMatrices(view, projection, planes);
}

void Box(D3DXVECTOR3* corners, D3DXVECTOR3 mn, D3DXVECTOR3 mx) {
  // Bits 0, 1 and 2 of i pick the larger x, y and z, so each corner appears once; i = 5 is largest
  // x, smallest y, largest z.
  for (int i = 0; i < 8; ++i) corners[i] = V((i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z);
}

TEST(Geometry, FrustumPlanesAreColumnSumsOfViewProjection) {
  D3DXPLANE planes[6];
  Frustum(planes);
  // c4 = (0, 0, 1, 0); c1 = (1, 0, 0, 0): plane 0 = c4 - c1, plane 1 = c4 + c1.
  EXPECT_EQ(planes[0].a, -1.0f);
  EXPECT_EQ(planes[0].c, 1.0f);
  EXPECT_EQ(planes[1].a, 1.0f);
  EXPECT_EQ(planes[2].b, 1.0f);
  EXPECT_EQ(planes[3].b, -1.0f);
  // Far plane (c4 - c3) and the near side (c4 + c3).
  EXPECT_GT(planes[4].d, 0.0f);
  // c3 is (0, 0, 100/99, -100/99) and c4 has no fourth part, so d is +100/99 for c4 - c3 and
  // -100/99 for c4 + c3.
  EXPECT_LT(planes[5].d, 0.0f);
}

// The name becomes part of the test's own name, so it must be unique and hold only letters, digits
// and underscores.
struct BoxCase {
  const char* name;
  D3DXVECTOR3 mn, mx;
  bool inside;
};

class BoxCulling : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxCulling, KeepsOnlyBoxesWithACornerInsideEveryPlane) {
  D3DXPLANE planes[6];
  Frustum(planes);
  D3DXVECTOR3 corners[8];
  Box(corners, GetParam().mn, GetParam().mx);
  EXPECT_EQ(BoxInFrustum(corners, planes), GetParam().inside);
}

// For the left plane, x + z must reach 0. The straddling box manages it with -5 + 10 = 5, while
// the box left of the view gets no further than -40 + 12 = -28. Beyond the far plane, z = 200
// gives (100 - 200) / 99, which is negative, and larger z only lowers it.
INSTANTIATE_TEST_SUITE_P(Cases, BoxCulling,
                         ::testing::Values(BoxCase{"inside", V(-1, -1, 10), V(1, 1, 12), true},
                                           BoxCase{"straddles_left_plane", V(-30, -1, 10), V(-5, 1, 12), true},
                                           BoxCase{"behind_the_near_side", V(-1, -1, -20), V(1, 1, -10), false},
                                           BoxCase{"beyond_far", V(-1, -1, 200), V(1, 1, 210), false},
                                           BoxCase{"left_of_view", V(-50, -1, 10), V(-40, 1, 12), false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace skv
