/*
 * Provides the rotation and matrix arithmetic, the animation and the mesh building behind the
 * army's rigs. A pose function yields local rotations, SolvePose turns them into absolute bone
 * transforms, MakeClip stores these as keys, SampleClip blends two neighbouring keys, and Posed
 * moves the vertices by the result. Builder makes parts from vertices and triangles: AddVertex
 * opens a normal sum in accum_, Triangle adds to it, and FinishNormals writes the sums out and
 * clears them. The rig's bones must exist before the first part is built, because AddVertex
 * records skin weights just for rigs that have bones.
 */
#include "tools/content/army/rig.h"

#include <cmath>

namespace skv::content::army {

// The quaternion holds the sine and cosine of half the angle. 90 degrees about y gives (0, 0.707,
// 0, 0.707), which Rotate uses to turn +x into -z. The axis may have any length but zero.
Quat AxisAngle(Vec3 axis, float degrees) {
  Vec3 a = Normalize(axis);
  float h = Radians(degrees) * 0.5f, s = std::sin(h);
  return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

// The order is the reverse of the matrix product below: ToMatrix(a * b) equals ToMatrix(b) *
// ToMatrix(a), because points are row vectors there.
Quat operator*(Quat a, Quat b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Expands q * v * conjugate(q) into two cross products. This holds for unit quaternions; another
// length would distort the vector.
Vec3 Rotate(Quat q, Vec3 v) {
  Vec3 u{q.x, q.y, q.z};
  Vec3 t = Cross(u, v) * 2.0f;
  return v + t * q.w + Cross(u, t);
}

Quat Slerp(Quat a, Quat b, float t) {
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  float sign = 1;
  // q and -q are the same rotation, so a negative dot product means the other sign of b is nearer.
  // Flipping it takes the shorter way round.
  if (d < 0) {
    d = -d;
    sign = -1;
  }
  float ka = 1 - t, kb = t;
  // Nearly equal rotations keep the linear weights, because sin(th) goes to zero there and the
  // division would blow up. At this threshold th is about 0.014 radians, so the result's length
  // stays very close to 1.
  if (d < 0.9999f) {
    float th = std::acos(d), s = std::sin(th);
    ka = std::sin((1 - t) * th) / s;
    kb = std::sin(t * th) / s;
  }
  kb *= sign;
  return {a.x * ka + b.x * kb, a.y * ka + b.y * kb, a.z * ka + b.z * kb, a.w * ka + b.w * kb};
}

Mat4 ToMatrix(Quat q, Vec3 p) {
  float x = q.x, y = q.y, z = q.z, w = q.w;
  return {{1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0,  //
           2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0,  //
           2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0,  //
           p.x, p.y, p.z, 1}};
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a.m[i * 4 + k] * b.m[k * 4 + j];
      r.m[i * 4 + j] = s;
    }
  return r;
}

// The fourth column is not read, so the matrix must be affine; a projection would lose its divide.
Vec3 TransformPoint(const Mat4& m, Vec3 p) {
  const float* a = m.m;
  return {p.x * a[0] + p.y * a[4] + p.z * a[8] + a[12], p.x * a[1] + p.y * a[5] + p.z * a[9] + a[13],
          p.x * a[2] + p.y * a[6] + p.z * a[10] + a[14]};
}

Vec3 TransformDir(const Mat4& m, Vec3 d) {
  const float* a = m.m;
  return {d.x * a[0] + d.y * a[4] + d.z * a[8], d.x * a[1] + d.y * a[5] + d.z * a[9],
          d.x * a[2] + d.y * a[6] + d.z * a[10]};
}

int Rig::BoneIndex(const std::string& boneName) const {
  // The first match wins if a name occurs twice, and -1 means there is none, so check the result
  // before using it as an index.
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == boneName) return static_cast<int>(i);
  return -1;
}

std::vector<BoneXf> SolvePose(const std::vector<Bone>& bones, const Pose& pose) {
  // Parents come before their children.
  std::vector<BoneXf> out(bones.size());
  for (size_t i = 0; i < bones.size(); ++i) {
    // A pose may list fewer rotations than there are bones; the rest stay unrotated relative to
    // their parents.
    Quat local = i < pose.local.size() ? pose.local[i] : Quat{};
    int p = bones[i].parent;
    if (p < 0) {
      out[i].rotation = local;
      out[i].position = bones[i].joint + pose.rootShift;
    } else {
      // Reads the parent's finished transform, which is why a parent must have a lower index than
      // its children.
      const BoneXf& pp = out[static_cast<size_t>(p)];
      out[i].rotation = pp.rotation * local;
      // The bind offset between the joints turns with the parent. With the parent's joint at (0,
      // 10, 0) and the child's at (0, 15, 0), a turn of 90 degrees about z puts the child at (-5,
      // 10, 0), provided the parent has not moved.
      out[i].position = pp.position + Rotate(pp.rotation, bones[i].joint - bones[static_cast<size_t>(p)].joint);
    }
  }
  return out;
}

Clip MakeClip(const std::vector<Bone>& bones, int length, int interval, const std::function<Pose(float)>& fn) {
  Clip c;
  c.length = length;
  c.interval = interval;
  // Interval must be positive, or the loop would not end. The end key is added separately, so the
  // last step may be shorter: length 250 with interval 100 gives 0, 100, 200 and 250.
  for (int t = 0; t < length; t += interval) c.times.push_back(t);
  c.times.push_back(length);
  for (int t : c.times) {
    // The end key uses phase 0 and so equals the first key, which closes the loop without a jump
    // even if the function does not return to its start at phase 1.
    float phase = t >= length ? 0.0f : static_cast<float>(t) / static_cast<float>(length);
    c.keys.push_back(SolvePose(bones, fn(phase)));
  }
  return c;
}

// Expects t between 0 and the clip's length; looping is left to the caller. A clip without keys
// gives an empty pose.
std::vector<BoneXf> SampleClip(const Clip& clip, float t) {
  if (clip.keys.empty()) return {};
  int last = static_cast<int>(clip.keys.size()) - 1;
  int i = std::clamp(static_cast<int>(t / static_cast<float>(clip.interval)), 0, last);
  int j = std::min(i + 1, last);
  // The fraction uses the real key times because the last step may be shorter than the interval.
  // With keys at 0, 100, 200 and 250, t = 225 gives i = 2 and f = 25 / 50 = 0.5.
  float f = j == i ? 0.0f
                   : (t - static_cast<float>(clip.times[static_cast<size_t>(i)])) /
                         static_cast<float>(clip.times[static_cast<size_t>(j)] - clip.times[static_cast<size_t>(i)]);
  const auto& a = clip.keys[static_cast<size_t>(i)];
  const auto& b = clip.keys[static_cast<size_t>(j)];
  std::vector<BoneXf> out(a.size());
  for (size_t k = 0; k < a.size(); ++k) {
    out[k].rotation = Slerp(a[k].rotation, b[k].rotation, f);
    out[k].position = Lerp(a[k].position, b[k].position, f);
  }
  return out;
}

Mat4 BoneMatrix(const BoneXf& b) { return ToMatrix(b.rotation, b.position); }

Model Posed(const Rig& rig, const std::vector<BoneXf>& pose) {
  Model m = rig.model;
  if (!rig.Skinned()) return m;
  for (size_t o = 0; o < m.objects.size(); ++o)
    for (size_t v = 0; v < m.objects[o].vertices.size(); ++v) {
      const SkinList& s = rig.skin[o][v];
      Vertex& vx = m.objects[o].vertices[v];
      Vec3 p{};
      for (const Influence& in : s) {
        const Bone& b = rig.bones[static_cast<size_t>(in.bone)];
        const BoneXf& x = pose[static_cast<size_t>(in.bone)];
        // Bones are unrotated in the bind pose, so subtracting the joint is all it takes to enter
        // bone space. The weights must add up to 1, or the vertex is pulled towards the model's
        // origin or pushed away from it.
        p += (Rotate(x.rotation, vx.position - b.joint) + x.position) * in.weight;
      }
      vx.position = p;
      // Needs at least one influence on every vertex of a skinned rig.
      vx.normal = Rotate(pose[static_cast<size_t>(s[0].bone)].rotation, vx.normal);
    }
  return m;
}

float FitHeight(Rig& rig, float height) {
  Vec3 lo, hi;
  rig.model.Bounds(lo, hi);
  // The model needs some height, since its extent in y is the divisor. A model 20 tall fitted to
  // 45.3 gives k = 2.265.
  float k = height / (hi.y - lo.y);
  Vec3 base{(lo.x + hi.x) * 0.5f, lo.y, (lo.z + hi.z) * 0.5f};
  for (Object& o : rig.model.objects)
    for (Vertex& v : o.vertices) v.position = (v.position - base) * k;
  // Joints take the same move and scale as the vertices, which keeps the skin offsets right. Clip
  // keys hold absolute positions and are not touched, so fit the rig before making its clip.
  for (Bone& b : rig.bones) b.joint = (b.joint - base) * k;
  return k;
}

Frame FrameAlong(Vec3 from, Vec3 to) {
  Frame f;
  f.origin = from;
  f.y = Normalize(to - from);
  // The cross product vanishes if both vectors are parallel, so a direction close to z takes x as
  // its reference. Straight up yields the default axes. The two points must differ.
  Vec3 ref = std::fabs(f.y.z) < 0.9f ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
  f.x = Normalize(Cross(f.y, ref));
  f.z = Cross(f.x, f.y);
  return f;
}

Frame Turned(Frame f, Quat q) {
  f.x = Rotate(q, f.x);
  f.y = Rotate(q, f.y);
  f.z = Rotate(q, f.z);
  return f;
}

// ---- Builder ----

SkinList Builder::Weights(Bind bind, float t) const {
  // A negative bone means unbound and gives no influences, which suits static rigs.
  if (bind.a < 0) return {};
  if (bind.a == bind.b) return {{bind.a, 1.0f}};
  float wb = Smooth(bind.t0, bind.t1, t);
  // Weights within 0.001 of either end collapse to a single bone.
  if (wb <= 0.001f) return {{bind.a, 1.0f}};
  if (wb >= 0.999f) return {{bind.b, 1.0f}};
  // Bone b comes first, so Posed turns the normals of a blended vertex with b even where its
  // weight is small.
  return {{bind.b, wb}, {bind.a, 1.0f - wb}};
}

uint32_t Builder::AddVertex(Vec3 p, Vec2 uv, const SkinList& skin) {
  Object& o = rig_.model.objects[static_cast<size_t>(object_)];
  Vertex v;
  v.position = p;
  v.uv0 = uv;
  v.uv1 = uv;
  o.vertices.push_back(v);
  if (rig_.Skinned()) {
    // The skin lists run parallel to the objects and their vertices, so a missing entry for this
    // object is created before the push.
    if (rig_.skin.size() <= static_cast<size_t>(object_)) rig_.skin.resize(static_cast<size_t>(object_) + 1);
    rig_.skin[static_cast<size_t>(object_)].push_back(skin);
  }
  accum_.push_back({});
  return static_cast<uint32_t>(o.vertices.size() - 1);
}

void Builder::Triangle(int material, uint32_t a, uint32_t b, uint32_t c, Vec3 ref, bool) {
  Object& o = rig_.model.objects[static_cast<size_t>(object_)];
  Vec3 pa = o.vertices[a].position, pb = o.vertices[b].position, pc = o.vertices[c].position;
  // The cross product is twice the triangle's area long, so larger triangles weigh more in the
  // shared normals.
  Vec3 n = Cross(pb - pa, pc - pa);
  // Drops triangles without area, such as those that collapse where a lathe profile has radius 0.
  if (Length(n) < 1e-9f) return;
  Vec3 centroid = (pa + pb + pc) / 3.0f;
  // Callers may pass the corners in either order: the triangle is turned to face away from ref,
  // and the normal is negated with it.
  if (Dot(n, centroid - ref) < 0) {
    std::swap(b, c);
    n = -n;
  }
  o.Group(material).indices.insert(o.Group(material).indices.end(), {a, b, c});
  // accum_ covers just the latest vertices, so its first entry belongs to this index. Clearing it
  // in the middle of a part would break the mapping.
  size_t base = o.vertices.size() - accum_.size();
  for (uint32_t v : {a, b, c}) accum_[v - base] += n;
}

void Builder::FinishNormals(uint32_t first, bool) {
  Object& o = rig_.model.objects[static_cast<size_t>(object_)];
  for (size_t i = 0; i < accum_.size(); ++i) o.vertices[first + i].normal = Normalize(accum_[i]);
  accum_.clear();
}

// Each profile point makes one ring, so normals are smoothed across the profile's corners too. A
// ring has segments + 1 vertices: the last repeats the first position with its own u, which lets
// the texture run round without jumping back.
void Builder::Lathe(int material, const Frame& f, const std::vector<Vec2>& profile, int segments, Bind bind, float rx,
                    float rz, float uRepeat, float vRepeat) {
  Object& o = rig_.model.objects[static_cast<size_t>(object_)];
  uint32_t first = static_cast<uint32_t>(o.vertices.size());
  accum_.clear();
  int rows = static_cast<int>(profile.size());
  float h0 = profile.front().x, h1 = profile.back().x;
  for (int j = 0; j < rows; ++j) {
    // t is the relative height along the profile and drives both the v coordinate and the bone
    // weights. The guard avoids dividing by zero when the profile ends at its starting height.
    float t = (profile[static_cast<size_t>(j)].x - h0) / (h1 - h0 == 0 ? 1 : h1 - h0);
    for (int i = 0; i <= segments; ++i) {
      float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
      float r = profile[static_cast<size_t>(j)].y;
      Vec3 p = f.At({std::cos(a) * r * rx, profile[static_cast<size_t>(j)].x, std::sin(a) * r * rz});
      AddVertex(p, {uRepeat * static_cast<float>(i) / static_cast<float>(segments), vRepeat * (1 - t)},
                Weights(bind, t));
    }
  }
  for (int j = 0; j + 1 < rows; ++j) {
    float ha = profile[static_cast<size_t>(j)].x, hb = profile[static_cast<size_t>(j + 1)].x;
    // Flat rings (caps) face away from the middle of the part, the rest away from the axis.
    Vec3 ref = f.At({0, std::fabs(ha - hb) < 1e-6f ? (h0 + h1) * 0.5f : (ha + hb) * 0.5f, 0});
    for (int i = 0; i < segments; ++i) {
      // Corners of one quad. With 7 segments a ring has 8 vertices, so j = 1, i = 2 gives a = 10,
      // b = 11, c = 18 and d = 19, counted from first.
      uint32_t a = first + static_cast<uint32_t>(j * (segments + 1) + i), b = a + 1;
      uint32_t c = a + static_cast<uint32_t>(segments + 1), d = c + 1;
      Triangle(material, a, b, c, ref, true);
      Triangle(material, b, d, c, ref, true);
    }
  }
  // The seam column shares its normal with the first column.
  for (int j = 0; j < rows; ++j) {
    size_t a = static_cast<size_t>(j * (segments + 1)), b = a + static_cast<size_t>(segments);
    // Both columns lie at the same positions but each saw the triangles on one side only; without
    // the sum a crease would show.
    Vec3 s = accum_[a] + accum_[b];
    accum_[a] = accum_[b] = s;
  }
  FinishNormals(first, true);
}

void Builder::Ellipsoid(int material, const Frame& f, Vec3 radii, Bind bind, int segments, int rings) {
  std::vector<Vec2> prof;
  for (int j = 0; j <= rings; ++j) {
    float a = kPi * static_cast<float>(j) / static_cast<float>(rings);
    // Runs from the lower pole to the upper one with a unit radius, which Lathe scales by radii.x
    // and radii.z. Halfway up the height is 0 and the radius 1, so radii of (2, 5, 3) give a ring
    // of 2 by 3.
    prof.push_back({-std::cos(a) * radii.y, std::sin(a)});
  }
  Lathe(material, f, prof, segments, bind, radii.x, radii.z);
}

void Builder::Ellipsoid(int material, Vec3 centre, Vec3 radii, Bind bind, int segments, int rings) {
  Frame f;
  f.origin = centre;
  Ellipsoid(material, f, radii, bind, segments, rings);
}

void Builder::Tube(int material, Vec3 a, Vec3 b, float ra, float rb, Bind bind, int segments) {
  float len = Length(b - a);
  // Doubled heights at both ends make the flat caps. The texture repeats once per 8 units of
  // length but at least once: a length of 24 gives 3, a length of 5 gives 1.
  Lathe(material, FrameAlong(a, b), {{0, 0}, {0, ra}, {len, rb}, {len, 0}}, segments, bind, 1, 1, 1,
        std::max(1.0f, len / 8));
}

void Builder::Cone(int material, Vec3 a, Vec3 b, float r, Bind bind, int segments) {
  float len = Length(b - a);
  Lathe(material, FrameAlong(a, b), {{0, 0}, {0, r}, {len, 0}}, segments, bind);
}

void Builder::Box(int material, const Frame& f, Vec3 h, Bind bind, float uvScale) {
  // One set of weights serves the whole box. Corners are stored once per face, and equal weights
  // keep the copies together when the bones move.
  SkinList skin = Weights(bind, 0.5f);
  // Faces as (normal axis, sign); each gets its own four corners for flat shading.
  const Vec3 axes[3] = {f.x, f.y, f.z};
  const float half[3] = {h.x, h.y, h.z};
  for (int ax = 0; ax < 3; ++ax)
    for (int sgn = -1; sgn <= 1; sgn += 2) {
      int u = (ax + 1) % 3, v = (ax + 2) % 3;
      Vec3 c = f.origin + axes[ax] * (half[ax] * static_cast<float>(sgn));
      Object& o = rig_.model.objects[static_cast<size_t>(object_)];
      uint32_t first = static_cast<uint32_t>(o.vertices.size());
      accum_.clear();
      for (int k = 0; k < 4; ++k) {
        // The bits of k choose the corner: 0 is (-, -), 1 is (+, -), 2 is (-, +) and 3 is (+, +).
        float su = (k & 1) ? 1.0f : -1.0f, sv = (k & 2) ? 1.0f : -1.0f;
        Vec3 p = c + axes[u] * (half[u] * su) + axes[v] * (half[v] * sv);
        // Texture size is the same on all faces: a half size of 5 with a scale of 10 spans 0 to 1.
        AddVertex(p, {(su * half[u] + half[u]) / uvScale, (sv * half[v] + half[v]) / uvScale}, skin);
      }
      Triangle(material, first, first + 1, first + 2, f.origin, false);
      Triangle(material, first + 1, first + 3, first + 2, f.origin, false);
      FinishNormals(first, false);
    }
}

void Builder::Box(int material, Vec3 lo, Vec3 hi, Bind bind, float uvScale) {
  Frame f;
  f.origin = (lo + hi) * 0.5f;
  Box(material, f, (hi - lo) * 0.5f, bind, uvScale);
}

void Builder::Slab(int material, const Frame& f, const std::vector<Vec2>& outline, float thickness, Bind bind,
                   Vec2 uvLo, Vec2 uvHi, bool backUv) {
  SkinList skin = Weights(bind, 0.5f);
  // The outline must not be empty. A painted one also needs width and height, because uvOf divides
  // by both.
  Vec2 lo = outline[0], hi = outline[0];
  Vec2 centre{};
  for (Vec2 p : outline) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    centre.x += p.x / static_cast<float>(outline.size());
    centre.y += p.y / static_cast<float>(outline.size());
  }
  // The default uvLo and uvHi are equal, which means no picture: the faces then repeat the texture
  // every 12 units.
  bool painted = uvHi.x != uvLo.x;
  auto uvOf = [&](Vec2 p, bool front) {
    if (!painted) return Vec2{p.x / 12.0f, -p.y / 12.0f};
    float s = (p.x - lo.x) / (hi.x - lo.x), t = (hi.y - p.y) / (hi.y - lo.y);
    // Without backUv the whole back takes a single texture point just inside the picture's corner,
    // so it shows one flat colour.
    if (!front && !backUv) return Vec2{uvLo.x + 0.02f, uvLo.y + 0.02f};
    // Mirrored so that the picture reads the same way from behind as from the front.
    if (!front) s = 1 - s;
    return Vec2{uvLo.x + (uvHi.x - uvLo.x) * s, uvLo.y + (uvHi.y - uvLo.y) * t};
  };
  Object& o = rig_.model.objects[static_cast<size_t>(object_)];
  Vec3 mid = f.At({centre.x, centre.y, 0});
  // Front (-z) and back (+z) caps as fans about the centre.
  for (int side = -1; side <= 1; side += 2) {
    float z = thickness * 0.5f * static_cast<float>(side);
    uint32_t first = static_cast<uint32_t>(o.vertices.size());
    accum_.clear();
    AddVertex(f.At({centre.x, centre.y, z}), uvOf(centre, side < 0), skin);
    for (Vec2 p : outline) AddVertex(f.At({p.x, p.y, z}), uvOf(p, side < 0), skin);
    uint32_t n = static_cast<uint32_t>(outline.size());
    // The reference lies on the far side of the slab's middle. With thickness 2 the front cap is
    // at z = -1 and its reference at z = 2, so the cap faces -z.
    Vec3 ref = mid - f.z * (static_cast<float>(side) * thickness);
    for (uint32_t i = 0; i < n; ++i) Triangle(material, first, first + 1 + i, first + 1 + (i + 1) % n, ref, false);
    FinishNormals(first, false);
  }
  // Rim quads, each flat.
  for (size_t i = 0; i < outline.size(); ++i) {
    Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
    uint32_t first = static_cast<uint32_t>(o.vertices.size());
    accum_.clear();
    float edge = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
    AddVertex(f.At({a.x, a.y, -thickness * 0.5f}), {0, 0}, skin);
    AddVertex(f.At({b.x, b.y, -thickness * 0.5f}), {edge / 12, 0}, skin);
    AddVertex(f.At({a.x, a.y, thickness * 0.5f}), {0, thickness / 12}, skin);
    AddVertex(f.At({b.x, b.y, thickness * 0.5f}), {edge / 12, thickness / 12}, skin);
    // The middle of the slab serves as the inside, so the centroid must lie on the inner side of
    // every edge.
    Vec3 ref = f.At({centre.x, centre.y, 0});
    Triangle(material, first, first + 1, first + 2, ref, false);
    Triangle(material, first + 1, first + 3, first + 2, ref, false);
    FinishNormals(first, false);
  }
}

void Builder::Sheet(int material, Vec3 tl, Vec3 tr, Vec3 bl, int cols, int rows,
                    const std::function<SkinList(float, float)>& bindFn,
                    const std::function<Vec3(float, float)>& bend) {
  Object& o = rig_.model.objects[static_cast<size_t>(object_)];
  Vec3 across = tr - tl, down = bl - tl;
  Vec3 normal = Normalize(Cross(across, down));
  // Each side has its own vertices because the normals are opposite and cannot be shared.
  for (int side = 0; side < 2; ++side) {
    uint32_t first = static_cast<uint32_t>(o.vertices.size());
    accum_.clear();
    for (int j = 0; j <= rows; ++j)
      for (int i = 0; i <= cols; ++i) {
        float s = static_cast<float>(i) / static_cast<float>(cols),
              t = static_cast<float>(j) / static_cast<float>(rows);
        Vec3 p = tl + across * s + down * t;
        // Bending comes before the triangles are made, so the normals follow the bent shape.
        if (bend) p += bend(s, t);
        AddVertex(p, {s, t}, bindFn(s, t));
      }
    // Each side faces away from its own reference point.
    Vec3 ref = (tl + tr + bl) / 3.0f + normal * (side == 0 ? -1000.0f : 1000.0f);
    for (int j = 0; j < rows; ++j)
      for (int i = 0; i < cols; ++i) {
        uint32_t a = first + static_cast<uint32_t>(j * (cols + 1) + i), b = a + 1;
        uint32_t c = a + static_cast<uint32_t>(cols + 1), d = c + 1;
        Triangle(material, a, b, c, ref, true);
        Triangle(material, b, d, c, ref, true);
      }
    FinishNormals(first, true);
  }
}

}  // namespace skv::content::army
