// Cutting a model into tiles: every triangle lands in exactly one tile, with its corners and
// material as they were, and each tile's triangles have their centres inside it.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/content/core/mesh.h"

using namespace skv::content;

namespace {

TEST(Mesh, SplitIntoTilesKeepsEveryTriangleOnce) {
  Model m;
  m.AddMaterial({});
  m.AddMaterial({});
  m.AddObject("ground");
  m.AddObject("cliff");
  // 1000 x 700 units of ground in two materials, and a wall across a tile border.
  AddSurface(
      m, 0, 0, 11, 8,
      [](float s, float t) {
        return Vec3{s * 500, 0, t * 700};
      },
      ProjectXZ(100));
  AddSurface(
      m, 0, 1, 11, 8,
      [](float s, float t) {
        return Vec3{500 + s * 500, 0, t * 700};
      },
      ProjectXZ(100));
  AddQuad(m, 1, 0, {-50, 0, 590}, {-50, 80, 590}, {-50, 80, 620}, {-50, 0, 620}, ProjectZY(100));
  const Model before = m;

  SplitIntoTiles(m, 300);
  EXPECT_TRUE(m.patches.empty());
  EXPECT_EQ(m.TriangleCount(), before.TriangleCount());
  // Ground 0..1000 x 0..700 in 300-unit tiles: 4 x 3; the cliff's two triangles straddle z = 600.
  size_t ground = 0;
  for (const Object& o : m.objects) {
    ground += o.name.rfind("ground.", 0) == 0;
    ASSERT_LE(o.name.size(), 63u);  // the mesh file's limit
    bool first = true;
    float tileX = 0, tileZ = 0;
    for (const FaceGroup& g : o.groups)
      for (size_t i = 0; i + 2 < g.indices.size(); i += 3) {
        const Vec3 centre = (o.vertices[g.indices[i]].position + o.vertices[g.indices[i + 1]].position +
                             o.vertices[g.indices[i + 2]].position) /
                            3.0f;
        if (first) tileX = std::floor(centre.x / 300), tileZ = std::floor(centre.z / 300), first = false;
        EXPECT_EQ(std::floor(centre.x / 300), tileX) << o.name;
        EXPECT_EQ(std::floor(centre.z / 300), tileZ) << o.name;
        // The material stays: the ground's east half is material 1.
        if (o.name.rfind("ground.", 0) == 0) {
          EXPECT_EQ(g.material, centre.x > 500 ? 1 : 0) << o.name;
        }
      }
  }
  EXPECT_EQ(ground, 12u);
}

}  // namespace
