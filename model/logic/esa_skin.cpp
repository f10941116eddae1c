// An object's vertices from the model's arrays: the bind pose, and software skinning (the pose's
// bone matrices applied to the per-bone offsets). Both write into the caller's vertices (the
// mesh's locked vertex buffers); nothing is allocated here.
#include "model/logic/emd_model.h"

namespace skv {

// Writes one vertex per corner, so out needs room for the sum of the corner counts. SkinObject
// walks positions and corners in the same order, which makes index k the same vertex in both.
void WriteBindVertices(const EmdObject& object, MeshVertex* out) {
  std::size_t k = 0;
  for (const EmdPosition& pos : object.positions) {
    for (std::uint32_t c = 0; c < pos.cornerCount; ++c, ++k) {
      const EmdCorner& corner = object.corners[pos.firstCorner + c];
      MeshVertex& v = out[k];
      // Corner indices count from the start of their position's own run of normals or coords,
      // hence the added first index.
      const D3DXVECTOR3& n = object.normals[pos.firstNormal + static_cast<std::uint32_t>(corner.normal)].bindNormal;
      v.position = pos.bindPosition;
      v.normal = n;
      v.diffuse = 0xFFFFFFFFu;
      v.u0 = v.v0 = v.u1 = v.v1 = 0.0f;
      // A negative index means the corner has no coordinates in this set, and the zeros above
      // stay.
      if (corner.coord0 >= 0) {
        const TexCoord& uv = object.coords[pos.firstCoord[0] + static_cast<std::uint32_t>(corner.coord0)];
        v.u0 = uv.u;
        v.v0 = uv.v;
      }
      if (corner.coord1 >= 0) {
        const TexCoord& uv = object.coords[pos.firstCoord[1] + static_cast<std::uint32_t>(corner.coord1)];
        v.u1 = uv.u;
        v.v1 = uv.v;
      }
      // (0, 1, 1) x normal, not normalised.
      v.tangent.x = 1.0f * n.z - 1.0f * n.y;
      v.tangent.y = 1.0f * n.x - 0.0f * n.z;
      v.tangent.z = 0.0f * n.y - 1.0f * n.x;
    }
  }
}

namespace {

inline bool NonZero(const D3DXVECTOR3& v) { return v.x != 0.0f || v.y != 0.0f || v.z != 0.0f; }

void IncludeInPose(EmdObject& object, const D3DXVECTOR3& p, bool first) {
  // The first point sets both corners, so no box from an earlier pose survives.
  if (first) {
    object.poseMin = object.poseMax = p;
    return;
  }
  object.poseMin.x = p.x < object.poseMin.x ? p.x : object.poseMin.x;
  object.poseMin.y = p.y < object.poseMin.y ? p.y : object.poseMin.y;
  object.poseMin.z = p.z < object.poseMin.z ? p.z : object.poseMin.z;
  object.poseMax.x = p.x > object.poseMax.x ? p.x : object.poseMax.x;
  object.poseMax.y = p.y > object.poseMax.y ? p.y : object.poseMax.y;
  object.poseMax.z = p.z > object.poseMax.z ? p.z : object.poseMax.z;
}

}  // namespace

// Updates position, normal and tangent in vertices that must already hold valid data: colour and
// texture coordinates are not written, and where skinning yields zero the old values stay and are
// read back. Run WriteBindVertices on the buffer first.
void SkinObject(EmdObject& object, const EmdBone* bones, MeshVertex* out) {
  std::size_t k = 0;
  bool first = true;
  const EmdInfluence* influences = object.influences.data();
  for (const EmdPosition& pos : object.positions) {
    // Weighted sum of the offsets, each transformed as a point by its bone.
    D3DXVECTOR3 p{0.0f, 0.0f, 0.0f};
    for (std::uint32_t i = 0; i < pos.influenceCount; ++i) {
      const EmdInfluence& inf = influences[pos.firstInfluence + i];
      const D3DXMATRIX& m = bones[inf.bone].matrix;
      const D3DXVECTOR3& o = inf.value;
      // Row vector times matrix, with the translation inside the weighting. Weights are used as
      // stored, without normalising: 0.75 of a bone that puts the point at x = 4 and 0.25 of one
      // that puts it at x = 8 give 5.
      p.x += inf.weight * (o.x * m._11 + o.y * m._21 + o.z * m._31 + m._41);
      p.y += inf.weight * (o.x * m._12 + o.y * m._22 + o.z * m._32 + m._42);
      p.z += inf.weight * (o.x * m._13 + o.y * m._23 + o.z * m._33 + m._43);
    }
    // Normals follow their first influence only, unweighted.
    for (std::uint32_t n = 0; n < pos.normalCount; ++n) {
      EmdNormal& normal = object.normals[pos.firstNormal + n];
      D3DXVECTOR3 s{0.0f, 0.0f, 0.0f};
      // Without influences the normal stays zero, and the vertex keeps its old normal and tangent
      // below.
      if (pos.influenceCount > 0) {
        const EmdInfluence& inf = influences[normal.firstInfluence];
        const D3DXMATRIX& m = bones[inf.bone].matrix;
        const D3DXVECTOR3& v = inf.value;
        // A direction, so the matrix's translation row is left out.
        s.x = v.x * m._11 + v.y * m._21 + v.z * m._31;
        s.y = v.x * m._12 + v.y * m._22 + v.z * m._32;
        s.z = v.x * m._13 + v.y * m._23 + v.z * m._33;
      }
      normal.skinnedNormal = s;
      // (-1, 0, 0) x s
      normal.skinnedTangent = D3DXVECTOR3{0.0f, s.z, -s.y};
    }
    // A sum of exactly zero, as a position without influences gives, counts as nothing to apply.
    const bool movePosition = NonZero(p);
    for (std::uint32_t c = 0; c < pos.cornerCount; ++c, ++k) {
      const EmdCorner& corner = object.corners[pos.firstCorner + c];
      const EmdNormal& normal = object.normals[pos.firstNormal + static_cast<std::uint32_t>(corner.normal)];
      MeshVertex& v = out[k];
      if (movePosition) v.position = p;
      // Uses the vertex rather than p, so that positions left unmoved are inside the box too.
      IncludeInPose(object, v.position, first);
      first = false;
      if (NonZero(normal.skinnedNormal)) {
        v.normal = normal.skinnedNormal;
        v.tangent = normal.skinnedTangent;
      }
    }
  }
  // False for an object without corners, whose poseMin and poseMax were not touched.
  object.posed = !first;
}

}  // namespace skv
