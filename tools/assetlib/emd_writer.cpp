// EMD writer: header, materials, bones, objects, front to back as the loader reads them.
#include <array>
#include <set>

#include "tools/assetlib/asset_writers.h"
#include "tools/assetlib/byte_writer.h"
#include "tools/assetlib/writer_checks.h"

namespace skv {

namespace {

// The format's limits (formats/emd_format.h) as sizes.
constexpr std::size_t kMaxTextureName = kMaxEmdTextureName;
constexpr std::size_t kMaxBoneOrObjectName = kMaxEmdName;
constexpr std::size_t kMaxObjects = kMaxEmdObjects;
constexpr std::size_t kMaxPositions = kMaxObjectPositions;
constexpr std::size_t kMaxVertices = kMaxObjectVertices;

// Checks the bone numbers only; weights and values are written as given. An empty list passes even
// when the mesh has no bones.
bool CheckInfluences(const std::vector<EmdInfluenceDesc>& influences, std::size_t boneCount, WriterErrors& err,
                     const std::string& where) {
  for (const EmdInfluenceDesc& inf : influences) {
    if (inf.bone < 0 || static_cast<std::size_t>(inf.bone) >= boneCount)
      return err.Fail(where + ": influence names bone " + std::to_string(inf.bone) + " of " +
                      std::to_string(boneCount));
  }
  return true;
}

// With a count of 0 every index fails. The message gives the range half open: index 4 of 4 reads
// "outside 0..4-1".
bool CheckIndex(std::int32_t index, std::size_t count, WriterErrors& err, const std::string& what) {
  if (index < 0 || static_cast<std::size_t>(index) >= count)
    return err.Fail(what + " index " + std::to_string(index) + " outside 0.." + std::to_string(count) + "-1");
  return true;
}

// The steps build on one another: influences first, then the indices of every face corner, then
// the welded vertex count. That last pass indexes without tests of its own because the pass before
// it has already proved its indices. The first broken rule ends the check.
bool CheckObject(const EmdFileDesc& desc, const EmdObjectDesc& obj, WriterErrors& err) {
  const std::string where = "object '" + obj.name + "'";
  if (obj.name.size() > kMaxBoneOrObjectName) return err.Fail(where + ": name longer than 63 bytes");
  if (obj.positions.size() > kMaxPositions) return err.Fail(where + ": more than 65535 positions");
  for (std::size_t p = 0; p < obj.positions.size(); ++p) {
    const EmdPositionDesc& pos = obj.positions[p];
    const std::string pw = where + " position " + std::to_string(p);
    if (!CheckInfluences(pos.influences, desc.bones.size(), err, pw)) return false;
    for (const EmdNormalDesc& n : pos.normals) {
      // SerializeEmd writes no count in front of a normal's influences, so a reader has to reuse
      // the position's. With two influences on the position and one on the normal, it would take
      // the next 20 bytes as the second influence and misread everything after them.
      if (n.influences.size() != pos.influences.size())
        return err.Fail(pw + ": a normal needs as many influences as its position");
      if (!CheckInfluences(n.influences, desc.bones.size(), err, pw)) return false;
    }
  }
  for (std::size_t g = 0; g < obj.faceGroups.size(); ++g) {
    const EmdFaceGroupDesc& group = obj.faceGroups[g];
    const std::string gw = where + " group " + std::to_string(g);
    // -1 is let through before the range test, so a group without a material is valid even when
    // the material list is empty.
    if (group.material != -1 && !CheckIndex(group.material, desc.materials.size(), err, gw + ": material"))
      return false;
    // The position triples set the face count, and it is the only one written for the group.
    // Normals and coordinate sets have to match it, both for a reader to find their ends and for
    // the [f] lookups below to stay in range.
    const std::size_t faces = group.positions.size();
    if (group.normals.size() != faces) return err.Fail(gw + ": normal triples differ from faces");
    for (const auto& set : group.coords)
      if (set.size() != faces) return err.Fail(gw + ": coordinate triples differ from faces");
    for (std::size_t f = 0; f < faces; ++f) {
      for (int c = 0; c < 3; ++c) {
        const std::int32_t p = group.positions[f][c];
        // Must come first: normal and coordinate indices are local to the corner's position, so
        // their ranges are known only once that position has been found.
        if (!CheckIndex(p, obj.positions.size(), err, gw + ": position")) return false;
        const EmdPositionDesc& pos = obj.positions[static_cast<std::size_t>(p)];
        if (!CheckIndex(group.normals[f][c], pos.normals.size(), err, gw + ": normal")) return false;
        // Only the first two sets take part in welding, so only those are matched against the
        // position's lists. The number is taken per position: a group may mix positions with no,
        // one or two sets, and needs as many sets as the richest of them uses, up to two.
        const std::size_t sets = pos.coordSets.size() < 2 ? pos.coordSets.size() : 2;
        if (group.coords.size() < sets) return err.Fail(gw + ": fewer coordinate sets than its positions use");
        for (std::size_t s = 0; s < sets; ++s)
          if (!CheckIndex(group.coords[s][f][c], pos.coordSets[s].size(), err, gw + ": coordinate")) return false;
      }
    }
  }
  // The loader makes one vertex per distinct (normal, first, second coordinates) of a position;
  // the index buffers are 16-bit.
  std::vector<std::set<std::array<std::int32_t, 3>>> corners(obj.positions.size());
  // Counted over all groups together, because the key sets belong to the object's positions and
  // not to a group. A corner that two groups share with equal indices adds one vertex, while a
  // cube with 8 positions and 3 normals used at each adds 24.
  std::size_t vertices = 0;
  for (const EmdFaceGroupDesc& group : obj.faceGroups) {
    for (std::size_t f = 0; f < group.positions.size(); ++f) {
      for (int c = 0; c < 3; ++c) {
        const std::size_t p = static_cast<std::size_t>(group.positions[f][c]);
        const std::size_t sets = obj.positions[p].coordSets.size();
        // -1 marks a set the position does not have. Checked indices are never negative, so it
        // cannot collide with a real one: normal 2 with coordinate 5 in a single set gives {2, 5,
        // -1}.
        const std::array<std::int32_t, 3> key = {group.normals[f][c], sets > 0 ? group.coords[0][f][c] : -1,
                                                 sets > 1 ? group.coords[1][f][c] : -1};
        if (corners[p].insert(key).second) ++vertices;
      }
    }
  }
  // Exactly 65536 vertices still pass, since 16-bit indices run from 0 to 65535.
  if (vertices > kMaxVertices) return err.Fail(where + ": more than 65536 vertices after welding");
  return true;
}

// Takes 20 bytes: the bone, the weight and three floats. Positions and normals share this layout.
void WriteInfluence(ByteWriter& w, const EmdInfluenceDesc& inf) {
  w.I32(inf.bone);
  w.F32(inf.weight);
  w.Floats(inf.value.data(), 3);
}

// Writes 12 bytes per face and no count; the caller has to write the face count before the first
// list.
void WriteTriples(ByteWriter& w, const std::vector<Index3>& triples) {
  for (const Index3& t : triples)
    for (std::int32_t i : t) w.I32(i);
}

}  // namespace

bool WriteEmd(const EmdFileDesc& desc, std::vector<std::uint8_t>& out, std::string* error) {
  out.clear();
  WriterErrors err(error);
  // The count must fit the lower half of its 32-bit field, because SerializeEmd puts
  // materialCountHighBits into the upper half and a larger count would run into those bits.
  if (desc.materials.size() > 0xFFFF) return err.Fail("more than 65535 materials");
  for (const EmdMaterialDesc& m : desc.materials)
    if (m.colourMap.size() > kMaxTextureName || m.secondMap.size() > kMaxTextureName)
      return err.Fail("texture name longer than 127 bytes: " + m.colourMap + " / " + m.secondMap);
  for (const EmdBoneDesc& b : desc.bones)
    if (b.name.size() > kMaxBoneOrObjectName) return err.Fail("bone name longer than 63 bytes: " + b.name);
  if (desc.objects.size() > kMaxObjects) return err.Fail("more than 9950 objects");
  for (const EmdObjectDesc& obj : desc.objects)
    if (!CheckObject(desc, obj, err)) return false;
  // Reached only after every check has passed, so no failure can leave part of a file in the
  // vector.
  SerializeEmd(desc, out);
  return true;
}

void SerializeEmd(const EmdFileDesc& desc, std::vector<std::uint8_t>& out) {
  out.clear();
  ByteWriter w(out);
  w.Bytes(kEmdMagic, sizeof kEmdMagic);
  w.U16(kEmdVersion);
  // Three materials with high bits 0xABCD are stored as 0xABCD0003; a reader gets the 3 back by
  // masking with 0xFFFF.
  w.U32(static_cast<std::uint32_t>(desc.materials.size()) |
        (static_cast<std::uint32_t>(desc.materialCountHighBits) << 16));
  for (const EmdMaterialDesc& m : desc.materials) {
    w.Floats(m.ambient.data(), 3);
    w.Floats(m.diffuse.data(), 3);
    w.Floats(m.specular.data(), 3);
    w.F32(m.power);
    w.I32(m.wrapU);
    w.I32(m.wrapV);
    w.ZString(m.colourMap);
    w.ZString(m.secondMap);
  }
  w.U32(static_cast<std::uint32_t>(desc.bones.size()));
  for (const EmdBoneDesc& b : desc.bones) {
    w.ZString(b.name);
    w.I32(b.parent);
  }
  w.U32(static_cast<std::uint32_t>(desc.objects.size()));
  for (const EmdObjectDesc& obj : desc.objects) {
    w.ZString(obj.name);
    w.U32(static_cast<std::uint32_t>(obj.positions.size()));
    // Everything that belongs to a position is nested inside its record, so records differ in
    // length and a reader has to walk them in order to reach the face groups.
    for (const EmdPositionDesc& pos : obj.positions) {
      w.Floats(pos.position.data(), 3);
      w.U32(static_cast<std::uint32_t>(pos.influences.size()));
      for (const EmdInfluenceDesc& inf : pos.influences) WriteInfluence(w, inf);
      w.U32(static_cast<std::uint32_t>(pos.normals.size()));
      for (const EmdNormalDesc& n : pos.normals) {
        w.Floats(n.normal.data(), 3);
        for (const EmdInfluenceDesc& inf : n.influences) WriteInfluence(w, inf);
      }
      // All sets are written here, including those past the second, each with its own length
      // because sets of one position may differ in size.
      w.U32(static_cast<std::uint32_t>(pos.coordSets.size()));
      for (const auto& set : pos.coordSets) {
        w.U32(static_cast<std::uint32_t>(set.size()));
        for (const Float2& uv : set) w.Floats(uv.data(), 2);
      }
    }
    w.U32(static_cast<std::uint32_t>(obj.faceGroups.size()));
    for (const EmdFaceGroupDesc& group : obj.faceGroups) {
      w.I32(group.material);
      w.U32(static_cast<std::uint32_t>(group.positions.size()));
      WriteTriples(w, group.positions);
      WriteTriples(w, group.normals);
      // Only the number of sets is stored. The length of each is the face count written above,
      // which is why CheckObject insists that they agree.
      w.U32(static_cast<std::uint32_t>(group.coords.size()));
      for (const auto& set : group.coords) WriteTriples(w, set);
    }
  }
}

}  // namespace skv
