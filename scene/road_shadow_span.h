// Where along the bridge road the army's shadow can show, so that the shadow pass draws the
// silhouettes only of troops whose shadow lands where the view sees the road.
//
// Stretches are measured in the mask's u, which runs along the road: 0 at x = -530, 1 at x = 140.
// The road quad reads the mask through a bilinear filter with wrapping, so a texel darkens the
// road up to a texel either side of its centre, and the texels at each end of the mask also reach
// the other end.
#pragma once
#include <limits>

#include "platform/d3dx8math.h"

namespace skv {

struct EmdMesh;

inline constexpr int kShadowMaskWidth = 1024;
inline constexpr float kShadowMaskTexel = 1.0f / kShadowMaskWidth;

// A stretch of the road in u; empty while low > high (as it starts, so that any u widens it).
struct RoadSpan {
  float low = std::numeric_limits<float>::infinity(), high = -std::numeric_limits<float>::infinity();
  bool Empty() const { return low > high; }
  void Include(float u);
  void Include(const RoadSpan& other);
};

// The stretch of the road rectangle that lies inside the six planes of a view (ExtractFrustumPlanes).
RoadSpan VisibleRoadSpan(const D3DXPLANE* frustum);

// Adds where the placed model's silhouette can cover texel centres of the mask: its objects' boxes
// (as last posed, for a skinned model) moved by its world matrix and projected by the shadow
// camera's view and projection, cut to the mask.
void IncludeSilhouette(RoadSpan& span, const EmdMesh& model, const D3DXMATRIX& shadowViewProjection);

// True when texels written over `written` can darken a sample of the road within `visible`.
bool ShadowReaches(const RoadSpan& written, const RoadSpan& visible);

}  // namespace skv
