// Checks of the world's geometry and camera tracks, without building any files: every track has
// segments and stays out of the rock, the road starts in the gate passage with a long first
// segment, the map's placements keep every mesh in world units, the simplified rock stays under
// the road, closed along the rims and whole where it shows, the gates fit the swing, and the
// camera flights keep the braziers at a distance and look steeply down only from afar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include <string>
#include <vector>

#include "tools/content/world/layout.h"
#include "tools/content/world/models.h"
#include "tools/content/world/solid.h"
#include "tools/content/world/tracks.h"
#include "tools/content/world/world_content.h"

namespace skv {

using namespace skv::content;

namespace {

TEST(World, TracksHaveSegmentsAndStayOutOfTheRock) {
  std::vector<Model> models = world::BuildMapGeometry();
  std::vector<const Model*> solid;
  for (const Model& m : models)
    if (m.name != "Road" && m.name != "Bottom") solid.push_back(&m);
  world::SolidTest test(solid);
  std::vector<world::Track> tracks = world::CameraTracks();
  ASSERT_EQ(tracks.size(), 20u);
  for (size_t t = 0; t < tracks.size(); ++t) {
    const world::Track& tr = tracks[t];
    int segments = static_cast<int>((tr.keys.size() - 1) / 3);
    EXPECT_GE(segments, 1) << tr.name;
    EXPECT_EQ(tr.keys.size() % 3, 1u) << tr.name;
    for (int s = 0; s < segments; ++s)
      for (int i = 0; i <= 60; ++i) {
        Vec3 p = world::TrackPoint(tr, s, i / 60.0f);
        // The road track runs on the road surface: test a little above it.
        if (t == 0) p.y += 20;
        EXPECT_FALSE(test.InsideRock(p)) << tr.name << " segment " << s << " at " << p.x << ", " << p.y << ", " << p.z;
      }
    if (t > 0) {
      bool anyTarget = false;
      for (const world::TrackKey& k : tr.keys) anyTarget = anyTarget || k.hasTarget;
      EXPECT_TRUE(anyTarget) << tr.name;
    }
  }
}

TEST(World, RoadStartsInThePassageWithALongFirstSegment) {
  const world::Track road = world::CameraTracks()[0];
  EXPECT_NEAR(road.keys[0].position.x, -530.0f, 20.0f);
  EXPECT_FLOAT_EQ(road.keys[0].position.y, world::kRoadY);
  float length = 0;
  for (int i = 1; i <= 150; ++i)
    length += Length(world::TrackPoint(road, 0, i / 150.0f) - world::TrackPoint(road, 0, (i - 1) / 150.0f));
  EXPECT_GE(length, 430.0f);
}

TEST(World, SolidTestTellsRockFromAir) {
  std::vector<Model> models = world::BuildMapGeometry();
  std::vector<const Model*> solid;
  for (const Model& m : models) solid.push_back(&m);
  world::SolidTest test(solid);
  EXPECT_TRUE(test.InsideRock({200, 0, 100}));        // under the east plateau
  EXPECT_TRUE(test.InsideRock({-440, 200, 0}));       // inside the wall block
  EXPECT_FALSE(test.InsideRock({200, 100, 100}));     // above the plateau
  EXPECT_FALSE(test.InsideRock({-130, -200, -155}));  // under the bridge, over the lava
  EXPECT_FALSE(test.InsideRock({-600, 100, -157}));   // in the gate passage
}

TEST(World, PlacementsKeepMeshesInWorldUnits) {
  std::vector<Model> meshes = world::BuildMapGeometry();
  std::vector<world::Placement> places = world::PlaceMeshes(meshes);
  ASSERT_EQ(places.size(), meshes.size());
  std::vector<int> placed(meshes.size(), 0);
  for (const world::Placement& place : places) {
    ASSERT_GE(place.mesh, 0);
    ASSERT_LT(static_cast<size_t>(place.mesh), meshes.size());
    const Model& mesh = meshes[static_cast<size_t>(place.mesh)];
    ++placed[static_cast<size_t>(place.mesh)];
    Vec3 lo, hi;
    mesh.Bounds(lo, hi);
    // The loader scales to height / (box height) and centres the box on the position.
    EXPECT_EQ(place.height / (hi.y - lo.y), 1.0f) << mesh.name;
    EXPECT_GT(hi.y - lo.y, 0.0f) << mesh.name;
    EXPECT_EQ(place.kind, 0) << mesh.name;
  }
  EXPECT_EQ(std::count(placed.begin(), placed.end(), 1), static_cast<long>(meshes.size())) << "each mesh placed once";
  // Drawn near to far: the road first, the lava floor last.
  EXPECT_EQ(meshes[static_cast<size_t>(places.front().mesh)].name, "Road");
  EXPECT_EQ(meshes[static_cast<size_t>(places.back().mesh)].name, "Bottom");
}

// The ground beside the road is simplified with the rest of the rock. Under the road's top, where
// the troops walk, it stays well below; along the sloping edges, which end one unit lower on the
// ground itself, it may lift a fraction of a unit (less than a pixel from any camera).
TEST(World, SimplifiedGroundStaysUnderTheRoad) {
  std::vector<Model> models = world::BuildMapGeometry();
  auto rocks = std::find_if(models.begin(), models.end(), [](const Model& m) { return m.name == "Rocks"; });
  ASSERT_NE(rocks, models.end());
  const float edge = world::kRoadHalfWidth + 6;  // the road mesh's outer edge
  size_t sampled = 0;
  for (const Object& o : rocks->objects)
    for (const FaceGroup& g : o.groups) {
      if (rocks->materials[static_cast<size_t>(g.material)].colourMap != world::tex::kGround) continue;
      for (size_t i = 0; i + 2 < g.indices.size(); i += 3) {
        const Vec3 a = o.vertices[g.indices[i]].position, b = o.vertices[g.indices[i + 1]].position,
                   c = o.vertices[g.indices[i + 2]].position;
        const Vec3 centre = (a + b + c) / 3.0f;
        const float reach = std::max({Length(a - centre), Length(b - centre), Length(c - centre)});
        if (world::DistanceToRoad(centre.x, centre.z) > edge + reach) continue;
        const int n = 12;
        for (int u = 0; u <= n; ++u)
          for (int v = 0; u + v <= n; ++v) {
            const Vec3 p = a + (b - a) * (u / float(n)) + (c - a) * (v / float(n));
            const float d = world::DistanceToRoad(p.x, p.z);
            // Behind the wall's front the passage floor covers the ground; past the portal, the tunnel.
            if (d >= edge || p.x < world::kWallFrontX || p.x > world::RoadTunnel().portalCentre.x) continue;
            const float limit = d <= world::kRoadHalfWidth ? world::kRoadY - 0.5f
                                                           : world::kRoadY - (d - world::kRoadHalfWidth) / 6 + 0.2f;
            ++sampled;
            ASSERT_LE(p.y, limit) << o.name << " at " << p.x << ", " << p.y << ", " << p.z << ", " << d
                                  << " from the road's centre";
          }
      }
    }
  EXPECT_GT(sampled, 100u);  // the test looked at the road side
}

// The canyon walls and the plateaus are simplified together and meet along the rims: no edge along
// a rim is left open, so no sliver of lava or sky shows between wall and ground.
TEST(World, SimplifiedRimsStayClosed) {
  std::vector<Model> models = world::BuildMapGeometry();
  auto rocks = std::find_if(models.begin(), models.end(), [](const Model& m) { return m.name == "Rocks"; });
  ASSERT_NE(rocks, models.end());
  using Point = std::tuple<float, float, float>;
  std::map<std::pair<Point, Point>, int> uses;
  for (const Object& o : rocks->objects)
    for (const FaceGroup& g : o.groups)
      for (size_t i = 0; i + 2 < g.indices.size(); i += 3)
        for (size_t k = 0; k < 3; ++k) {
          const Vec3 a = o.vertices[g.indices[i + k]].position, b = o.vertices[g.indices[i + (k + 1) % 3]].position;
          ++uses[std::minmax(Point{a.x, a.y, a.z}, Point{b.x, b.y, b.z})];
        }
  auto onRim = [](const Point& p) {
    const auto [x, y, z] = p;
    return y == world::kRoadY - 1 && z > world::kCanyonMinZ && z < world::kCanyonMaxZ &&
           (std::fabs(x - world::RimWest(z)) < 0.5f || std::fabs(x - world::RimEast(z)) < 0.5f);
  };
  int rimEdges = 0;
  for (const auto& [edge, count] : uses) {
    if (!onRim(edge.first) || !onRim(edge.second)) continue;
    ++rimEdges;
    EXPECT_EQ(count, 2) << "open rim edge at z " << std::get<2>(edge.first) << " to " << std::get<2>(edge.second);
  }
  EXPECT_GT(rimEdges, 10);
}

// What lies inside the wall's block is left out of the rock; everywhere a camera can see the
// ground (in front of the wall, in the gateway beside the road, past the wall's ends) it is still
// there, without holes.
TEST(World, GroundIsWholeWhereItShows) {
  std::vector<Model> models = world::BuildMapGeometry();
  auto rocks = std::find_if(models.begin(), models.end(), [](const Model& m) { return m.name == "Rocks"; });
  ASSERT_NE(rocks, models.end());
  auto covered = [&](float x, float z) {
    for (const Object& o : rocks->objects)
      for (const FaceGroup& g : o.groups)
        for (size_t i = 0; i + 2 < g.indices.size(); i += 3) {
          const Vec3 a = o.vertices[g.indices[i]].position, b = o.vertices[g.indices[i + 1]].position,
                     c = o.vertices[g.indices[i + 2]].position;
          const float d = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
          if (std::fabs(d) < 1e-6f) continue;
          const float u = ((x - a.x) * (c.z - a.z) - (c.x - a.x) * (z - a.z)) / d;
          const float v = ((b.x - a.x) * (z - a.z) - (x - a.x) * (b.z - a.z)) / d;
          if (u >= -1e-4f && v >= -1e-4f && u + v <= 1 + 1e-4f) return true;
        }
    return false;
  };
  int checked = 0, gone = 0;
  for (float x = -790; x < 990; x += 37)
    for (float z = -1290; z < 1140; z += 41) {
      const bool canyon = x > world::RimWest(z) - 5 && x < world::RimEast(z) + 5;
      const bool inWall = x < world::kWallFrontX && z > world::kWallMinZ && z < world::kWallMaxZ;
      const bool gateway = x > world::kWallBackX && z > world::kOpeningMinZ && z < world::kOpeningMaxZ;
      if (canyon || (inWall && !gateway)) {
        gone += inWall && !covered(x, z);
        continue;
      }
      ++checked;
      EXPECT_TRUE(covered(x, z)) << "no ground at " << x << ", " << z;
    }
  EXPECT_GT(checked, 1000);
  EXPECT_GT(gone, 50) << "the ground inside the wall's block is left out";
}

TEST(World, GateLeavesMeetAndSwingFree) {
  for (bool left : {true, false}) {
    Model g = world::BuildGate(left);
    Vec3 lo, hi;
    g.Bounds(lo, hi);
    EXPECT_NEAR((hi.z - lo.z) / 2, 33.7f, 0.01f);  // half-width along z: the swing's radius
    EXPECT_NEAR(hi.y - lo.y, 296.8f, 0.01f);
    EXPECT_NEAR((hi.y + lo.y) / 2, 182.0f, 0.01f);
    EXPECT_NEAR((lo.z + hi.z) / 2, left ? -191.36f : -123.961f, 0.01f);
    // Fully open the leaf lies along x inside the passage, clear of its side walls.
    EXPECT_GT(left ? lo.z : -hi.z, left ? world::kPassageMinZ : -world::kPassageMaxZ);
  }
}

TEST(World, FireModelIsUntexturedAndStandsItsHeight) {
  Model f = world::BuildFire();
  ASSERT_EQ(f.materials.size(), 1u);
  EXPECT_TRUE(f.materials[0].colourMap.empty());
  EXPECT_TRUE(f.materials[0].secondMap.empty());
  Vec3 lo, hi;
  f.Bounds(lo, hi);
  EXPECT_NEAR(hi.y - lo.y, 55.7f, 0.01f);
}

// A flight that passes a brazier close by, or looks at one from near, fills the screen with one
// flame for seconds: every flight keeps at least 190 units from both, and a brazier inside the
// view (34 degrees either side of where the flight looks) is at least 320 units away.
TEST(World, FlightsKeepTheBraziersAtADistance) {
  constexpr float kMinDistance = 190.0f;
  constexpr float kMinDistanceInView = 320.0f;
  const float viewCone = std::cos(0.6f);
  const std::vector<world::Track> tracks = world::CameraTracks();
  for (size_t t = 1; t < tracks.size(); ++t) {
    const world::Track& tr = tracks[t];
    const int segments = static_cast<int>((tr.keys.size() - 1) / 3);
    for (int s = 0; s < segments; ++s) {
      // A segment looks at its first key's target, or along its way without one.
      const world::TrackKey& start = tr.keys[static_cast<size_t>(3 * s)];
      for (int i = 0; i <= 60; ++i) {
        const Vec3 p = world::TrackPoint(tr, s, i / 60.0f);
        const Vec3 ahead = world::TrackPoint(tr, s, std::min(1.0f, i / 60.0f + 0.02f));
        const Vec3 look = Normalize(start.hasTarget ? start.target - p : ahead - p);
        for (const Vec3& fire : {world::kFireLeft, world::kFireRight}) {
          const Vec3 to = fire - p;
          const float distance = Length(to);
          ASSERT_GE(distance, kMinDistance) << tr.name << " segment " << s << " at " << i << "/60";
          const bool inView = Dot(Normalize(to), look) > viewCone;
          ASSERT_TRUE(!inView || distance >= kMinDistanceInView)
              << tr.name << " segment " << s << " at " << i << "/60: " << distance << " units, in view";
        }
      }
    }
  }
}

// A flight that looks steeply down at its target from close by shows nothing but paving: where
// a segment looks more than 50 degrees down, its target is at least 200 units away.
TEST(World, FlightsLookSteeplyDownOnlyFromAfar) {
  constexpr float kMinDistance = 200.0f;
  const float steep = std::sin(50.0f * 3.14159265f / 180.0f);
  const std::vector<world::Track> tracks = world::CameraTracks();
  for (size_t t = 1; t < tracks.size(); ++t) {
    const world::Track& tr = tracks[t];
    const int segments = static_cast<int>((tr.keys.size() - 1) / 3);
    for (int s = 0; s < segments; ++s) {
      const world::TrackKey& start = tr.keys[static_cast<size_t>(3 * s)];
      if (!start.hasTarget) continue;
      for (int i = 0; i <= 60; ++i) {
        const Vec3 to = start.target - world::TrackPoint(tr, s, i / 60.0f);
        const float distance = Length(to);
        EXPECT_TRUE(to.y / distance > -steep || distance >= kMinDistance)
            << tr.name << " segment " << s << " at " << i << "/60: " << distance << " units";
      }
    }
  }
}

}  // namespace

}  // namespace skv
