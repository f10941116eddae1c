#include "scene/army_placement.h"

#include <gtest/gtest.h>

namespace skv {

namespace {

// Where a point of the world lies in the placed body's own frame (x and z; the rotation is about y).
D3DXVECTOR3 InBodyFrame(const EmdMesh& body, const D3DXVECTOR3& world) {
  const D3DXVECTOR3 offset(world.x - body.position.x, 0.0f, world.z - body.position.z);
  D3DXMATRIX inverse;
  D3DXMatrixTranspose(&inverse, &body.rotation);
  D3DXVECTOR3 local;
  D3DXVec3TransformNormal(&local, &offset, &inverse);
  return local;
}

// The wheels sit on the machine's axles: in the body's frame every wheel keeps its place whatever
// the heading, and at heading 0 the offsets are world x and z as before.
TEST(ArmyPlacement, WheelsTurnWithTheMachine) {
  Troop t{};
  t.active = true;
  t.position = D3DXVECTOR3(250.0f, 5.0f, -40.0f);
  t.lateral = 3.0f;
  t.wheelCount = 3;
  t.wheels[0] = Wheel{30.0f, -12.0f, 0.0f};
  t.wheels[1] = Wheel{-30.0f, 12.0f, 0.0f};
  t.wheels[2] = Wheel{0.0f, 15.0f, 0.0f};
  EmdMesh body, wheel;

  D3DXVECTOR3 axles[3];
  PlaceTroop(body, t);
  const D3DXVECTOR3 ground = TroopGroundPoint(t);
  for (int i = 0; i < t.wheelCount; ++i) {
    PlaceWheel(wheel, t, i);
    EXPECT_FLOAT_EQ(wheel.position.x, ground.x + t.wheels[i].along);
    EXPECT_FLOAT_EQ(wheel.position.z, ground.z + t.wheels[i].across);
    axles[i] = InBodyFrame(body, wheel.position);
  }
  for (float heading : {45.0f, 315.0f}) {
    t.heading = heading;
    PlaceTroop(body, t);
    for (int i = 0; i < t.wheelCount; ++i) {
      PlaceWheel(wheel, t, i);
      const D3DXVECTOR3 local = InBodyFrame(body, wheel.position);
      EXPECT_NEAR(local.x, axles[i].x, 1e-3f) << heading << " wheel " << i;
      EXPECT_NEAR(local.z, axles[i].z, 1e-3f) << heading << " wheel " << i;
    }
  }
  // At 45 degrees a wheel straight across lies towards heading + 90 = 135 degrees.
  t.heading = 45.0f;
  PlaceWheel(wheel, t, 2);
  const D3DXVECTOR3 g = TroopGroundPoint(t);
  EXPECT_NEAR(wheel.position.x - g.x, -15.0f * 0.70710678f, 1e-3f);
  EXPECT_NEAR(wheel.position.z - g.z, 15.0f * 0.70710678f, 1e-3f);
}

}  // namespace

}  // namespace skv
