/*
 * Builds and reshapes the meshes that the exporters later read. AddSurface does the main work,
 * sampling a parametric function into a grid of vertices and triangles and recording the grid as a
 * patch; AddQuad feeds it a flat function, and AddBox calls AddQuad per face. The Project
 * functions supply texture coordinates for these builders. SplitIntoTiles belongs after any step
 * that walks patches, because it renumbers vertices and clears the patch list.
 */
#include "tools/content/core/mesh.h"

#include <cmath>
#include <map>
#include <utility>

namespace skv::content {

// The returned reference points into the groups vector, so adding another group can invalidate it.
FaceGroup& Object::Group(int material) {
  for (FaceGroup& g : groups)
    if (g.material == material) return g;
  groups.push_back(FaceGroup{material, {}});
  return groups.back();
}

int Model::AddMaterial(const Material& m) {
  materials.push_back(m);
  return static_cast<int>(materials.size()) - 1;
}

// The reference holds until the next object is added, which may move the vector; an index stays
// good for longer.
Object& Model::AddObject(const std::string& objectName) {
  objects.push_back(Object{objectName, {}, {}});
  return objects.back();
}

// Without any vertices lo and hi keep the values the caller gave them.
void Model::Bounds(Vec3& lo, Vec3& hi) const {
  bool first = true;
  for (const Object& o : objects)
    for (const Vertex& v : o.vertices) {
      if (first) {
        lo = hi = v.position;
        first = false;
      }
      lo = Min(lo, v.position);
      hi = Max(hi, v.position);
    }
}

size_t Model::TriangleCount() const {
  size_t n = 0;
  for (const Object& o : objects)
    for (const FaceGroup& g : o.groups) n += g.indices.size() / 3;
  return n;
}

// Columns and rows must each be at least 2, since the parameter steps divide by one less than the
// count. The surface function is called several times per vertex, so it must give the same point
// for the same parameters.
int AddSurface(Model& model, int object, int material, int columns, int rows, const SurfaceFn& surface, const UvFn& uv,
               bool flip) {
  Object& obj = model.objects[static_cast<size_t>(object)];
  Patch patch;
  patch.object = object;
  patch.firstVertex = static_cast<uint32_t>(obj.vertices.size());
  patch.columns = columns;
  patch.rows = rows;
  // Half a grid step each way, so the normal reflects the slope close to the vertex.
  const float es = 0.5f / static_cast<float>(columns - 1), et = 0.5f / static_cast<float>(rows - 1);
  for (int j = 0; j < rows; ++j) {
    float t = static_cast<float>(j) / static_cast<float>(rows - 1);
    for (int i = 0; i < columns; ++i) {
      float s = static_cast<float>(i) / static_cast<float>(columns - 1);
      Vertex v;
      v.position = surface(s, t);
      // Derivatives from neighbours inside the parameter square (one-sided at the borders).
      float s0 = std::max(0.0f, s - es), s1 = std::min(1.0f, s + es);
      float t0 = std::max(0.0f, t - et), t1 = std::min(1.0f, t + et);
      Vec3 ds = surface(s1, t) - surface(s0, t);
      Vec3 dt = surface(s, t1) - surface(s, t0);
      // The normal and the winding chosen further down must agree; flip reverses both together.
      Vec3 n = Cross(dt, ds);
      v.normal = Normalize(flip ? -n : n);
      v.uv0 = uv(s, t, v.position);
      obj.vertices.push_back(v);
    }
  }
  // Size along each parameter, measured along the middle lines.
  for (int i = 1; i < columns; ++i)
    patch.widthUnits += Length(surface(static_cast<float>(i) / (columns - 1), 0.5f) -
                               surface(static_cast<float>(i - 1) / (columns - 1), 0.5f));
  for (int j = 1; j < rows; ++j)
    patch.heightUnits += Length(surface(0.5f, static_cast<float>(j) / (rows - 1)) -
                                surface(0.5f, static_cast<float>(j - 1) / (rows - 1)));
  FaceGroup& g = obj.Group(material);
  for (int j = 0; j + 1 < rows; ++j)
    for (int i = 0; i + 1 < columns; ++i) {
      // With 3 columns, the cell at j = 1, i = 0 has a = first + 3, b = first + 4, c = first + 6
      // and d = first + 7.
      uint32_t a = patch.firstVertex + static_cast<uint32_t>(j * columns + i);
      uint32_t b = a + 1, c = a + static_cast<uint32_t>(columns), d = c + 1;
      // (a, c, b) has normal Cross(dt, ds).
      if (!flip) {
        g.indices.insert(g.indices.end(), {a, c, b, b, c, d});
      } else {
        // Swapping two corners in each triangle turns its front side over while keeping the same
        // b-c diagonal.
        g.indices.insert(g.indices.end(), {a, b, c, b, d, c});
      }
    }
  model.patches.push_back(patch);
  return static_cast<int>(model.patches.size()) - 1;
}

// The second row runs from d to c, so the four vertices are stored in the order a, b, d, c.
int AddQuad(Model& model, int object, int material, Vec3 a, Vec3 b, Vec3 c, Vec3 d, const UvFn& uv) {
  // Parameter s runs a -> b, t runs a -> d. The unflipped patch faces Cross(d - a, b - a), the
  // back of a clockwise a -> b -> c, so the patch is flipped.
  return AddSurface(
      model, object, material, 2, 2, [=](float s, float t) { return Lerp(Lerp(a, b, s), Lerp(d, c, s), t); }, uv, true);
}

void AddBox(Model& model, int object, int material, Vec3 lo, Vec3 hi, const UvFn& uv, unsigned skip) {
  Vec3 p[8];
  // Bits 0, 1 and 2 of the index choose the high x, y and z, so corner 5 is high x, low y, high z.
  for (int i = 0; i < 8; ++i) p[i] = {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
  // Each face listed clockwise as seen from outside.
  const int faces[6][4] = {
      {4, 6, 2, 0},  // -x: seen from -x looking +x
      {1, 3, 7, 5},  // +x
      {4, 0, 1, 5},  // -y
      {2, 6, 7, 3},  // +y
      {0, 2, 3, 1},  // -z
      {5, 7, 6, 4},  // +z
  };
  for (int f = 0; f < 6; ++f) {
    // A skip value of 5 has bits 0 and 2 set and leaves out the -x and -y faces. Faces share no
    // vertices, which keeps the box edges hard.
    if (skip & (1u << f)) continue;
    AddQuad(model, object, material, p[faces[f][0]], p[faces[f][1]], p[faces[f][2]], p[faces[f][3]], uv);
  }
}

UvFn ProjectXZ(float scale) {
  return [=](float, float, Vec3 p) { return Vec2{p.x / scale, p.z / scale}; };
}
// v runs down the picture while y runs up, hence the minus sign, which keeps pictures upright on
// walls.
UvFn ProjectXY(float scale) {
  return [=](float, float, Vec3 p) { return Vec2{p.x / scale, -p.y / scale}; };
}
UvFn ProjectZY(float scale) {
  return [=](float, float, Vec3 p) { return Vec2{p.z / scale, -p.y / scale}; };
}
UvFn ProjectByParam(float scaleS, float scaleT) {
  return [=](float s, float t, Vec3) { return Vec2{s * scaleS, t * scaleT}; };
}

void SplitIntoTiles(Model& model, float tileSize) {
  std::vector<Object> tiles;
  for (const Object& o : model.objects) {
    // Tile (column, row) -> its object; std::map keeps the tiles in a fixed order.
    std::map<std::pair<long, long>, Object> byTile;
    // For each tile, maps a vertex number of the source object to its number in the tile;
    // UINT32_MAX means not copied yet. A vertex used by triangles in two tiles is copied into
    // both.
    std::map<std::pair<long, long>, std::vector<uint32_t>> renumber;
    for (const FaceGroup& g : o.groups)
      for (size_t i = 0; i + 2 < g.indices.size(); i += 3) {
        const Vec3 centre = (o.vertices[g.indices[i]].position + o.vertices[g.indices[i + 1]].position +
                             o.vertices[g.indices[i + 2]].position) /
                            3.0f;
        // Floor keeps the tiles equal around the origin: with tiles of 10, x = -1 goes to tile -1,
        // where truncation would put it in tile 0.
        const std::pair<long, long> key{std::lround(std::floor(centre.x / tileSize)),
                                        std::lround(std::floor(centre.z / tileSize))};
        Object& tile = byTile[key];
        std::vector<uint32_t>& index = renumber[key];
        if (index.empty()) index.assign(o.vertices.size(), UINT32_MAX);
        FaceGroup& out = tile.Group(g.material);
        for (size_t k = 0; k < 3; ++k) {
          const uint32_t v = g.indices[i + k];
          if (index[v] == UINT32_MAX) {
            index[v] = static_cast<uint32_t>(tile.vertices.size());
            tile.vertices.push_back(o.vertices[v]);
          }
          out.indices.push_back(index[v]);
        }
      }
    // Numbering restarts for each source object. An object without triangles produces no tile and
    // disappears.
    int n = 0;
    for (auto& [key, tile] : byTile) {
      tile.name = o.name + "." + std::to_string(n++);
      tiles.push_back(std::move(tile));
    }
  }
  model.objects = std::move(tiles);
  model.patches.clear();
}

// Normals have their own function because a translation must not move them, and they are brought
// back to unit length afterwards. Triangle order is untouched, so a mirroring fn turns the front
// sides over.
void TransformObject(Object& object, const std::function<Vec3(Vec3)>& fn, const std::function<Vec3(Vec3)>& normalFn) {
  for (Vertex& v : object.vertices) {
    v.position = fn(v.position);
    v.normal = Normalize(normalFn(v.normal));
  }
}

}  // namespace skv::content
