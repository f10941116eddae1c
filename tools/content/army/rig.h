// Skinned models for the army: a skeleton whose bind pose has every bone unrotated at its joint,
// a looping clip of absolute bone transforms sampled at fixed key times, and per-vertex bone
// influences beside the content tools' plain model.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "tools/content/core/mesh.h"

namespace skv::content::army {

// Rotation quaternion (x, y, z, w). Rotate(q, v) turns v the way the saver's row-vector matrix of
// q does (v * M), so a quaternion written to a clip means what it means here.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
};
Quat AxisAngle(Vec3 axis, float degrees);
Quat operator*(Quat a, Quat b);  // a after b
Vec3 Rotate(Quat q, Vec3 v);
Quat Slerp(Quat a, Quat b, float t);
// Row-major row-vector matrix: upper 3 x 3 rotation, fourth row translation.
struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};
Mat4 ToMatrix(Quat q, Vec3 translation = {});
Mat4 operator*(const Mat4& a, const Mat4& b);  // a first, then b
Vec3 TransformPoint(const Mat4& m, Vec3 p);
Vec3 TransformDir(const Mat4& m, Vec3 d);

struct Bone {
  std::string name;
  int parent = -1;
  Vec3 joint;  // bind position in model space; bind rotation is identity
};

// Absolute transform of one bone: a model-space point at offset o from the joint in the bind
// pose lands on Rotate(rotation, o) + position.
struct BoneXf {
  Quat rotation;
  Vec3 position;
};

// Local rotations per bone (relative to the parent) and the root's displacement.
struct Pose {
  std::vector<Quat> local;
  Vec3 rootShift;
};

struct Clip {
  int length = 1000, interval = 100;
  std::vector<int> times;                 // key times: 0, interval, ... and length
  std::vector<std::vector<BoneXf>> keys;  // keys[k][bone]
};

struct Influence {
  int bone = 0;
  float weight = 1;
};
using SkinList = std::vector<Influence>;

struct Rig {
  std::string name;
  Model model;
  std::vector<Bone> bones;
  std::vector<std::vector<SkinList>> skin;  // [object][vertex]; empty for static models
  Clip clip;
  bool Skinned() const { return !bones.empty(); }
  int BoneIndex(const std::string& boneName) const;
};

std::vector<BoneXf> SolvePose(const std::vector<Bone>& bones, const Pose& pose);
// Samples the pose function at the key times (phase = time / length, looping at 1).
Clip MakeClip(const std::vector<Bone>& bones, int length, int interval, const std::function<Pose(float phase)>& fn);
// The pose the saver shows at time t: keys i and i + 1 interpolated (positions linearly,
// rotations spherically).
std::vector<BoneXf> SampleClip(const Clip& clip, float t);
Mat4 BoneMatrix(const BoneXf& b);
// The model with its vertices skinned to a pose (normals by their first influence).
Model Posed(const Rig& rig, const std::vector<BoneXf>& pose);

// Scales the rig uniformly so its bind box is `height` tall with its bottom at y = 0 and its
// box centred on x and z; returns the factor.
float FitHeight(Rig& rig, float height);

// Which bones move a part: weight of bone b grows from 0 at t0 to 1 at t1 of the part's length
// parameter; a == b binds rigidly.
struct Bind {
  int a = -1, b = -1;
  float t0 = 0, t1 = 1;
};
inline Bind One(int bone) { return {bone, bone, 0, 1}; }
inline Bind Blend(int a, int b, float t0 = 0, float t1 = 0.3f) { return {a, b, t0, t1}; }

// An orthonormal frame for placing parts: x, y, z axes and origin.
struct Frame {
  Vec3 origin, x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  Vec3 At(Vec3 local) const { return origin + x * local.x + y * local.y + z * local.z; }
};
Frame FrameAlong(Vec3 from, Vec3 to);  // y runs from -> to
Frame Turned(Frame f, Quat q);         // axes turned by q

// Builds low-poly parts into one object of a rig, with skin weights, outward-facing triangles
// and smooth normals per part (flat per face for boxes and slabs).
class Builder {
 public:
  Builder(Rig& rig, int object) : rig_(rig), object_(object) {}
  // A surface of revolution about the frame's y axis: profile points (height, radius), radii
  // scaled by rx along x and rz along z. Ends with radius 0 close the part.
  void Lathe(int material, const Frame& f, const std::vector<Vec2>& profile, int segments, Bind bind, float rx = 1,
             float rz = 1, float uRepeat = 1, float vRepeat = 1);
  void Ellipsoid(int material, const Frame& f, Vec3 radii, Bind bind, int segments = 8, int rings = 6);
  void Ellipsoid(int material, Vec3 centre, Vec3 radii, Bind bind, int segments = 8, int rings = 6);
  // A tapered tube from a to b, closed at both ends.
  void Tube(int material, Vec3 a, Vec3 b, float ra, float rb, Bind bind, int segments = 7);
  // A cone from base centre a (radius r) to tip b.
  void Cone(int material, Vec3 a, Vec3 b, float r, Bind bind, int segments = 6);
  // A box with half sizes h in the frame.
  void Box(int material, const Frame& f, Vec3 half, Bind bind, float uvScale = 10);
  void Box(int material, Vec3 lo, Vec3 hi, Bind bind, float uvScale = 10);
  // A flat outline (x, y in the frame, star-shaped about its first point's centroid) extruded
  // along the frame's z by `thickness`, centred. Faces map u, v from the outline over `uvBox`
  // (x0, y0, x1, y1) so a painted picture lies on the front (-z) face.
  void Slab(int material, const Frame& f, const std::vector<Vec2>& outline, float thickness, Bind bind,
            Vec2 uvLo = {0, 0}, Vec2 uvHi = {0, 0}, bool backUv = true);
  // A two-sided flat sheet (for cut-outs): a grid of cols x rows over the corners, each vertex
  // bound by `bindFn(s, t)`.
  void Sheet(int material, Vec3 topLeft, Vec3 topRight, Vec3 bottomLeft, int cols, int rows,
             const std::function<SkinList(float s, float t)>& bindFn,
             const std::function<Vec3(float s, float t)>& bend = nullptr);

 private:
  uint32_t AddVertex(Vec3 p, Vec2 uv, const SkinList& skin);
  void Triangle(int material, uint32_t a, uint32_t b, uint32_t c, Vec3 outwardRef, bool smooth);
  SkinList Weights(Bind bind, float t) const;
  void FinishNormals(uint32_t first, bool smooth);
  Rig& rig_;
  int object_;
  std::vector<Vec3> accum_;
};

}  // namespace skv::content::army
