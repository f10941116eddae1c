// The scene's hand-built vertex data: the sky box, the glowing light-shaft strips in the gateway
// and the two quads over the bridge road used by the army's shadow. Pure builders; the scene
// copies the results into vertex-buffer pool slots.
#pragma once
#include "geometry/geometry.h"

namespace skv {

inline constexpr int kSkyBoxVertices = 36;
inline constexpr int kLightShaftStrips = 25;
inline constexpr int kLightShaftVertices = kLightShaftStrips * 6;
inline constexpr int kRoadQuadVertices = 12;

// Six faces of two triangles: +z (back texture), -z (front), -x (left), +x (right), top (up),
// bottom (down).
void BuildSkyBoxVertices(SceneVertex (&out)[kSkyBoxVertices]);

// 25 vertical glow planes across the gate passage, each more transparent than the one before.
void BuildLightShaftVertices(SceneVertex (&out)[kLightShaftVertices]);

// The road rectangle x -530..140, z -200..-107 at y = 34: opaque up to x = 0, then fading to
// `faded` at x = 140. The mask edge uses transparent white, the road shadow transparent black.
void BuildRoadQuadVertices(SceneVertex (&out)[kRoadQuadVertices], DWORD faded);

inline constexpr DWORD kMaskEdgeFaded = 0x00FFFFFF;
inline constexpr DWORD kRoadShadowFaded = 0x00000000;

}  // namespace skv
