// The scene's hand-built vertex data: the sky box, the glowing light-shaft strips in the gateway
// and the two quads over the bridge road used by the army's shadow. Pure builders; the scene
// copies the results into vertex-buffer pool slots.
#pragma once
#include "geometry/geometry.h"

namespace skv {

// The sky shows only above the canyon's skyline: from every place the camera goes, walls,
// plateaus and backdrop hide it below about 17 degrees of elevation (the shipped-content test
// measures this and proves the cut). The box keeps the directions from kSkyLowestElevation up, so
// that the rasteriser does not cover the screen with sky the world hides: its sides end at
// y = 1000 tan(kSkyLowestElevation), and the bottom face, which only directions 28 degrees or more
// below the horizon reach, is left out.
inline constexpr float kSkyLowestElevation = 10.0f;  // degrees
inline constexpr int kSkyBoxFaces = 5;
inline constexpr int kSkyBoxVertices = 6 * kSkyBoxFaces;
// The glow in the gateway is designed as a stack of 25 vertical planes 3 units apart, x = -575 + 3i,
// each more transparent than the one behind it: alpha trunc(255 - 255 (i + 1) / 25), the front
// one clear. Seen through, the back dozen together are opaque and only the rim, where the nearer
// planes stick out, fades. Five layers draw the same picture: each stands for a run of planes, at
// their mean depth, with the opacity of the run as a whole (the clear front plane is dropped).
inline constexpr int kLightShaftPlanes = 25;
inline constexpr int kLightShaftStrips = 5;
// The first plane of each layer's run; the last entry ends the runs.
inline constexpr int kLightShaftRuns[kLightShaftStrips + 1] = {0, 13, 16, 19, 22, 24};
inline constexpr int kLightShaftVertices = kLightShaftStrips * 6;
inline constexpr int kRoadQuadVertices = 12;
// The bridge road under the army's shadow, at y = kRoadY; the quads' texture coordinates run u 0..1
// along x and v 0..1 from kRoadMaxZ to kRoadMinZ.
inline constexpr float kRoadY = 34.0f;
inline constexpr float kRoadMinX = -530.0f, kRoadMaxX = 140.0f;
inline constexpr float kRoadMinZ = -200.0f, kRoadMaxZ = -107.0f;

// Five faces of two triangles: +z (back texture), -z (front), -x (left), +x (right) from the cut
// up, and the top (up). The textures lie on the faces as on the whole box's.
void BuildSkyBoxVertices(SceneVertex (&out)[kSkyBoxVertices]);

// The glow's alpha (0-255) of plane i of the designed stack.
float LightShaftPlaneAlpha(int plane);
// The glow layers across the gate passage, back to front.
void BuildLightShaftVertices(SceneVertex (&out)[kLightShaftVertices]);

// The road rectangle x -530..140, z -200..-107 at y = 34: opaque up to x = 0, then fading to
// `faded` at x = 140. The mask edge uses transparent white, the road shadow transparent black.
void BuildRoadQuadVertices(SceneVertex (&out)[kRoadQuadVertices], DWORD faded);
// The fading part (x 0..140): its two triangles start at this vertex.
inline constexpr int kRoadQuadFadeFirstVertex = 6;
inline constexpr int kRoadQuadFadeTriangles = 2;

inline constexpr DWORD kMaskEdgeFaded = 0x00FFFFFF;
inline constexpr DWORD kRoadShadowFaded = 0x00000000;

}  // namespace skv
