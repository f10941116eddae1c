/*
 * Tells whether the nearest surface above a point faces up. The constructor copies the triangles
 * out of the models and files each under the cells of a flat xz grid that its bounding box
 * touches, so InsideRock need search only the one cell holding the point. Later changes to the
 * models are not seen.
 */
#include "tools/content/world/solid.h"

#include <algorithm>
#include <cmath>

namespace skv::content::world {

SolidTest::SolidTest(const std::vector<const Model*>& models) {
  Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  for (const Model* m : models)
    for (const Object& o : m->objects)
      for (const FaceGroup& g : o.groups)
        for (size_t i = 0; i + 2 < g.indices.size(); i += 3) {
          Tri t{o.vertices[g.indices[i]].position, o.vertices[g.indices[i + 1]].position,
                o.vertices[g.indices[i + 2]].position};
          tris_.push_back(t);
          lo = Min(lo, Min(t.a, Min(t.b, t.c)));
          hi = Max(hi, Max(t.a, Max(t.b, t.c)));
        }
  minX_ = lo.x;
  minZ_ = lo.z;
  // The extra cell takes in the far edge: a width of 80 gives 80 / 40 + 1 = 3 columns. With no
  // triangles the width is negative and the max leaves one empty cell.
  nx_ = std::max(1, static_cast<int>((hi.x - lo.x) / cell_) + 1);
  nz_ = std::max(1, static_cast<int>((hi.z - lo.z) / cell_) + 1);
  cells_.resize(static_cast<size_t>(nx_) * nz_);
  for (size_t i = 0; i < tris_.size(); ++i) {
    const Tri& t = tris_[i];
    Vec3 a = Min(t.a, Min(t.b, t.c)), b = Max(t.a, Max(t.b, t.c));
    int x0 = std::clamp(static_cast<int>((a.x - minX_) / cell_), 0, nx_ - 1);
    int x1 = std::clamp(static_cast<int>((b.x - minX_) / cell_), 0, nx_ - 1);
    int z0 = std::clamp(static_cast<int>((a.z - minZ_) / cell_), 0, nz_ - 1);
    int z1 = std::clamp(static_cast<int>((b.z - minZ_) / cell_), 0, nz_ - 1);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) cells_[static_cast<size_t>(z) * nx_ + x].push_back(static_cast<int>(i));
  }
}

bool SolidTest::InsideRock(Vec3 p) const {
  // The cast rounds towards zero, so a point 10 units before minX_ still lands in column 0; the
  // triangle test below then rejects it.
  int cx = static_cast<int>((p.x - minX_) / cell_), cz = static_cast<int>((p.z - minZ_) / cell_);
  if (cx < 0 || cz < 0 || cx >= nx_ || cz >= nz_) return false;
  float bestT = 1e30f;
  float bestNy = 0;
  for (int i : cells_[static_cast<size_t>(cz) * nx_ + cx]) {
    const Tri& t = tris_[static_cast<size_t>(i)];
    // Vertical ray (p.x, y, p.z), y > p.y: barycentric test in the xz plane.
    float d = (t.b.x - t.a.x) * (t.c.z - t.a.z) - (t.c.x - t.a.x) * (t.b.z - t.a.z);
    // A triangle seen edge-on from above has no area in xz, and dividing by d would fail.
    if (std::fabs(d) < 1e-9f) continue;
    float u = ((p.x - t.a.x) * (t.c.z - t.a.z) - (t.c.x - t.a.x) * (p.z - t.a.z)) / d;
    float v = ((t.b.x - t.a.x) * (p.z - t.a.z) - (p.x - t.a.x) * (t.b.z - t.a.z)) / d;
    if (u < 0 || v < 0 || u + v > 1) continue;
    float y = t.a.y + u * (t.b.y - t.a.y) + v * (t.c.y - t.a.y);
    if (y <= p.y) continue;
    if (y - p.y < bestT) {
      bestT = y - p.y;
      bestNy = Cross(t.b - t.a, t.c - t.a).y;
    }
  }
  // Only the nearest hit decides: under a tunnel's ceiling, which faces down, a point is free even
  // with ground higher up.
  return bestT < 1e29f && bestNy > 0;
}

}  // namespace skv::content::world
