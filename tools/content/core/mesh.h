// The content tools' own model representation: what a modelling tool would hold before export.
// Every object is a list of vertices (position, normal, two texture-coordinate sets) and face
// groups of triangles, one material each. Triangles are wound so that, seen from the front,
// their corners run clockwise (the renderer culls the other side): the outward normal of
// (a, b, c) is Cross(b - a, c - a).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/content/core/vec.h"

namespace skv::content {

struct Material {
  Vec3 ambient{0.6f, 0.6f, 0.6f};
  Vec3 diffuse{0.9f, 0.9f, 0.9f};
  Vec3 specular{0.3f, 0.3f, 0.3f};
  bool wrapU = true, wrapV = true;  // false = mirror
  std::string colourMap;            // file name under Texture\ (may be empty)
  std::string secondMap;            // light map, blend map or DOT3 normal map (may be empty)
};

struct Vertex {
  Vec3 position;
  Vec3 normal{0, 1, 0};
  Vec2 uv0, uv1;
};

struct FaceGroup {
  int material = -1;
  std::vector<uint32_t> indices;  // three per triangle, into the object's vertices
};

struct Object {
  std::string name;
  std::vector<Vertex> vertices;
  std::vector<FaceGroup> groups;
  FaceGroup& Group(int material);  // the group of that material, created on first use
};

// A rectangular grid of vertices built from a parametric surface: vertex (i, j) is at
// parameter (i / (columns - 1), j / (rows - 1)). Light baking walks these grids.
struct Patch {
  int object = 0;
  uint32_t firstVertex = 0;
  int columns = 0, rows = 0;
  float widthUnits = 0, heightUnits = 0;  // approximate world size along s and t
};

struct Model {
  std::string name;
  std::vector<Material> materials;
  std::vector<Object> objects;
  std::vector<Patch> patches;

  int AddMaterial(const Material& m);
  Object& AddObject(const std::string& name);
  void Bounds(Vec3& lo, Vec3& hi) const;
  size_t TriangleCount() const;
};

using SurfaceFn = std::function<Vec3(float s, float t)>;
using UvFn = std::function<Vec2(float s, float t, Vec3 position)>;

// Adds a grid patch to `object` (index into model.objects) in the group of `material`.
// Normals come from the surface's own derivatives (smooth across the patch); `flip` turns the
// patch's front side over. Returns the patch index.
int AddSurface(Model& model, int object, int material, int columns, int rows, const SurfaceFn& surface, const UvFn& uv,
               bool flip = false);

// A flat quad (corners in order a, b, c, d around it) as a 2 x 2 patch; the front side is the one
// from which a -> b -> c runs clockwise.
int AddQuad(Model& model, int object, int material, Vec3 a, Vec3 b, Vec3 c, Vec3 d, const UvFn& uv);

// An axis-aligned box's visible faces as quads; `faces` bit i skips face i
// (0 -x, 1 +x, 2 -y, 3 +y, 4 -z, 5 +z).
void AddBox(Model& model, int object, int material, Vec3 lo, Vec3 hi, const UvFn& uv, unsigned skip = 0);

// Planar texture projections in world units per texture repeat.
UvFn ProjectXZ(float scale);
UvFn ProjectXY(float scale);
UvFn ProjectZY(float scale);
// Picks the projection by the dominant axis of the surface normal at each vertex (tri-planar).
UvFn ProjectByParam(float scaleS, float scaleT);  // u = s * scaleS, v = t * scaleT

// Cuts every object into tiles of tileSize x tileSize world units seen from above (a triangle goes
// to the tile of its centre), each tile an object of its own named "<object>.<n>", with the
// vertices its triangles use. The saver culls objects by their boxes: of a large surface, only the
// tiles in view are drawn. Drops the patches, whose vertex ranges no longer hold.
void SplitIntoTiles(Model& model, float tileSize);

// Transforms every vertex of an object (positions by `fn`, normals recomputed by the caller if
// needed).
void TransformObject(Object& object, const std::function<Vec3(Vec3)>& fn, const std::function<Vec3(Vec3)>& normalFn);

}  // namespace skv::content
