/*
 * Finds out whether a troop's shadow can show in the current view, measuring everything in u along
 * the road. VisibleRoadSpan clips the road to the view, IncludeSilhouette gathers where placed
 * models land in the mask, and ShadowReaches compares the two. A span is a single interval, so
 * gaps between merged pieces count as covered, which can only cause extra drawing.
 */
#include "scene/road_shadow_span.h"

#include <algorithm>

#include "model/emd_mesh.h"
#include "scene/hand_built_meshes.h"

namespace skv {

namespace {

// Reaches are widened by a second texel against rounding in the filter's coordinates.
constexpr float kReach = 2.0f * kShadowMaskTexel;

float RoadU(float x) { return (x - kRoadMinX) / (kRoadMaxX - kRoadMinX); }

float Side(const D3DXPLANE& p, const D3DXVECTOR3& v) { return p.a * v.x + p.b * v.y + p.c * v.z + p.d; }

bool Overlaps(float low, float high, const RoadSpan& span) { return low <= span.high && high >= span.low; }

}  // namespace

void RoadSpan::Include(float u) {
  low = std::min(low, u);
  high = std::max(high, u);
}

void RoadSpan::Include(const RoadSpan& other) {
  // An empty span's ends are infinities, and including them would stretch this one without limit.
  if (other.Empty()) return;
  Include(other.low);
  Include(other.high);
}

RoadSpan VisibleRoadSpan(const D3DXPLANE* frustum) {
  // The rectangle clipped by each plane in turn (Sutherland and Hodgman); 4 corners + 6 cuts.
  D3DXVECTOR3 polygon[10] = {{kRoadMinX, kRoadY, kRoadMaxZ},
                             {kRoadMaxX, kRoadY, kRoadMaxZ},
                             {kRoadMaxX, kRoadY, kRoadMinZ},
                             {kRoadMinX, kRoadY, kRoadMinZ}};
  int count = 4;
  for (int p = 0; p < 6 && count > 0; ++p) {
    // Cutting a convex polygon by a plane adds at most one corner, hence room for ten.
    D3DXVECTOR3 kept[10];
    int keptCount = 0;
    for (int i = 0; i < count; ++i) {
      const D3DXVECTOR3& a = polygon[i];
      const D3DXVECTOR3& b = polygon[(i + 1) % count];
      const float sa = Side(frustum[p], a), sb = Side(frustum[p], b);
      if (sa >= 0.0f) kept[keptCount++] = a;
      // An edge changing sides gains its crossing point: sa = 3, sb = -1 puts it 3/4 of the way to
      // b. Differing signs keep the divisor from being zero.
      if ((sa >= 0.0f) != (sb >= 0.0f)) kept[keptCount++] = a + (b - a) * (sa / (sa - sb));
    }
    std::copy(kept, kept + keptCount, polygon);
    count = keptCount;
  }
  RoadSpan span;
  // With nothing left after clipping, the span stays empty.
  for (int i = 0; i < count; ++i) span.Include(std::clamp(RoadU(polygon[i].x), 0.0f, 1.0f));
  return span;
}

void IncludeSilhouette(RoadSpan& span, const EmdMesh& model, const D3DXMATRIX& shadowViewProjection) {
  D3DXMATRIX toMask;
  D3DXMatrixMultiply(&toMask, &model.world, &shadowViewProjection);
  for (const EmdObject& object : model.objects) {
    if (object.vertexCount <= 0) continue;
    const D3DXVECTOR3& low = object.posed ? object.poseMin : object.boxMin;
    const D3DXVECTOR3& high = object.posed ? object.poseMax : object.boxMax;
    RoadSpan covered;
    for (int c = 0; c < 8; ++c) {
      const D3DXVECTOR3 corner((c & 1) ? high.x : low.x, (c & 2) ? high.y : low.y, (c & 4) ? high.z : low.z);
      D3DXVECTOR3 projected;
      D3DXVec3TransformCoord(&projected, &corner, &toMask);
      // Projected x of -1..1 becomes u of 0..1, so -0.5 gives 0.25.
      covered.Include(0.5f * (projected.x + 1.0f));
    }
    // Beyond the mask nothing is written.
    if (covered.high < 0.0f || covered.low > 1.0f) continue;
    span.Include(std::max(covered.low, 0.0f));
    span.Include(std::min(covered.high, 1.0f));
  }
}

bool ShadowReaches(const RoadSpan& written, const RoadSpan& visible) {
  if (written.Empty() || visible.Empty()) return false;
  const float low = written.low - kReach, high = written.high + kReach;
  // A reach past one end is also tested at the other: written.low = 0 makes low about -0.002, so
  // 0.998..1 counts too.
  return Overlaps(low, high, visible) || (low < 0.0f && Overlaps(1.0f + low, 1.0f, visible)) ||
         (high > 1.0f && Overlaps(0.0f, high - 1.0f, visible));
}

}  // namespace skv
