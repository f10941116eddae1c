// The D3DX math layer against its published definitions (row vectors, translation in row 4).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/d3dx8.h"

namespace {

// The default absolute tolerance. Tests that chain several float operations on larger values pass
// 1e-4 instead.
constexpr float kEps = 1e-5f;

// Compares element by element, so that a failure names the row and column that differ.
void ExpectNear(const D3DXMATRIX& a, const D3DXMATRIX& b, float eps = kEps) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a(r, c), b(r, c), eps) << "element " << r << "," << c;
}

void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float eps = kEps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// The D3DX call returns its output pointer; dereferencing it in the return copies the matrix
// before the local goes away.
D3DXMATRIX Identity() {
  D3DXMATRIX m;
  return *D3DXMatrixIdentity(&m);
}

// A rotation, a non-uniform scale and a translation: a typical world matrix.
D3DXMATRIX SampleMatrix() {
  D3DXMATRIX s, r, t;
  D3DXMatrixScaling(&s, 2.0f, 0.5f, 3.0f);
  D3DXMatrixRotationYawPitchRoll(&r, 0.3f, -0.7f, 1.1f);
  D3DXMatrixTranslation(&t, 10.0f, -4.0f, 7.5f);
  // With row vectors the leftmost matrix acts first: scale, then rotate, then translate. The
  // determinant is that of the scale, 2 * 0.5 * 3 = 3.
  return s * r * t;
}

TEST(D3dxMatrix, TranslationSitsInTheFourthRowAndMovesPoints) {
  D3DXMATRIX t;
  D3DXMatrixTranslation(&t, 1.0f, 2.0f, 3.0f);
  // Exact comparison is fine here, because the offsets are stored as given and not computed.
  EXPECT_EQ(t._41, 1.0f);
  EXPECT_EQ(t._42, 2.0f);
  EXPECT_EQ(t._43, 3.0f);
  D3DXVECTOR3 p(1.0f, 1.0f, 1.0f), out;
  // The transform returns its output pointer, so the call can be compared in place. This pattern
  // is used throughout the file.
  ExpectNear(*D3DXVec3TransformCoord(&out, &p, &t), D3DXVECTOR3(2.0f, 3.0f, 4.0f));
  // Directions ignore translation.
  ExpectNear(*D3DXVec3TransformNormal(&out, &p, &t), p);
}

TEST(D3dxMatrix, MultiplyAppliesTheFirstMatrixFirst) {
  D3DXMATRIX rotate, translate, both;
  D3DXMatrixRotationZ(&rotate, D3DX_PI / 2);
  D3DXMatrixTranslation(&translate, 5.0f, 0.0f, 0.0f);
  // In the other order the point would move to (6, 0, 0) first and then turn to (0, 6, 0), so the
  // expected (5, 1, 0) tells the two orders apart.
  D3DXMatrixMultiply(&both, &rotate, &translate);
  const D3DXVECTOR3 x(1.0f, 0.0f, 0.0f);
  D3DXVECTOR3 out;
  // Rotating +x by 90 degrees about z gives +y (left-handed, row vectors), then the move.
  ExpectNear(*D3DXVec3TransformCoord(&out, &x, &both), D3DXVECTOR3(5.0f, 1.0f, 0.0f));
  // Aliasing the output with an input gives the same result.
  D3DXMATRIX aliased = rotate;
  // The output is also the left operand. A multiply that wrote elements straight into it would
  // read back changed values for the rest of the row.
  D3DXMatrixMultiply(&aliased, &aliased, &translate);
  ExpectNear(aliased, both);
}

TEST(D3dxMatrix, ElementaryRotationsFollowTheLeftHandedRowVectorForm) {
  // Pairs a rotation function with a direction and where a quarter turn must take it.
  struct Case {
    D3DXMATRIX* (*rotate)(D3DXMATRIX*, FLOAT);
    D3DXVECTOR3 in, out;
  };
  // Each rotation is tried on the axis it carries onto the next one: y to z about x, z to x about
  // y, x to y about z. A flipped sign would give the negative axis.
  const Case cases[] = {
      {D3DXMatrixRotationX, {0, 1, 0}, {0, 0, 1}},
      {D3DXMatrixRotationY, {0, 0, 1}, {1, 0, 0}},
      {D3DXMatrixRotationZ, {1, 0, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    D3DXMATRIX m;
    D3DXVECTOR3 out;
    c.rotate(&m, D3DX_PI / 2);
    ExpectNear(*D3DXVec3TransformNormal(&out, &c.in, &m), c.out);
  }
}

TEST(D3dxMatrix, RotationAxisMatchesTheElementaryRotations) {
  const D3DXVECTOR3 axisY(0.0f, 3.0f, 0.0f);  // not unit length: the call normalizes it
  D3DXMATRIX a, b;
  D3DXMatrixRotationAxis(&a, &axisY, 0.8f);
  D3DXMatrixRotationY(&b, 0.8f);
  ExpectNear(a, b);
}

TEST(D3dxMatrix, YawPitchRollIsRollThenPitchThenYaw) {
  D3DXMATRIX ypr, rz, rx, ry;
  D3DXMatrixRotationYawPitchRoll(&ypr, 0.4f, -0.2f, 1.3f);
  D3DXMatrixRotationZ(&rz, 1.3f);
  D3DXMatrixRotationX(&rx, -0.2f);
  D3DXMatrixRotationY(&ry, 0.4f);
  // The arguments come as yaw, pitch, roll, but the roll about z is applied first, so the product
  // reads in the opposite order to the call.
  ExpectNear(ypr, rz * rx * ry);
}

TEST(D3dxMatrix, InverseUndoesTheMatrixAndReportsTheDeterminant) {
  const D3DXMATRIX m = SampleMatrix();
  D3DXMATRIX inv;
  FLOAT det = 0.0f;
  // A null return means the matrix has no inverse, so nothing below would be meaningful without
  // this assertion.
  ASSERT_NE(D3DXMatrixInverse(&inv, &det, &m), nullptr);
  EXPECT_NEAR(det, 2.0f * 0.5f * 3.0f, 1e-4f);  // rotations and translations keep volume
  // The translation elements reach 10, so rounding errors are larger than in the pure rotation
  // tests and the tolerance is looser.
  ExpectNear(m * inv, Identity(), 1e-4f);
  EXPECT_NEAR(D3DXMatrixDeterminant(&m), det, 1e-4f);
}

TEST(D3dxMatrix, InverseOfASingularMatrixFailsAndLeavesTheOutputAlone) {
  D3DXMATRIX flat;
  // A zero scale on y flattens space onto a plane, which makes the determinant exactly 0.
  D3DXMatrixScaling(&flat, 1.0f, 0.0f, 1.0f);
  // The output starts as the identity and the determinant as 7, so the checks can tell an
  // untouched matrix from a written one, and a written determinant from a stale one.
  D3DXMATRIX out = Identity();
  FLOAT det = 7.0f;
  EXPECT_EQ(D3DXMatrixInverse(&out, &det, &flat), nullptr);
  EXPECT_EQ(det, 0.0f);
  EXPECT_TRUE(D3DXMatrixIsIdentity(&out));
  // The last call also inverts in place, with the output being the input.
  EXPECT_NE(D3DXMatrixInverse(&out, nullptr, &out), nullptr);  // determinant output is optional
}

TEST(D3dxMatrix, TransposeSwapsRowsAndColumns) {
  const D3DXMATRIX m = SampleMatrix();
  D3DXMATRIX t;
  D3DXMatrixTranspose(&t, &m);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(t(r, c), m(c, r));
  // Transposing in place has to swap element pairs or work from a copy; doing it twice must give
  // back the original bit for bit.
  D3DXMATRIX again = t;
  D3DXMatrixTranspose(&again, &again);
  EXPECT_EQ(again, m);
}

TEST(D3dxMatrix, LookAtPutsTheEyeAtTheOriginLookingDownPlusZ) {
  // The eye looks straight along +z with +y up, so the view matrix is a pure move. The target lies
  // 10 - (-5) = 15 units ahead.
  const D3DXVECTOR3 eye(3.0f, 2.0f, -5.0f), at(3.0f, 2.0f, 10.0f), up(0.0f, 1.0f, 0.0f);
  D3DXMATRIX view;
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  D3DXVECTOR3 out;
  ExpectNear(*D3DXVec3TransformCoord(&out, &eye, &view), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
  ExpectNear(*D3DXVec3TransformCoord(&out, &at, &view), D3DXVECTOR3(0.0f, 0.0f, 15.0f));
  // One unit to the right of the eye in the world has to stay +x in view space, which a
  // right-handed view would mirror.
  const D3DXVECTOR3 right(4.0f, 2.0f, -5.0f);
  ExpectNear(*D3DXVec3TransformCoord(&out, &right, &view), D3DXVECTOR3(1.0f, 0.0f, 0.0f));
}

TEST(D3dxMatrix, PerspectiveMapsNearToZeroAndFarToOne) {
  D3DXMATRIX proj;
  // The vertical field of view is 90 degrees, so the y scale is 1 / tan(45) = 1, and the aspect
  // ratio of 2 makes the x scale 0.5.
  D3DXMatrixPerspectiveFovLH(&proj, D3DX_PI / 2, 2.0f, 1.0f, 100.0f);
  D3DXVECTOR3 out;
  const D3DXVECTOR3 nearPoint(0.0f, 1.0f, 1.0f), farPoint(0.0f, 0.0f, 100.0f), side(2.0f, 0.0f, 1.0f);
  // The call fills all of `out`, and the next check reads its y from this same transform.
  EXPECT_NEAR(D3DXVec3TransformCoord(&out, &nearPoint, &proj)->z, 0.0f, kEps);
  EXPECT_NEAR(out.y, 1.0f, kEps);  // 90 degrees vertical: the top edge at distance 1 is y = 1
  EXPECT_NEAR(D3DXVec3TransformCoord(&out, &farPoint, &proj)->z, 1.0f, kEps);
  // x = 2 * 0.5 divided by w = 1 gives 1, the right edge of the view.
  EXPECT_NEAR(D3DXVec3TransformCoord(&out, &side, &proj)->x, 1.0f, kEps);  // aspect 2
}

TEST(D3dxMatrix, OrthographicProjectionsMapTheBoxToClipSpace) {
  D3DXMATRIX ortho, offCenter;
  D3DXMatrixOrthoLH(&ortho, 640.0f, 480.0f, 0.0f, 1.0f);
  D3DXMatrixOrthoOffCenterLH(&offCenter, -320.0f, 320.0f, -240.0f, 240.0f, 0.0f, 1.0f);
  // A centred box given by its edges must match the one given by width and height.
  ExpectNear(ortho, offCenter);
  // Bottom is 480 and top is 0, which flips y: this is the usual projection for pixel coordinates
  // that grow downwards from the top left corner.
  D3DXMatrixOrthoOffCenterLH(&offCenter, 0.0f, 640.0f, 480.0f, 0.0f, 0.0f, 1.0f);
  const D3DXVECTOR3 topLeft(0.0f, 0.0f, 0.5f), bottomRight(640.0f, 480.0f, 1.0f);
  D3DXVECTOR3 out;
  ExpectNear(*D3DXVec3TransformCoord(&out, &topLeft, &offCenter), D3DXVECTOR3(-1.0f, 1.0f, 0.5f));
  ExpectNear(*D3DXVec3TransformCoord(&out, &bottomRight, &offCenter), D3DXVECTOR3(1.0f, -1.0f, 1.0f));
}

TEST(D3dxQuaternion, RotationMatrixMatchesTheAxisAngleMatrix) {
  // Not unit length, so both the quaternion and the matrix call have to normalize it themselves.
  const D3DXVECTOR3 axis(1.0f, 2.0f, -0.5f);
  D3DXQUATERNION q;
  D3DXQuaternionRotationAxis(&q, &axis, 1.2f);
  D3DXMATRIX fromQuat, fromAxis;
  D3DXMatrixRotationQuaternion(&fromQuat, &q);
  D3DXMatrixRotationAxis(&fromAxis, &axis, 1.2f);
  ExpectNear(fromQuat, fromAxis);
  D3DXQUATERNION back;
  D3DXQuaternionRotationMatrix(&back, &fromQuat);
  // q and -q stand for the same rotation, and the conversion from a matrix may return either. For
  // unit quaternions an absolute dot product of 1 means the same rotation.
  EXPECT_NEAR(std::fabs(D3DXQuaternionDot(&back, &q)), 1.0f, kEps);
}

TEST(D3dxQuaternion, RotationMatrixRoundTripsInEveryBranch) {
  // Angles near pi exercise the branches where the trace is negative.
  const D3DXVECTOR3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
  for (const D3DXVECTOR3& axis : axes) {
    // The trace is 1 + 2 cos(angle): about 2.76 for 0.5 and -0.98 for 3.0. In the negative case
    // the axis decides which diagonal element is largest, and (1, 1, 1) makes all three equal.
    for (float angle : {0.5f, 3.0f}) {
      D3DXQUATERNION q, back;
      D3DXQuaternionRotationAxis(&q, &axis, angle);
      D3DXMATRIX m;
      D3DXMatrixRotationQuaternion(&m, &q);
      D3DXQuaternionRotationMatrix(&back, &m);
      EXPECT_NEAR(std::fabs(D3DXQuaternionDot(&back, &q)), 1.0f, 1e-4f) << angle;
    }
  }
}

TEST(D3dxQuaternion, SlerpHitsTheEndsAndTheMiddleOnTheShortArc) {
  const D3DXVECTOR3 y(0.0f, 1.0f, 0.0f);
  D3DXQUATERNION a, b, out;
  D3DXQuaternionRotationAxis(&a, &y, 0.0f);
  D3DXQuaternionRotationAxis(&b, &y, 1.0f);
  D3DXQuaternionSlerp(&out, &a, &b, 0.0f);
  // The dot product is signed here, as at the ends the result must be the input itself and not its
  // negative.
  EXPECT_NEAR(D3DXQuaternionDot(&out, &a), 1.0f, kEps);
  D3DXQuaternionSlerp(&out, &a, &b, 1.0f);
  EXPECT_NEAR(D3DXQuaternionDot(&out, &b), 1.0f, kEps);
  // Both inputs turn about y, by 0 and by 1 radian, so the midpoint is the turn by 0.5.
  D3DXQUATERNION half;
  D3DXQuaternionRotationAxis(&half, &y, 0.5f);
  D3DXQuaternionSlerp(&out, &a, &b, 0.5f);
  EXPECT_NEAR(D3DXQuaternionDot(&out, &half), 1.0f, kEps);
  // -b is the same rotation as b; slerp takes the short way and still lands on the half angle.
  const D3DXQUATERNION negB = -b;
  D3DXQuaternionSlerp(&out, &a, &negB, 0.5f);
  EXPECT_NEAR(std::fabs(D3DXQuaternionDot(&out, &half)), 1.0f, kEps);
  // Nearly equal inputs do not divide by zero.
  D3DXQuaternionSlerp(&out, &a, &a, 0.3f);
  EXPECT_NEAR(D3DXQuaternionDot(&out, &a), 1.0f, kEps);
}

TEST(D3dxQuaternion, MultiplyAppliesTheFirstRotationFirst) {
  const D3DXVECTOR3 x(1, 0, 0), z(0, 0, 1);
  D3DXQUATERNION qx, qz, both;
  D3DXQuaternionRotationAxis(&qx, &x, 0.7f);
  D3DXQuaternionRotationAxis(&qz, &z, -0.4f);
  // The product is checked against matrices: qx first and then qz must equal mx * mz, the same
  // left-to-right order as for row vectors.
  D3DXQuaternionMultiply(&both, &qx, &qz);
  D3DXMATRIX mx, mz, m;
  D3DXMatrixRotationQuaternion(&mx, &qx);
  D3DXMatrixRotationQuaternion(&mz, &qz);
  D3DXMatrixRotationQuaternion(&m, &both);
  ExpectNear(m, mx * mz);
}

TEST(D3dxVector, NormalizeCrossDotAndLerp) {
  const D3DXVECTOR3 v(3.0f, 0.0f, 4.0f), zero(0.0f, 0.0f, 0.0f);
  D3DXVECTOR3 out;
  EXPECT_FLOAT_EQ(D3DXVec3Length(&v), 5.0f);
  // The length is 5, so 3 and 4 become 0.6 and 0.8.
  ExpectNear(*D3DXVec3Normalize(&out, &v), D3DXVECTOR3(0.6f, 0.0f, 0.8f));
  // A zero vector has no direction; the result stays zero instead of turning into NaN from a
  // division by zero.
  ExpectNear(*D3DXVec3Normalize(&out, &zero), zero);
  const D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0);
  ExpectNear(*D3DXVec3Cross(&out, &x, &y), D3DXVECTOR3(0, 0, 1));
  EXPECT_EQ(D3DXVec3Dot(&x, &y), 0.0f);
  // x + 0.25 * (y - x) leaves three quarters of x and one quarter of y.
  ExpectNear(*D3DXVec3Lerp(&out, &x, &y, 0.25f), D3DXVECTOR3(0.75f, 0.25f, 0.0f));
}

TEST(D3dxVector, TransformsKeepOrDivideByW) {
  D3DXMATRIX m = Identity();
  // A w of 2 separates the two transforms: the full one gives (2 + 4, 4, 6, 2), and the coordinate
  // one divides that by w to get (3, 2, 3).
  m._44 = 2.0f;
  m._41 = 4.0f;
  const D3DXVECTOR3 p(2.0f, 4.0f, 6.0f);
  D3DXVECTOR4 full;
  D3DXVec3Transform(&full, &p, &m);
  EXPECT_EQ(full, D3DXVECTOR4(6.0f, 4.0f, 6.0f, 2.0f));
  D3DXVECTOR3 coord;
  ExpectNear(*D3DXVec3TransformCoord(&coord, &p, &m), D3DXVECTOR3(3.0f, 2.0f, 3.0f));
  const D3DXVECTOR4 v4(1.0f, 0.0f, 0.0f, 1.0f);
  D3DXVECTOR4 out4;
  // The input's own w scales the translation: x = 1 + 1 * 4 = 5, and w = 1 * 2 = 2.
  EXPECT_EQ(*D3DXVec4Transform(&out4, &v4, &m), D3DXVECTOR4(5.0f, 0.0f, 0.0f, 2.0f));
}

TEST(D3dxPlane, FromPointsNormalizeAndDistances) {
  const D3DXVECTOR3 a(0, 2, 0), b(0, 2, 1), c(1, 2, 0);
  D3DXPLANE p;
  D3DXPlaneFromPoints(&p, &a, &b, &c);
  // (b - a) x (c - a) = (0,0,1) x (1,0,0) = (0,1,0): the plane y = 2 facing up.
  EXPECT_NEAR(p.a, 0.0f, kEps);
  EXPECT_NEAR(p.b, 1.0f, kEps);
  EXPECT_NEAR(p.c, 0.0f, kEps);
  // d is minus the dot product of the normal and a point on the plane: -(1 * 2).
  EXPECT_NEAR(p.d, -2.0f, kEps);
  const D3DXVECTOR3 above(5, 7, -3);
  // With a unit normal this is the signed distance: 7 - 2 = 5 above the plane.
  EXPECT_NEAR(D3DXPlaneDotCoord(&p, &above), 5.0f, kEps);
  const D3DXPLANE scaled(0.0f, 4.0f, 0.0f, -8.0f);
  D3DXPLANE n;
  // All four coefficients are divided by the normal's length of 4, d included; otherwise the plane
  // would move.
  D3DXPlaneNormalize(&n, &scaled);
  EXPECT_EQ(n, D3DXPLANE(0.0f, 1.0f, 0.0f, -2.0f));
}

TEST(D3dxColor, PacksClampedChannelsAsArgb) {
  // 0.5 * 255 = 127.5 rounds up to 128, which is 0x80.
  EXPECT_EQ(static_cast<DWORD>(D3DXCOLOR(1.0f, 0.5f, 0.0f, 1.0f)), 0xffff8000u);
  // 2 is clamped to 1 and -1 to 0, so out-of-range values neither wrap nor spill into a
  // neighbouring channel.
  EXPECT_EQ(static_cast<DWORD>(D3DXCOLOR(2.0f, -1.0f, 0.0f, 0.0f)), 0x00ff0000u);
  // Unpacking to floats and packing again must give back the same bytes.
  EXPECT_EQ(static_cast<DWORD>(D3DXCOLOR(0x80402010u)), 0x80402010u);
}

TEST(D3dxMath, DegreesToRadians) { EXPECT_NEAR(D3DXToRadian(180.0f), D3DX_PI, 1e-6f); }

TEST(D3dxBuffer, HoldsZeroedBytesAndCountsReferences) {
  LPD3DXBUFFER buffer = nullptr;
  ASSERT_EQ(D3DXCreateBuffer(16, &buffer), S_OK);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->GetBufferSize(), 16u);
  const auto* bytes = static_cast<const BYTE*>(buffer->GetBufferPointer());
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bytes[i], 0);
  // AddRef and Release return the new count. The buffer starts with one reference, and the last
  // Release frees it, so neither `buffer` nor `bytes` may be used after that.
  EXPECT_EQ(buffer->AddRef(), 2u);
  EXPECT_EQ(buffer->Release(), 1u);
  EXPECT_EQ(buffer->Release(), 0u);
  EXPECT_EQ(D3DXCreateBuffer(4, nullptr), D3DERR_INVALIDCALL);
}

}  // namespace
