#include "tools/content/world/world_content.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "tools/content/world/lighting.h"
#include "tools/content/world/models.h"
#include "tools/content/world/scenery_detail.h"
#include "tools/content/world/textures.h"

namespace skv::content::world {

namespace {

Model BumpTwin(const Model& plain, const std::string& name, const std::string& normalMap,
               const std::string& colourFrom = "", const std::string& colourTo = "") {
  Model twin = plain;
  twin.name = name;
  for (Material& m : twin.materials) {
    m.secondMap = normalMap;
    if (!colourFrom.empty() && m.colourMap == colourFrom) m.colourMap = colourTo;
  }
  return twin;
}

// The colour map of a bump-lit twin of the road or the bridge. Its ambient pass tints the
// picture blue-violet and the additive pass of the violet scenery light is weighed by the colour
// map's alpha (it blends by source alpha), so less blue and half the weight keep the stones as
// bright and as grey as their baked, fixed-function look.
Image BumpPathColour(const Image& colour) {
  Image out = colour;
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x) {
      Rgba& c = out.At(x, y);
      c.b *= 0.6f;
      c.a = 0.5f;
    }
  return out;
}

}  // namespace

std::vector<Model> BuildDetailedMapGeometry() {
  std::vector<Model> m;
  m.push_back(BuildRoad());
  m.push_back(BuildBottom());
  m.push_back(BuildBridge());
  m.push_back(BuildRocks());
  m.push_back(BuildWall(true));
  m.push_back(BuildWall(false));
  m.push_back(BuildRockBack());
  return m;
}

std::vector<Model> BuildMapGeometry() {
  std::vector<Model> m = BuildDetailedMapGeometry();
  SimplifyScenery(m);
  return m;
}

std::vector<Placement> PlaceMeshes(const std::vector<Model>& meshes) {
  std::vector<Placement> out;
  for (size_t i = 0; i < meshes.size(); ++i) {
    Vec3 lo, hi;
    meshes[i].Bounds(lo, hi);
    Placement p;
    p.mesh = static_cast<int>(i);
    p.position = lo + (hi - lo) / 2.0f;
    p.height = hi.y - lo.y;
    p.kind = meshes[i].name.find("ump") != std::string::npos ? 2 : 0;
    out.push_back(p);
  }
  // Near to far as the camera mostly sees them: the road and bridge it follows, the walls, the
  // canyon, the backdrop, the lava floor. Drawn in this order, most hidden pixels fail the depth
  // test before they are shaded (the bump path's frames were 8 % faster under llvmpipe).
  static const char* const kNearToFar[] = {"Road", "center", "Wall_Left", "Wall_Right", "Rocks", "rock_back", "Bottom"};
  auto rank = [&](const Placement& p) {
    const std::string& name = meshes[static_cast<size_t>(p.mesh)].name;
    const auto* at = std::find(std::begin(kNearToFar), std::end(kNearToFar), name);
    return static_cast<int>(at - std::begin(kNearToFar));  // bump twins and the rest after them
  };
  std::stable_sort(out.begin(), out.end(), [&](const Placement& a, const Placement& b) { return rank(a) < rank(b); });
  return out;
}

WorldContent BuildWorldContent() {
  WorldContent w;
  // Light maps: one atlas per mesh, sized by how much of the screen the mesh fills.
  struct Bake {
    Model model;
    const char* map;
    int size;
  };
  std::vector<Bake> bakes;
  std::vector<Model> geometry = BuildDetailedMapGeometry();
  const char* maps[] = {"lm_road.jpg",      "lm_bottom.jpg",     "lm_center.jpg",   "lm_rocks.jpg",
                        "lm_wall_left.jpg", "lm_wall_right.jpg", "lm_rock_back.jpg"};
  const int sizes[] = {512, 128, 512, 1024, 512, 512, 1024};
  for (size_t i = 0; i < geometry.size(); ++i) {
    Model& m = geometry[i];
    LightFn light = SceneLight;
    if (m.name == "Bottom") light = [](Vec3, Vec3) { return Vec3{1.25f, 1.15f, 1.05f}; };
    w.textures.push_back({maps[i], BakeLightMap(m, maps[i], sizes[i], light)});
    w.mapMeshes.push_back(std::move(m));
  }
  // Baked from the dense grids, drawn with fewer triangles.
  SimplifyScenery(w.mapMeshes);
  w.mapMeshes.push_back(BumpTwin(w.mapMeshes[0], "Road_Bump", tex::kRoadDot3, tex::kRoad, tex::kRoadBumpColour));
  w.mapMeshes.push_back(
      BumpTwin(w.mapMeshes[2], "center_bump", tex::kBridgeDot3, tex::kBridge, tex::kBridgeBumpColour));
  w.placements = PlaceMeshes(w.mapMeshes);

  for (bool left : {true, false}) {
    Model g = BuildGate(left);
    std::string map = left ? "lm_gates_left.jpg" : "lm_gates_right.jpg";
    w.textures.push_back({map, BakeLightMap(g, map, 256, SceneLight)});
    w.gates.push_back(std::move(g));
  }
  w.gates.push_back(BumpTwin(w.gates[0], "Gates_left_Bump", tex::kGateDot3));
  w.gates.push_back(BumpTwin(w.gates[1], "Gates_right_Bump", tex::kGateDot3));

  Surface rock = RockStrata(512), ground = Ground(512), road = RoadStones(512), wall = WallBlocks(512),
          bridge = BridgeBlocks(512), lava = Lava(256), gate = GateWood(256, 512), iron = Iron(128);
  w.textures.push_back({tex::kRock, std::move(rock.colour)});
  w.textures.push_back({tex::kGround, std::move(ground.colour)});
  w.textures.push_back({tex::kRoad, road.colour});
  w.textures.push_back({tex::kRoadBumpColour, BumpPathColour(road.colour)});
  w.textures.push_back({tex::kRoadDot3, NormalMap(road.height, 6.0f, road.gloss)});
  w.textures.push_back({tex::kWall, std::move(wall.colour)});
  w.textures.push_back({tex::kBridge, bridge.colour});
  w.textures.push_back({tex::kBridgeBumpColour, BumpPathColour(bridge.colour)});
  w.textures.push_back({tex::kBridgeDot3, NormalMap(bridge.height, 6.0f, bridge.gloss)});
  w.textures.push_back({tex::kLava, std::move(lava.colour)});
  w.textures.push_back({tex::kGate, gate.colour});
  w.textures.push_back({tex::kGateDot3, NormalMap(gate.height, 5.0f, gate.gloss)});
  w.textures.push_back({tex::kIron, std::move(iron.colour)});
  return w;
}

}  // namespace skv::content::world
