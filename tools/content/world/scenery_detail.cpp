#include "tools/content/world/scenery_detail.h"

#include <cmath>
#include <string>

#include "tools/content/core/simplify.h"
#include "tools/content/world/layout.h"

namespace skv::content::world {

namespace {

// How far the surface may move, in world units. The canyon and plateaus are seen from a hundred
// units and more (the flights in the canyon keep to its middle), the backdrop from five hundred
// and more; the lava floor only wobbles by three units anyway.
struct Budget {
  const char* mesh;
  float maxError;
  bool stretchRoadSide;
};
constexpr Budget kBudgets[] = {
    {"Rocks", 5.0f, true},
    {"rock_back", 10.0f, false},
    {"Bottom", 2.0f, false},
};

// The ground beside the road counts up to 31 times over in height, fading out over 200 units:
// simplified with the canyon's error, it would rise through the road's sloping edges. Only points
// on the ground are stretched; the canyon below the rim and the rock above it are measured as
// they are.
Vec3 RoadSideStretched(Vec3 p) {
  const float ground = kRoadY - 1;
  if (p.y <= ground || std::fabs(p.y - GroundHeight(p.x, p.z)) > 0.01f) return p;
  const float nearRoad = 1 - Smooth(kRoadHalfWidth + 20, kRoadHalfWidth + 200, DistanceToRoad(p.x, p.z));
  p.y = ground + (p.y - ground) * (1 + 30 * nearRoad);
  return p;
}

}  // namespace

void SimplifyScenery(std::vector<Model>& meshes) {
  for (Model& m : meshes)
    for (const Budget& b : kBudgets) {
      if (m.name != b.mesh) continue;
      std::vector<int> objects;
      for (size_t o = 0; o < m.objects.size(); ++o) objects.push_back(static_cast<int>(o));
      SimplifyObjects(m, objects, b.maxError, b.stretchRoadSide ? ErrorSpace(RoadSideStretched) : ErrorSpace());
    }
}

}  // namespace skv::content::world
