#include "tools/content/world/scenery_detail.h"

#include <cmath>
#include <string>

#include "tools/content/core/simplify.h"
#include "tools/content/world/layout.h"

namespace skv::content::world {

namespace {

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

// Inside the fortress wall's block, or behind it below its top, away from the gateway and the
// passage: no camera sees there (the block's front and top hide it), but whatever lies there is
// rasterised wherever the wall is on screen. The dense grids' triangles are small beside the
// margin, so one whose corners are all in here is wholly in here.
bool HiddenInTheWall(Vec3 p) {
  const float margin = 4;
  const bool block =
      p.x < kWallFrontX - margin && p.z > kWallMinZ + margin && p.z < kWallMaxZ - margin && p.y < kWallTopY - margin;
  const bool passage = p.x > kPassageEndX - margin && p.z > kPassageMinZ - margin && p.z < kPassageMaxZ + margin;
  return block && !passage;
}

// Below the lava's surface (it wobbles by three units): every camera is above it.
bool UnderTheLava(Vec3 p) { return p.y < kLavaY - 4; }

// The backdrop's foot below the plateaus, away from the canyon where it closes the river's ends:
// the ground in front of it hides it from every camera above the ground.
bool UnderTheGround(Vec3 p) {
  const float margin = 10;
  const bool onPlateau = p.x > kWallBlockBackX + margin && p.x < 1000 - margin && p.z > kCanyonMinZ + margin &&
                         p.z < kCanyonMaxZ - margin && (p.x < RimWest(p.z) - 30 || p.x > RimEast(p.z) + 30);
  return onPlateau && p.y < GroundHeight(p.x, p.z) - margin;
}

bool HiddenRock(Vec3 p) { return HiddenInTheWall(p) || UnderTheLava(p); }
bool HiddenBackdrop(Vec3 p) { return HiddenRock(p) || UnderTheGround(p); }

// How far the surface may move, in world units. The canyon and plateaus are seen from a hundred
// units and more (the flights in the canyon keep to its middle), the backdrop from five hundred
// and more; the lava floor only wobbles by three units anyway.
struct Budget {
  const char* mesh;
  float maxError;
  bool stretchRoadSide;
  bool (*hidden)(Vec3);  // a point no camera sees; a triangle with three such corners goes
};
constexpr Budget kBudgets[] = {
    {"Rocks", 5.0f, true, HiddenRock},
    {"rock_back", 10.0f, false, HiddenBackdrop},
    {"Bottom", 2.0f, false, nullptr},
};

void DropHiddenTriangles(Model& m, bool (*hidden)(Vec3)) {
  for (Object& o : m.objects)
    for (FaceGroup& g : o.groups) {
      std::vector<uint32_t> kept;
      for (size_t i = 0; i + 2 < g.indices.size(); i += 3) {
        const uint32_t* t = &g.indices[i];
        if (hidden(o.vertices[t[0]].position) && hidden(o.vertices[t[1]].position) && hidden(o.vertices[t[2]].position))
          continue;
        kept.insert(kept.end(), t, t + 3);
      }
      g.indices = std::move(kept);
    }
}

}  // namespace

void SimplifyScenery(std::vector<Model>& meshes) {
  for (Model& m : meshes)
    for (const Budget& b : kBudgets) {
      if (m.name != b.mesh) continue;
      if (b.hidden) DropHiddenTriangles(m, b.hidden);
      std::vector<int> objects;
      for (size_t o = 0; o < m.objects.size(); ++o) objects.push_back(static_cast<int>(o));
      SimplifyObjects(m, objects, b.maxError, b.stretchRoadSide ? ErrorSpace(RoadSideStretched) : ErrorSpace());
    }
}

}  // namespace skv::content::world
