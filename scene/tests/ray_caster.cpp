/*
 * Answers ray queries against triangles by walking a tree of bounding boxes. The constructor takes
 * over the triangles, and Build reorders them in place while laying out the nodes depth first, so
 * a leaf is a run of the triangle array and a left child directly follows its parent. Both queries
 * walk that layout with a small stack, drop subtrees whose box the ray misses and test the
 * triangles of the leaves that remain. One query stops at the first hit it comes upon; the other
 * narrows its range until the closest is left.
 */
#include "scene/tests/ray_caster.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace skv::test {

namespace {

constexpr std::uint32_t kLeafSize = 4;

float Axis(const D3DXVECTOR3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

D3DXVECTOR3 Min3(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

D3DXVECTOR3 Max3(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

D3DXVECTOR3 Centroid(const WorldTriangle& t) {
  return {(t.a.x + t.b.x + t.c.x) / 3.0f, (t.a.y + t.b.y + t.c.y) / 3.0f, (t.a.z + t.b.z + t.c.z) / 3.0f};
}

// Moeller and Trumbore's test, front faces only. A face is drawn when its corners run clockwise on
// screen, which for Direct3D's left-handed axes means (b - a) x (c - a) points back at the viewer:
// the determinant below is then positive. Points on an edge count as hits, so that a ray along
// the edge two faces share is not let through between them by rounding.
// The distance of the hit, or a negative number when there is none.
float TriangleHit(const WorldTriangle& t, const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) {
  const D3DXVECTOR3 e1 = t.b - t.a, e2 = t.c - t.a;
  const D3DXVECTOR3 p = Cross(direction, e2);
  const float det = Dot(e1, p);
  // Written as a negated comparison so that NaN is turned away along with back faces (negative)
  // and edge-on or degenerate triangles (zero).
  if (!(det > 0.0f)) return -1.0f;
  // u and v below are still multiplied by det, so their limits are 0 and det rather than 0 and 1,
  // and the slack scales with it. The one division waits until a hit is certain.
  const float slack = 1e-4f * det;
  const D3DXVECTOR3 s = origin - t.a;
  const float u = Dot(s, p);
  if (u < -slack || u > det + slack) return -1.0f;
  const D3DXVECTOR3 q = Cross(s, e1);
  const float v = Dot(direction, q);
  if (v < -slack || u + v > det + slack) return -1.0f;
  return Dot(e2, q) / det;
}

bool HitsTriangle(const WorldTriangle& t, const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, float nearest,
                  float farthest) {
  // A miss comes back as -1, so nearest must be above -1 or misses would pass for hits. Faces
  // behind the origin also give negative distances, which a nearest of 0 or more shuts out.
  const float distance = TriangleHit(t, origin, direction);
  return distance >= nearest && distance <= farthest;
}

// The slab test: does the ray enter the box between nearest and farthest?
bool HitsBox(const D3DXVECTOR3& boxMin, const D3DXVECTOR3& boxMax, const D3DXVECTOR3& origin,
             const D3DXVECTOR3& inverse, float nearest, float farthest) {
  for (int axis = 0; axis < 3; ++axis) {
    float a = (Axis(boxMin, axis) - Axis(origin, axis)) * Axis(inverse, axis);
    float b = (Axis(boxMax, axis) - Axis(origin, axis)) * Axis(inverse, axis);
    // A ray running down the axis meets the upper plane first: from 6 with direction -2, the slab
    // 2..4 gives 2 and 1, swapped to 1 and 2.
    if (a > b) std::swap(a, b);
    // A ray parallel to the slab gives NaN for a corner plane through the origin: keep the range.
    if (a == a) nearest = std::max(nearest, a);
    if (b == b) farthest = std::min(farthest, b);
    if (nearest > farthest) return false;
  }
  return true;
}

}  // namespace

RayCaster::RayCaster(std::vector<WorldTriangle> triangles) : triangles_(std::move(triangles)) {
  if (triangles_.empty()) return;
  // Only an estimate: 10 triangles reserve 6 nodes but make 7 (halves of 5, each split into 2 and
  // 3).
  nodes_.reserve(2 * triangles_.size() / kLeafSize + 1);
  Build(0, static_cast<std::uint32_t>(triangles_.size()));
}

// Needs count of at least 1, since the boxes start from the first triangle. Returns the index of
// the subtree's root.
std::uint32_t RayCaster::Build(std::uint32_t first, std::uint32_t count) {
  const auto index = static_cast<std::uint32_t>(nodes_.size());
  nodes_.emplace_back();
  D3DXVECTOR3 boxMin = triangles_[first].a, boxMax = boxMin;
  D3DXVECTOR3 centreMin = Centroid(triangles_[first]), centreMax = centreMin;
  for (std::uint32_t i = first; i < first + count; ++i) {
    const WorldTriangle& t = triangles_[i];
    boxMin = Min3(boxMin, Min3(t.a, Min3(t.b, t.c)));
    boxMax = Max3(boxMax, Max3(t.a, Max3(t.b, t.c)));
    const D3DXVECTOR3 c = Centroid(t);
    centreMin = Min3(centreMin, c);
    centreMax = Max3(centreMax, c);
  }
  // Nodes are reached by index, never through a reference held across the recursion, because
  // adding children can move the array.
  nodes_[index].boxMin = boxMin;
  nodes_[index].boxMax = boxMax;
  if (count <= kLeafSize) {
    nodes_[index].first = first;
    nodes_[index].count = count;
    return index;
  }
  // Splits along the axis where the centroids spread most, not the box, so one large triangle does
  // not decide it.
  const D3DXVECTOR3 spread = centreMax - centreMin;
  const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : spread.y >= spread.z ? 1 : 2;
  const std::uint32_t half = count / 2;
  // Puts the lower half of the centroids in front without a full sort. Splitting by count keeps
  // both sides non-empty even when all centroids coincide, so the recursion ends. Only this node's
  // own range is reordered, which leaves finished leaves valid.
  std::nth_element(triangles_.begin() + first, triangles_.begin() + first + half, triangles_.begin() + first + count,
                   [axis](const WorldTriangle& a, const WorldTriangle& b) {
                     return Axis(Centroid(a), axis) < Axis(Centroid(b), axis);
                   });
  // The left half must be built first: its root then lands at index + 1, where the queries look
  // for it without a stored link.
  Build(first, half);
  const std::uint32_t right = Build(first + half, count - half);
  nodes_[index].right = right;
  return index;
}

bool RayCaster::HitsFrontFace(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, float nearest,
                              float farthest) const {
  if (nodes_.empty()) return false;
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  // Infinity stands in for 1/0 on an axis the ray does not move along. An origin strictly between
  // the planes then gives -inf..+inf, which leaves the range alone; one outside gives two
  // infinities of the same sign, which empties a finite range.
  const D3DXVECTOR3 inverse(direction.x != 0.0f ? 1.0f / direction.x : kInfinity,
                            direction.y != 0.0f ? 1.0f / direction.y : kInfinity,
                            direction.z != 0.0f ? 1.0f / direction.z : kInfinity);
  // Each inner node swaps one entry for two, so the stack holds at most one entry more than the
  // tree has levels below the root. Halving 32-bit counts keeps that far below 64.
  std::uint32_t stack[64];
  int depth = 0;
  stack[depth++] = 0;
  while (depth > 0) {
    const Node& node = nodes_[stack[--depth]];
    if (!HitsBox(node.boxMin, node.boxMax, origin, inverse, nearest, farthest)) continue;
    if (node.count > 0) {
      for (std::uint32_t i = node.first; i < node.first + node.count; ++i)
        if (HitsTriangle(triangles_[i], origin, direction, nearest, farthest)) return true;
      continue;
    }
    // The stack holds indices, so the node's own index is recovered from its address to find the
    // left child at self + 1.
    const auto self = static_cast<std::uint32_t>(&node - nodes_.data());
    stack[depth++] = node.right;
    stack[depth++] = self + 1;
  }
  return false;
}

// When nothing is hit, tag and distance keep the values the caller passed in.
bool RayCaster::NearestFrontFace(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, float nearest, float farthest,
                                 std::uint32_t& tag, float& distance) const {
  if (nodes_.empty()) return false;
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  const D3DXVECTOR3 inverse(direction.x != 0.0f ? 1.0f / direction.x : kInfinity,
                            direction.y != 0.0f ? 1.0f / direction.y : kInfinity,
                            direction.z != 0.0f ? 1.0f / direction.z : kInfinity);
  bool found = false;
  std::uint32_t stack[64];
  int depth = 0;
  stack[depth++] = 0;
  while (depth > 0) {
    const Node& node = nodes_[stack[--depth]];
    if (!HitsBox(node.boxMin, node.boxMax, origin, inverse, nearest, farthest)) continue;
    if (node.count > 0) {
      for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
        const float hit = TriangleHit(triangles_[i], origin, direction);
        if (hit >= nearest && hit <= farthest) {
          // Pulling farthest in to the hit makes later boxes and triangles beyond it fail. At an
          // equal distance the triangle tested later wins.
          farthest = distance = hit;
          tag = triangles_[i].tag;
          found = true;
        }
      }
      continue;
    }
    const auto self = static_cast<std::uint32_t>(&node - nodes_.data());
    stack[depth++] = node.right;
    stack[depth++] = self + 1;
  }
  return found;
}

}  // namespace skv::test
