// The simplifier over small grids: flat ground collapses to a few triangles without holes, pieces
// that meet along an edge (in two objects, or a hair apart) stay joined, what is left are the
// input's own vertices, relief taller than the error survives, and the error space decides what
// counts as tall.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "tools/content/core/mesh.h"
#include "tools/content/core/simplify.h"

using namespace skv::content;

namespace {

// A height field over [x0, x1] x [0, 100] as one grid patch facing up, uv = its own x and z.
void AddGround(Model& m, int object, int material, float x0, float x1, const std::function<float(float, float)>& h,
               float jitterAtX0 = 0) {
  AddSurface(
      m, object, material, 21, 21,
      [=](float s, float t) {
        float x = Lerp(x0, x1, s), z = t * 100;
        if (s == 0) x += jitterAtX0;
        return Vec3{x, h(x, z), z};
      },
      [](float, float, Vec3 p) {
        return Vec2{p.x, p.z};
      });
}

float Flat(float, float) { return 0; }

// Area covered seen from above, per object.
float AreaFromAbove(const Object& o) {
  float area = 0;
  for (const FaceGroup& g : o.groups)
    for (size_t i = 0; i + 2 < g.indices.size(); i += 3) {
      Vec3 a = o.vertices[g.indices[i]].position, b = o.vertices[g.indices[i + 1]].position,
           c = o.vertices[g.indices[i + 2]].position;
      area += std::fabs(Cross(b - a, c - a).y) / 2;
    }
  return area;
}

// Edges used by one triangle only, across every object, that do not lie on the square's border:
// a crack.
int InnerOpenEdges(const Model& m, float x0, float x1) {
  using Point = std::tuple<float, float, float>;
  std::map<std::pair<Point, Point>, int> uses;
  auto key = [](Vec3 p) { return Point{p.x, p.y, p.z}; };
  for (const Object& o : m.objects)
    for (const FaceGroup& g : o.groups)
      for (size_t i = 0; i + 2 < g.indices.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
          Point a = key(o.vertices[g.indices[i + static_cast<size_t>(k)]].position);
          Point b = key(o.vertices[g.indices[i + static_cast<size_t>((k + 1) % 3)]].position);
          ++uses[std::minmax(a, b)];
        }
  int open = 0;
  auto onBorder = [&](const Point& p) {
    auto [x, y, z] = p;
    return std::fabs(x - x0) < 0.01f || std::fabs(x - x1) < 0.01f || z == 0 || z == 100;
  };
  for (const auto& [edge, count] : uses)
    if (count == 1 && !(onBorder(edge.first) && onBorder(edge.second))) ++open;
  return open;
}

TEST(Simplify, FlatGroundInTwoObjectsCollapsesWithoutHoles) {
  Model m;
  m.AddMaterial({});
  m.AddMaterial({});
  m.AddObject("west");
  m.AddObject("east");
  AddGround(m, 0, 0, 0, 100, Flat);
  AddGround(m, 1, 1, 100, 200, Flat);
  const Model before = m;

  SimplifyResult r = SimplifyObjects(m, {0, 1}, 0.1f);
  EXPECT_EQ(r.trianglesBefore, 2u * 20 * 20 * 2);
  EXPECT_LE(r.trianglesAfter, 16u);
  EXPECT_EQ(r.trianglesAfter, m.TriangleCount());
  EXPECT_TRUE(m.patches.empty());
  for (int o = 0; o < 2; ++o) {
    const Object& obj = m.objects[static_cast<size_t>(o)];
    ASSERT_EQ(obj.groups.size(), 1u);
    EXPECT_EQ(obj.groups[0].material, o);
    EXPECT_NEAR(AreaFromAbove(obj), 100 * 100, 0.01f) << obj.name;
    // Every vertex left is one of the object's own, with its texture coordinates.
    for (const Vertex& v : obj.vertices) {
      bool found = false;
      for (const Vertex& w : before.objects[static_cast<size_t>(o)].vertices)
        found = found || (v.position.x == w.position.x && v.position.z == w.position.z && v.uv0.x == w.uv0.x &&
                          v.uv0.y == w.uv0.y);
      EXPECT_TRUE(found) << obj.name << " at " << v.position.x << ", " << v.position.z;
    }
  }
  EXPECT_EQ(InnerOpenEdges(m, 0, 200), 0);
}

TEST(Simplify, PiecesAHairApartAreWeldedAndStayJoined) {
  auto hills = [](float x, float z) { return 3 * std::sin(x / 17) * std::cos(z / 23); };
  Model m;
  m.AddMaterial({});
  m.AddObject("ground");
  AddGround(m, 0, 0, 0, 100, hills);
  AddGround(m, 0, 0, 100, 200, hills, 0.004f);  // its first column 0.004 off the other's last
  SimplifyObjects(m, {0}, 0.5f);
  EXPECT_EQ(InnerOpenEdges(m, 0, 200), 0);
  EXPECT_LT(m.TriangleCount(), 1600u);
}

TEST(Simplify, ReliefTallerThanTheErrorSurvives) {
  // One spike of height 10 in flat ground: with an error of 1 its tip stays, with 20 it goes.
  auto spike = [](float x, float z) { return (x == 50 && z == 50) ? 10.0f : 0.0f; };
  for (float error : {1.0f, 20.0f}) {
    Model m;
    m.AddMaterial({});
    m.AddObject("ground");
    AddGround(m, 0, 0, 0, 100, spike);
    SimplifyResult r = SimplifyObjects(m, {0}, error);
    EXPECT_LE(r.error, error);
    float top = 0;
    for (const Vertex& v : m.objects[0].vertices) top = std::max(top, v.position.y);
    EXPECT_EQ(top, error < 10 ? 10.0f : 0.0f) << "error " << error;
  }
}

TEST(Simplify, TheErrorSpaceDecidesWhatCountsAsTall) {
  // A bump of 1 under an error of 1 goes, unless heights count ten times over.
  auto bump = [](float x, float z) { return (x == 50 && z == 50) ? 1.0f : 0.0f; };
  for (bool stretched : {false, true}) {
    Model m;
    m.AddMaterial({});
    m.AddObject("ground");
    AddGround(m, 0, 0, 0, 100, bump);
    SimplifyObjects(m, {0}, 1.0f,
                    stretched ? ErrorSpace([](Vec3 p) {
                      return Vec3{p.x, p.y * 10, p.z};
                    })
                              : ErrorSpace());
    float top = 0;
    for (const Vertex& v : m.objects[0].vertices) top = std::max(top, v.position.y);
    EXPECT_EQ(top, stretched ? 1.0f : 0.0f);
  }
}

TEST(Simplify, OtherObjectsAndTheirPatchesAreLeftAlone) {
  Model m;
  m.AddMaterial({});
  m.AddObject("simplified");
  m.AddObject("kept");
  AddGround(m, 0, 0, 0, 100, Flat);
  AddGround(m, 1, 0, 200, 300, Flat);
  SimplifyObjects(m, {0}, 0.1f);
  EXPECT_EQ(m.objects[1].vertices.size(), 21u * 21u);
  EXPECT_EQ(m.objects[1].groups[0].indices.size(), 20u * 20u * 6u);
  ASSERT_EQ(m.patches.size(), 1u);
  EXPECT_EQ(m.patches[0].object, 1);
}

}  // namespace
