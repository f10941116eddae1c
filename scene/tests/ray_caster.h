// Rays against a fixed set of world triangles, for tests that ask what a camera can see: a
// bounding-volume hierarchy (boxes split at the median of the longer axis) over the triangles,
// and one question, whether a ray meets a face that Direct3D's default culling (counter-clockwise
// on screen culled) would draw, before a given distance.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/d3dx8math.h"

namespace skv::test {

struct WorldTriangle {
  D3DXVECTOR3 a, b, c;    // in drawing order
  std::uint32_t tag = 0;  // the caller's name for it
};

class RayCaster {
 public:
  explicit RayCaster(std::vector<WorldTriangle> triangles);

  // True when the ray from `origin` along `direction` (any length) meets a front face at a
  // distance (in units of the direction's length) between nearest and farthest.
  bool HitsFrontFace(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, float nearest, float farthest) const;

  // The tag and distance of the nearest front face the ray meets between nearest and farthest;
  // false when there is none.
  bool NearestFrontFace(const D3DXVECTOR3& origin, const D3DXVECTOR3& direction, float nearest, float farthest,
                        std::uint32_t& tag, float& distance) const;

  std::size_t TriangleCount() const { return triangles_.size(); }

 private:
  struct Node {
    D3DXVECTOR3 boxMin, boxMax;
    std::uint32_t first = 0, count = 0;  // leaf: triangles [first, first + count)
    std::uint32_t right = 0;             // inner node: left child follows it, right child here
  };

  std::uint32_t Build(std::uint32_t first, std::uint32_t count);

  std::vector<WorldTriangle> triangles_;
  std::vector<Node> nodes_;
};

}  // namespace skv::test
