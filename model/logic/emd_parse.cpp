// EMD parsing: reads and checks the whole file into staging records, welds each object's corners
// into vertices, and only then moves the result into the mesh.
#include <cstring>
#include <utility>

#include "formats/byte_reader.h"
#include "model/logic/emd_model.h"
#include "model/logic/record_fields.h"

namespace skv {

namespace {

// Why parsing stopped, for tools; the first failure wins.
struct Failure {
  const char* what = nullptr;
  std::size_t offset = 0;
};

// Returns false so that a bool reader can report and leave in one statement. A reader that has
// already failed overrides the given text, which is why callers pass an empty string where only a
// failed read can bring them.
bool Fail(Failure* f, const ByteReader& r, const char* what) {
  if (f && !f->what) {
    f->what = r.ok() ? what : "the file ends early";
    f->offset = r.offset();
  }
  return false;
}

// Smallest possible encodings, used to check counts against what remains of the block.
// Record sizes from the format (formats/emd_format.h).
constexpr std::uint64_t kMinMaterialBytes = kEmdMinMaterialBytes;
constexpr std::uint64_t kMinBoneBytes = kEmdMinBoneBytes;
constexpr std::uint64_t kMinObjectBytes = kEmdMinObjectBytes;
constexpr std::uint64_t kMinPositionBytes = kEmdMinPositionBytes;
constexpr std::uint64_t kInfluenceBytes = kEmdInfluenceBytes;
constexpr std::uint64_t kMinGroupBytes = kEmdMinGroupBytes;
constexpr std::uint64_t kFaceBytes = kEmdFaceBytes;
constexpr std::uint64_t kTripleBytes = kEmdTripleBytes;

D3DCOLORVALUE ReadColour(ByteReader& r) {
  D3DCOLORVALUE c;
  c.r = r.F32();
  c.g = r.F32();
  c.b = r.F32();
  c.a = 1.0f;
  return c;
}

// Names ending in a, A, s or S (tga, dds) are drawn in the alpha pass.
bool IsAlphaTextureName(const char* name) {
  const std::size_t n = std::strlen(name);
  if (n == 0) return false;
  const char last = name[n - 1];
  return last == 'a' || last == 'A' || last == 's' || last == 'S';
}

bool ReadMaterial(ByteReader& r, EmdMaterial& m, Failure* f) {
  m.material = D3DMATERIAL8{};
  m.material.Ambient = ReadColour(r);
  m.material.Diffuse = ReadColour(r);
  m.material.Specular = ReadColour(r);
  // The value is dropped, but it must still be read so that the wrap modes after it are taken from
  // the right offset.
  r.F32();  // specular power: the system always draws with 50
  m.material.Power = 50.0f;
  m.wrapU = r.I32();
  m.wrapV = r.I32();
  const char* first = r.ZString(kMaxEmdTextureName);
  const char* second = r.ZString(kMaxEmdTextureName);
  if (!r.ok()) return Fail(f, r, "a texture name is longer than 127 bytes");
  CopyName(m.colourMapFile, first);
  CopyName(m.secondMapFile, second);
  return true;
}

bool ReadInfluences(ByteReader& r, std::uint32_t n, std::int32_t boneCount, std::vector<EmdInfluence>& out,
                    Failure* f) {
  for (std::uint32_t i = 0; i < n; ++i) {
    EmdInfluence inf;
    inf.bone = r.I32();
    inf.weight = r.F32();
    inf.value = ReadVec3(r);
    // With this test 0 <= bone < boneCount holds for every stored influence, and a model without
    // bones cannot have influences at all.
    if (!r.ok() || inf.bone < 0 || inf.bone >= boneCount)
      return Fail(f, r, "an influence names a bone the model does not have");
    out.push_back(inf);
  }
  return true;
}

bool ReadPosition(ByteReader& r, std::int32_t boneCount, EmdObject& obj, EmdPosition& pos, Failure* f) {
  pos = EmdPosition{};
  pos.bindPosition = ReadVec3(r);
  const std::uint32_t n = r.U32();
  if (!r.Fits(n, kInfluenceBytes)) return Fail(f, r, "influence count exceeds the file");
  // Taken before the entries are appended, because the whole object shares one influence array:
  // the position's own n entries come first, then n more for each of its normals.
  pos.firstInfluence = static_cast<std::uint32_t>(obj.influences.size());
  pos.influenceCount = n;
  if (!ReadInfluences(r, n, boneCount, obj.influences, f)) return false;

  const std::uint32_t normals = r.U32();
  // A normal has no influence count of its own; it repeats the position's n. With n = 2 each
  // normal takes 12 bytes for its vector and 2 * 20 for its influences, 52 in all. The product is
  // 64-bit, so a large n cannot wrap it.
  if (!r.Fits(normals, 12 + kInfluenceBytes * n)) return Fail(f, r, "normal count exceeds the file");
  pos.firstNormal = static_cast<std::uint32_t>(obj.normals.size());
  pos.normalCount = normals;
  for (std::uint32_t i = 0; i < normals; ++i) {
    EmdNormal normal{};
    normal.bindNormal = ReadVec3(r);
    normal.firstInfluence = static_cast<std::uint32_t>(obj.influences.size());
    if (!ReadInfluences(r, n, boneCount, obj.influences, f)) return false;
    obj.normals.push_back(normal);
  }

  const std::uint32_t sets = r.U32();
  if (!r.Fits(sets, 4)) return Fail(f, r, "coordinate set count exceeds the file");
  // Keeps the file's count even above 2, since ReadFaceGroup compares it with the sets a face
  // group brings. For a set the position lacks, firstCoord and coordCount stay 0 from the reset at
  // the top.
  pos.coordSetCount = sets;
  for (std::uint32_t s = 0; s < sets; ++s) {
    const std::uint32_t count = r.U32();
    if (!r.Fits(count, 8)) return Fail(f, r, "coordinate count exceeds the file");
    if (s < 2) {
      pos.firstCoord[s] = static_cast<std::uint32_t>(obj.coords.size());
      pos.coordCount[s] = count;
      for (std::uint32_t i = 0; i < count; ++i) {
        TexCoord uv;
        uv.u = r.F32();
        uv.v = r.F32();
        obj.coords.push_back(uv);
      }
    } else {
      r.Skip(std::uint64_t{count} * 8);  // only the first two sets reach the vertices
    }
  }
  return r.ok() || Fail(f, r, "");
}

// A face group as read, before welding: per corner its position and its (normal, t0, t1) key.
struct StagedGroup {
  // The two lists run in parallel: entry c of both describes corner c % 3 of face c / 3.
  std::vector<std::int32_t> cornerPositions;
  std::vector<EmdCorner> cornerKeys;
};

// The caller must have checked faces against the block first, because the list is sized before a
// single index is read.
bool ReadTriples(ByteReader& r, std::uint32_t faces, std::vector<std::int32_t>& out) {
  out.resize(std::size_t{faces} * 3);
  for (std::int32_t& i : out) i = r.I32();
  return r.ok();
}

bool ReadFaceGroup(ByteReader& r, const std::vector<EmdMaterial>& materials, const EmdObject& obj, EmdFaceGroup& group,
                   StagedGroup& staged, std::vector<std::int32_t>& scratch, Failure* f) {
  group = EmdFaceGroup{};
  group.materialIndex = r.I32();
  const std::uint32_t faces = r.U32();
  if (!r.Fits(faces, kFaceBytes)) return Fail(f, r, "face count exceeds the file");
  if (group.materialIndex < -1 || group.materialIndex >= static_cast<std::int32_t>(materials.size()))
    return Fail(f, r, "a face group names a material the model does not have");
  group.faceCount = static_cast<std::int32_t>(faces);
  group.alphaTextured = group.materialIndex != -1 &&
                        IsAlphaTextureName(materials[static_cast<std::size_t>(group.materialIndex)].colourMapFile);

  const std::size_t corners = std::size_t{faces} * 3;
  // Positions come first because the normal and coordinate indices that follow are local to each
  // corner's position and can be checked only once that position is known.
  if (!ReadTriples(r, faces, staged.cornerPositions)) return Fail(f, r, "");
  // Every key starts at -1, so a coordinate set that the position does not have compares equal
  // between corners and does not split vertices when they are welded.
  staged.cornerKeys.assign(corners, EmdCorner{-1, -1, -1});
  for (std::size_t c = 0; c < corners; ++c) {
    const std::int32_t p = staged.cornerPositions[c];
    if (p < 0 || static_cast<std::size_t>(p) >= obj.positions.size())
      return Fail(f, r, "a face names a position the object does not have");
  }
  if (!ReadTriples(r, faces, scratch)) return Fail(f, r, "");
  for (std::size_t c = 0; c < corners; ++c) {
    const EmdPosition& pos = obj.positions[static_cast<std::size_t>(staged.cornerPositions[c])];
    if (scratch[c] < 0 || static_cast<std::uint32_t>(scratch[c]) >= pos.normalCount)
      return Fail(f, r, "a face corner names a normal its position does not have");
    staged.cornerKeys[c].normal = scratch[c];
  }

  const std::uint32_t sets = r.U32();
  if (!r.ok()) return Fail(f, r, "");
  // Without faces a set takes no bytes, so the size of the block could not limit sets and the loop
  // below might run for billions of empty rounds.
  if (faces == 0) return true;  // sets of zero faces hold nothing
  if (!r.Fits(sets, kTripleBytes * faces)) return Fail(f, r, "coordinate set count of a face group exceeds the file");
  for (std::uint32_t s = 0; s < sets; ++s) {
    if (!ReadTriples(r, faces, scratch)) return Fail(f, r, "");
    // Later sets are read just to move past them; their indices are neither checked nor kept.
    if (s >= 2) continue;
    for (std::size_t c = 0; c < corners; ++c) {
      const EmdPosition& pos = obj.positions[static_cast<std::size_t>(staged.cornerPositions[c])];
      if (s >= pos.coordSetCount) continue;  // the position has no such set: stays -1
      if (scratch[c] < 0 || static_cast<std::uint32_t>(scratch[c]) >= pos.coordCount[s])
        return Fail(f, r, "a face corner names texture coordinates its position does not have");
      (s == 0 ? staged.cornerKeys[c].coord0 : staged.cornerKeys[c].coord1) = scratch[c];
    }
  }
  // Every corner whose position has a coordinate set needs an index into it.
  for (std::size_t c = 0; c < corners; ++c) {
    const EmdPosition& pos = obj.positions[static_cast<std::size_t>(staged.cornerPositions[c])];
    // A position with 2 sets in a group with 1 is refused, as coord1 would stay -1 although the
    // position has such a set. A position with 3 sets in a group with 2 passes, because only sets
    // 0 and 1 are used.
    if (pos.coordSetCount > sets && sets < 2)
      return Fail(f, r, "a face group lacks the coordinate sets its positions use");
  }
  return true;
}

// Welds the corners of all groups: per position, every distinct (normal, t0, t1) becomes one
// vertex; vertices are numbered position by position. Fails above kMaxObjectVertices.
bool WeldObject(EmdObject& obj, const std::vector<StagedGroup>& staged) {
  const std::size_t positionCount = obj.positions.size();
  // Counts the corners of position p in slot p + 1; the running sum then turns the counts into
  // window starts. Corners on positions 0, 1, 0 give 0, 2, 1 and then 0, 2, 3: position 0 owns
  // entries 0 and 1, position 1 owns entry 2. A window cannot overflow, since a position has no
  // more distinct keys than corners.
  std::vector<std::uint32_t> start(positionCount + 1, 0);
  for (const StagedGroup& g : staged)
    for (std::int32_t p : g.cornerPositions) ++start[static_cast<std::size_t>(p) + 1];
  for (std::size_t p = 0; p < positionCount; ++p) start[p + 1] += start[p];

  // Each position's corners are collected in its own window of the scratch list.
  std::vector<EmdCorner> scratch(start[positionCount]);
  std::vector<std::uint32_t> used(positionCount, 0);
  // Holds each corner's vertex number within its position. The final number has to wait until all
  // groups are welded, because a later group may still add vertices to an earlier position.
  std::vector<std::vector<std::uint32_t>> local(staged.size());
  std::uint64_t vertices = 0;
  for (std::size_t gi = 0; gi < staged.size(); ++gi) {
    const StagedGroup& g = staged[gi];
    local[gi].resize(g.cornerPositions.size());
    for (std::size_t c = 0; c < g.cornerPositions.size(); ++c) {
      const std::size_t p = static_cast<std::size_t>(g.cornerPositions[c]);
      EmdCorner* list = scratch.data() + start[p];
      std::uint32_t k = 0;
      while (k < used[p] && !(list[k] == g.cornerKeys[c])) ++k;
      if (k == used[p]) {
        list[used[p]++] = g.cornerKeys[c];
        // The limit keeps every vertex number within the 16 bits it is cast to when the indices
        // are written.
        if (++vertices > static_cast<std::uint64_t>(kMaxObjectVertices)) return false;
      }
      local[gi][c] = k;
    }
  }

  obj.corners.reserve(vertices);
  for (std::size_t p = 0; p < positionCount; ++p) {
    EmdPosition& pos = obj.positions[p];
    // The used parts of the windows are packed one after another, so a position's vertices are
    // consecutive. A position that no face uses gets cornerCount 0 and adds no vertex.
    pos.firstCorner = static_cast<std::uint32_t>(obj.corners.size());
    pos.cornerCount = used[p];
    obj.corners.insert(obj.corners.end(), scratch.begin() + start[p], scratch.begin() + start[p] + used[p]);
  }
  obj.vertexCount = static_cast<std::int32_t>(vertices);

  for (std::size_t gi = 0; gi < staged.size(); ++gi) {
    EmdFaceGroup& group = obj.faceGroups[gi];
    const StagedGroup& g = staged[gi];
    group.indices.resize(g.cornerPositions.size());
    for (std::size_t c = 0; c < g.cornerPositions.size(); ++c) {
      const EmdPosition& pos = obj.positions[static_cast<std::size_t>(g.cornerPositions[c])];
      // If position 0 welded into 2 vertices, position 1 starts at 2, and its local vertex 1
      // becomes buffer vertex 3.
      group.indices[c] = static_cast<std::uint16_t>(pos.firstCorner + local[gi][c]);
    }
  }
  return true;
}

bool ReadObject(ByteReader& r, const std::vector<EmdMaterial>& materials, std::int32_t boneCount, EmdObject& obj,
                Failure* f) {
  CopyName(obj.name, r.ZString(kMaxEmdName));
  const std::uint32_t positions = r.U32();
  if (!r.ok()) return Fail(f, r, "an object name is longer than 63 bytes");
  if (positions > static_cast<std::uint32_t>(kMaxObjectPositions) || !r.Fits(positions, kMinPositionBytes))
    return Fail(f, r, "position count exceeds 65535 or the file");
  obj.positions.resize(positions);
  // All positions are read before any face group, since the groups are checked against their
  // normal and coordinate counts.
  for (EmdPosition& pos : obj.positions)
    if (!ReadPosition(r, boneCount, obj, pos, f)) return false;

  const std::uint32_t groups = r.U32();
  if (!r.Fits(groups, kMinGroupBytes)) return Fail(f, r, "face group count exceeds the file");
  obj.faceGroups.resize(groups);
  // Groups are staged together and welded in one go at the end, so corners of different groups can
  // share a vertex.
  std::vector<StagedGroup> staged(groups);
  std::vector<std::int32_t> scratch;
  for (std::uint32_t g = 0; g < groups; ++g)
    if (!ReadFaceGroup(r, materials, obj, obj.faceGroups[g], staged[g], scratch, f)) return false;
  return WeldObject(obj, staged) || Fail(f, r, "an object welds into more than 65536 vertices");
}

// A NaN coordinate fails both comparisons and leaves the box as it was.
void Include(D3DXVECTOR3& mx, D3DXVECTOR3& mn, const D3DXVECTOR3& p) {
  if (p.x > mx.x) mx.x = p.x;
  if (p.y > mx.y) mx.y = p.y;
  if (p.z > mx.z) mx.z = p.z;
  if (p.x < mn.x) mn.x = p.x;
  if (p.y < mn.y) mn.y = p.y;
  if (p.z < mn.z) mn.z = p.z;
}

// Object boxes and the model box over the bind positions; a model without positions keeps its
// bounds.
void ComputeBounds(EmdModel& mesh) {
  bool first = true;
  for (EmdObject& obj : mesh.objects) {
    if (obj.positions.empty()) continue;
    // Starting from a real position keeps the origin out of the box: an object spanning x = 5 to 7
    // would otherwise get 0 to 7. The model box is seeded the same way from the first object that
    // has positions.
    obj.boxMax = obj.boxMin = obj.positions[0].bindPosition;
    for (const EmdPosition& pos : obj.positions) Include(obj.boxMax, obj.boxMin, pos.bindPosition);
    if (first) {
      mesh.boundsMax = obj.boxMax;
      mesh.boundsMin = obj.boxMin;
      first = false;
    }
    Include(mesh.boundsMax, mesh.boundsMin, obj.boxMax);
    Include(mesh.boundsMax, mesh.boundsMin, obj.boxMin);
  }
}

HRESULT ParseEmdInto(const void* data, std::size_t size, EmdModel& mesh, Failure* f);

}  // namespace

// Collects the first failure locally, so error may be null. The reasons are string literals and
// stay valid after the call; on success error gets an empty reason and offset 0.
HRESULT ParseEmd(const void* data, std::size_t size, EmdModel& mesh, EmdParseError* error) {
  Failure failure;
  Failure* f = &failure;
  const HRESULT hr = ParseEmdInto(data, size, mesh, f);
  if (error) {
    error->what = failure.what ? failure.what : "";
    error->offset = failure.offset;
  }
  return hr;
}

namespace {

HRESULT ParseEmdInto(const void* data, std::size_t size, EmdModel& mesh, Failure* f) {
  ByteReader r(data, size);
  char magic[4] = {};
  for (char& c : magic) c = static_cast<char>(r.U8());
  const std::uint16_t version = r.U16();
  if (!r.ok() || std::memcmp(magic, kEmdMagic, sizeof magic) != 0 || version != kEmdVersion) {
    Fail(f, r, "not an EMD file (magic \"emd\" and version 0x0300 expected)");
    return E_FAIL;
  }

  // Only the low 16 bits are the count; the upper half is ignored.
  const std::uint16_t materialCount = static_cast<std::uint16_t>(r.U32() & 0xFFFF);
  // The comma drops Fail's false and returns E_FAIL. Returning Fail's result directly would
  // convert false to 0, which is S_OK.
  if (!r.Fits(materialCount, kMinMaterialBytes)) return Fail(f, r, "material count exceeds the file"), E_FAIL;
  std::vector<EmdMaterial> materials(materialCount);
  for (EmdMaterial& m : materials)
    if (!ReadMaterial(r, m, f)) return E_FAIL;

  const std::uint32_t boneCount = r.U32();
  if (!r.Fits(boneCount, kMinBoneBytes)) return Fail(f, r, "bone count exceeds the file"), E_FAIL;
  std::vector<EmdBone> bones(boneCount);
  for (EmdBone& b : bones) {
    CopyName(b.name, r.ZString(kMaxEmdName));
    b.parent = r.I32();
    D3DXMatrixIdentity(&b.matrix);
  }
  if (!r.ok()) return Fail(f, r, "a bone name is longer than 63 bytes"), E_FAIL;

  std::uint32_t objectCount = r.U32();
  // A larger count is cut down, not refused: the first kMaxEmdObjects objects are loaded and the
  // rest of the file stays unread.
  if (objectCount > static_cast<std::uint32_t>(kMaxEmdObjects)) objectCount = kMaxEmdObjects;
  if (!r.Fits(objectCount, kMinObjectBytes)) return Fail(f, r, "object count exceeds the file"), E_FAIL;
  std::vector<EmdObject> objects(objectCount);
  // Materials and bones have to be complete by now, because objects are checked against both while
  // they are read.
  for (EmdObject& obj : objects)
    if (!ReadObject(r, materials, static_cast<std::int32_t>(boneCount), obj, f)) return E_FAIL;

  // The file is sound: replace the record's geometry.
  D3DXMatrixIdentity(&mesh.rotation);
  // No failure return follows from here on, which is what leaves the model unchanged when a file
  // is refused.
  D3DXMatrixIdentity(&mesh.normalize);
  D3DXMatrixIdentity(&mesh.world);
  // The new bones carry no keys, so the old clip no longer applies; the animation calls do nothing
  // until LoadEsa succeeds again.
  mesh.animLoaded = false;
  mesh.poseDirty = false;
  mesh.materialCount = materialCount;
  mesh.materials = std::move(materials);
  mesh.boneCount = static_cast<std::int32_t>(boneCount);
  mesh.bones = std::move(bones);
  mesh.objectCount = static_cast<std::int32_t>(objectCount);
  mesh.objects = std::move(objects);
  // Works on the objects held by the mesh, so it must follow the move above.
  ComputeBounds(mesh);
  mesh.UpdateNormalize();
  mesh.UpdateWorld();
  return S_OK;
}

}  // namespace

}  // namespace skv
