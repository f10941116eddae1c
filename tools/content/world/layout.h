// The shape of the world, fitted to the numbers the scene's code uses: the road at y = 34 along
// +x (z from -200 to -107), the gates at x = -422.6, the gate passage behind them, the braziers,
// the lava river along z under the bridge, the backdrop cliffs all round. Every mesh builder and
// the camera-track generator read these functions, so the pieces fit together.
#pragma once

#include <array>
#include <vector>

#include "tools/content/core/vec.h"

namespace skv::content::world {

constexpr float kRoadY = 34.0f;
constexpr float kRoadZ = -155.0f;        // the road's centre line on the straight part
constexpr float kRoadHalfWidth = 46.5f;  // z from -201.5 to -108.5 on the straight part
constexpr float kGateX = -422.6f;
constexpr float kGateCentreZ = -157.66f;
constexpr float kWallFrontX = -408.0f;
constexpr float kWallBackX = -470.0f;  // back of the opening; the wall block runs on into the cliff
constexpr float kWallBlockBackX = -800.0f;
constexpr float kWallTopY = 470.0f;
constexpr float kWallMinZ = -640.0f, kWallMaxZ = 330.0f;
constexpr float kOpeningMinZ = -229.0f, kOpeningMaxZ = -87.0f, kOpeningTopY = 336.0f;
constexpr float kPassageMinZ = -236.0f, kPassageMaxZ = -64.0f, kPassageTopY = 362.0f, kPassageEndX = -730.0f;
constexpr Vec3 kFireLeft{-339.75f, 246.7f, -415.5f};
constexpr Vec3 kFireRight{-340.75f, 246.7f, 93.75f};
constexpr float kBrazierRimY = 222.0f;
// The canyon: rims at the bridge, lava surface level.
constexpr float kRimWestX = -262.0f, kRimEastX = 2.0f;
constexpr float kLavaY = -340.0f;
constexpr float kCanyonMinZ = -1300.0f, kCanyonMaxZ = 1150.0f;
// Bridge: piers and deck.
constexpr float kBridgeMinZ = -212.0f, kBridgeMaxZ = -95.0f;
constexpr float kBridgeDeckTopY = 33.0f;
constexpr float kParapetTopY = 47.0f;  // the coping's top, 13 above the road

// Canyon rim x on each side as a function of z (straight where the bridge stands).
float RimWest(float z);
float RimEast(float z);
// The canyon wall's x at height y (the wall leans outwards as it rises; strata bulge).
float CanyonWallX(bool west, float z, float y);
// The lava surface edges.
float LavaWestX(float z);
float LavaEastX(float z);

// The road: a chain of cubic Bezier segments (the army's track 0), P0 .. P3 each.
struct Bezier {
  Vec3 p0, p1, p2, p3;
  Vec3 At(float t) const;       // t = 0 at p0, 1 at p3
  Vec3 Tangent(float t) const;  // derivative, not normalised
};
const std::vector<Bezier>& RoadSegments();
// The road's centre line sampled densely from the back of the gate passage to the track's end.
struct RoadSample {
  Vec3 centre;
  Vec3 side;  // unit vector to the road's right-hand edge (towards +z on the straight part)
};
std::vector<RoadSample> RoadCentreLine(float step);
// Horizontal distance from (x, z) to the road's centre line.
float DistanceToRoad(float x, float z);

// Ground height of the plateaus on both banks (the road corridor sits 1 unit below the road).
float GroundHeight(float x, float z);

// The backdrop ring: a closed curve round the whole scene (control points in x, z).
Vec3 RingPoint(float s);    // s in [0, 1), y = 0
Vec3 RingOutward(float s);  // horizontal unit normal pointing away from the scene
float RingCrestY(float s);

// The rock massif with the tunnel where the road ends.
struct Tunnel {
  Vec3 portalCentre;  // road point at the portal, on the road surface
  Vec3 axis;          // unit, horizontal, into the tunnel
  Vec3 side;          // unit, horizontal, to the right
  float halfWidth, jambHeight, depth;
  float massifHalfWidth, massifHeight, massifDepth;
};
const Tunnel& RoadTunnel();

}  // namespace skv::content::world
