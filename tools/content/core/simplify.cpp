#include "tools/content/core/simplify.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <unordered_map>

namespace skv::content {

namespace {

// One vertex of the combined surface: a copy of an object's vertex for one of its face groups, so
// that each vertex has exactly one owner and a triangle's owner is that of its corners.
struct Corner {
  int object = 0;
  size_t group = 0;
  uint32_t vertex = 0;  // index into the object's vertices
};

// Makes positions closer than `tolerance` (in every axis) equal to the first one seen, through a
// grid of cells of that size: a neighbour can only be in one of the 27 cells around.
class Welder {
 public:
  explicit Welder(float tolerance) : tolerance_(tolerance) {}

  Vec3 Weld(Vec3 p) {
    const int64_t cx = Cell(p.x), cy = Cell(p.y), cz = Cell(p.z);
    for (int64_t dz = -1; dz <= 1; ++dz)
      for (int64_t dy = -1; dy <= 1; ++dy)
        for (int64_t dx = -1; dx <= 1; ++dx) {
          auto found = cells_.find(Key(cx + dx, cy + dy, cz + dz));
          if (found == cells_.end()) continue;
          for (const Vec3& q : found->second)
            if (std::fabs(q.x - p.x) <= tolerance_ && std::fabs(q.y - p.y) <= tolerance_ &&
                std::fabs(q.z - p.z) <= tolerance_)
              return q;
        }
    cells_[Key(cx, cy, cz)].push_back(p);
    return p;
  }

 private:
  int64_t Cell(float v) const { return static_cast<int64_t>(std::floor(v / tolerance_)); }
  static uint64_t Key(int64_t x, int64_t y, int64_t z) {
    auto part = [](int64_t v) { return static_cast<uint64_t>(v) & 0x1fffffu; };
    return part(x) | (part(y) << 21) | (part(z) << 42);
  }

  float tolerance_;
  std::unordered_map<uint64_t, std::vector<Vec3>> cells_;
};

}  // namespace

SimplifyResult SimplifyObjects(Model& model, const std::vector<int>& objects, float maxError,
                               const ErrorSpace& errorSpace, float weldTolerance) {
  SimplifyResult result;
  // Gather every face group of the objects into one surface, one corner per (group, vertex).
  std::vector<Corner> corners;
  std::vector<uint32_t> indices;
  Welder welder(weldTolerance);
  for (int o : objects) {
    if (o < 0 || static_cast<size_t>(o) >= model.objects.size()) throw std::out_of_range("no such object");
    Object& obj = model.objects[static_cast<size_t>(o)];
    for (Vertex& v : obj.vertices) v.position = welder.Weld(v.position);
    for (size_t g = 0; g < obj.groups.size(); ++g) {
      std::unordered_map<uint32_t, uint32_t> corner;
      for (uint32_t i : obj.groups[g].indices) {
        auto [at, added] = corner.try_emplace(i, static_cast<uint32_t>(corners.size()));
        if (added) corners.push_back({o, g, i});
        indices.push_back(at->second);
      }
    }
  }
  result.trianglesBefore = indices.size() / 3;
  if (indices.empty()) return result;

  std::vector<float> positions;
  positions.reserve(corners.size() * 3);
  for (const Corner& c : corners) {
    Vec3 p = model.objects[static_cast<size_t>(c.object)].vertices[c.vertex].position;
    if (errorSpace) p = errorSpace(p);
    positions.insert(positions.end(), {p.x, p.y, p.z});
  }
  const float scale = meshopt_simplifyScale(positions.data(), corners.size(), sizeof(float) * 3);
  std::vector<uint32_t> kept(indices.size());
  float relativeError = 0;
  kept.resize(meshopt_simplify(kept.data(), indices.data(), indices.size(), positions.data(), corners.size(),
                               sizeof(float) * 3, 0, maxError / scale, 0, &relativeError));
  result.error = relativeError * scale;

  // Back into the objects: each keeps the vertices its remaining triangles use, in their old order.
  for (int o : objects) {
    Object& obj = model.objects[static_cast<size_t>(o)];
    std::vector<std::vector<uint32_t>> groups(obj.groups.size());
    std::vector<uint32_t> renumber(obj.vertices.size(), UINT32_MAX);
    for (size_t t = 0; t + 2 < kept.size(); t += 3) {
      const Corner& a = corners[kept[t]];
      if (a.object != o) continue;
      for (int k = 0; k < 3; ++k) {
        const Corner& c = corners[kept[t + static_cast<size_t>(k)]];
        // A collapse moves a corner only onto another of its own group's corners.
        if (c.object != o || c.group != a.group) throw std::logic_error("a simplified triangle spans two groups");
        groups[a.group].push_back(c.vertex);
        renumber[c.vertex] = 0;
      }
    }
    std::vector<Vertex> vertices;
    for (size_t v = 0; v < obj.vertices.size(); ++v)
      if (renumber[v] == 0) {
        renumber[v] = static_cast<uint32_t>(vertices.size());
        vertices.push_back(obj.vertices[v]);
      }
    for (size_t g = 0; g < groups.size(); ++g) {
      for (uint32_t& i : groups[g]) i = renumber[i];
      obj.groups[g].indices = std::move(groups[g]);
      result.trianglesAfter += obj.groups[g].indices.size() / 3;
    }
    obj.vertices = std::move(vertices);
  }
  std::erase_if(model.patches,
                [&](const Patch& p) { return std::find(objects.begin(), objects.end(), p.object) != objects.end(); });
  return result;
}

}  // namespace skv::content
