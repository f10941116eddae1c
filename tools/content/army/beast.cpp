/*
 * Builds the six-legged beast as a skinned rig and gives it a looping walk. Bones come first
 * because each mesh part names the bone it follows; then come the mesh, the fit to the final
 * height, and last the clip, which needs the fit's scale factor. Left is +x, up is +y and the
 * front is -z. Hip, knee and ankle points are kept in arrays so that the legs are drawn between
 * the same points their bones pivot on.
 */
#include <cmath>

#include "tools/content/army/beasts.h"
#include "tools/content/army/textures.h"

namespace skv::content::army {

namespace {
const Vec3 kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};
int Mat(Rig& r, const std::string& tex) {
  Material m;
  m.colourMap = tex;
  return r.model.AddMaterial(m);
}
}  // namespace

// A six-legged, horned hauler with a harness; its back is flat where the drummers ride.
Rig BuildBeast() {
  Rig rig;
  rig.name = "zver";
  rig.model.name = rig.name;
  int hide = Mat(rig, kBeast), bone = Mat(rig, kBone), leather = Mat(rig, kLeather), iron = Mat(rig, kIron),
      eyes = Mat(rig, kEyes);
  // Joints are given in model space, not relative to the parent. The returned index is what
  // children and mesh weights refer to, so a parent has to be added before its children.
  auto add = [&](const std::string& name, int parent, Vec3 at) {
    rig.bones.push_back({name, parent, at});
    return static_cast<int>(rig.bones.size()) - 1;
  };
  int body = add("body", -1, {0, 40, 0});
  int front = add("chest", body, {0, 42, -22});
  int neck = add("neck", front, {0, 44, -38});
  int head = add("head", neck, {0, 40, -48});
  int jaw = add("jaw", head, {0, 34, -52});
  int tail1 = add("tail_1", body, {0, 44, 38});
  int tail2 = add("tail_2", tail1, {0, 38, 48});
  const float legZ[3] = {-24, 0, 24};
  int leg[6][3];
  Vec3 hip[6], knee[6], ankle[6];
  // Legs run front to rear in pairs, +x side first: i = 3 is row 3 / 2 = 1 on the -x side, so it
  // becomes leg2_R at z = 0. The mesh and the gait below decode i the same way.
  for (int i = 0; i < 6; ++i) {
    float x = i % 2 == 0 ? 1.0f : -1.0f;
    float z = legZ[i / 2];
    // The front pair hangs from the chest, so the chest's yaw carries it; the other four legs
    // follow the body.
    int parent = i < 2 ? front : body;
    hip[i] = {13 * x, 34, z};
    knee[i] = {15 * x, 18, z - 2};
    ankle[i] = {15 * x, 5, z + 1};
    std::string side = x > 0 ? "_L" : "_R";
    std::string n = std::to_string(i / 2 + 1);
    leg[i][0] = add("leg" + n + side, parent, hip[i]);
    leg[i][1] = add("shin" + n + side, leg[i][0], knee[i]);
    leg[i][2] = add("foot" + n + side, leg[i][1], ankle[i]);
  }
  rig.model.AddObject("body");
  Builder b(rig, 0);
  // Barrel body, heavy shoulders, neck and head with a nose horn and two brow horns.
  b.Ellipsoid(hide, Vec3{0, 41, 4}, {18, 15.5f, 36}, Blend(body, body), 12, 8);
  b.Ellipsoid(hide, Vec3{0, 44, -22}, {17, 15, 18}, One(front), 10, 7);
  b.Ellipsoid(hide, Vec3{0, 49, -26}, {11, 10, 12}, One(front), 8, 5);  // hump
  b.Tube(hide, Vec3{0, 44, -30}, Vec3{0, 41, -45}, 10, 8, Blend(front, neck, 0.1f, 0.8f), 9);
  b.Ellipsoid(hide, Vec3{0, 39, -52}, {8.5f, 9, 12}, One(head), 9, 6);
  b.Ellipsoid(hide, Vec3{0, 34, -55}, {6.5f, 4, 9}, One(jaw), 8, 5);
  b.Cone(bone, Vec3{0, 42, -61}, Vec3{0, 52, -67}, 3.2f, One(head), 7);
  b.Cone(bone, Vec3{0, 45, -56}, Vec3{0, 50, -58}, 2.0f, One(head), 6);
  for (int s = -1; s <= 1; s += 2) {
    float x = static_cast<float>(s);
    Vec3 p[4] = {{5 * x, 46, -49}, {11 * x, 53, -47}, {14 * x, 62, -52}, {12 * x, 69, -58}};
    float r[4] = {2.6f, 2.0f, 1.3f, 0.2f};
    // Neighbouring segments share a point and a radius, so the three tubes read as one tapering
    // horn without a step.
    for (int k = 0; k < 3; ++k) b.Tube(bone, p[k], p[k + 1], r[k], r[k + 1], One(head), 6);
    b.Ellipsoid(eyes, Vec3{6.5f * x, 42, -58}, {1.0f, 0.8f, 0.8f}, One(head), 5, 3);
    b.Cone(hide, Vec3{7 * x, 46, -45}, Vec3{12 * x, 48, -40}, 2.0f, One(head), 5);  // ears
  }
  // Bony plates down the spine ahead of the saddle.
  for (int k = 0; k < 3; ++k) {
    Vec3 at{0, 56.0f - static_cast<float>(k) * 0.8f, -34.0f + 5.0f * static_cast<float>(k)};
    b.Cone(bone, at, at + Vec3{0, 5, 2}, 2.4f, One(front), 5);
  }
  b.Tube(hide, Vec3{0, 44, 38}, Vec3{0, 38, 48}, 4, 2.5f, Blend(body, tail1, 0, 0.4f), 6);
  b.Tube(hide, Vec3{0, 38, 48}, Vec3{0, 30, 54}, 2.5f, 0.6f, Blend(tail1, tail2, 0, 0.4f), 6);
  for (int i = 0; i < 6; ++i) {
    // Has to match the parent chosen when the leg bones were made, or the top of the thigh would
    // be weighted to a bone the leg does not hang from.
    int parent = i < 2 ? front : body;
    // Starting 6 above the hip buries the upper end inside the body, which hides the join while
    // the thigh swings.
    b.Tube(hide, hip[i] + Vec3{0, 6, 0}, knee[i], 7.5f, 5.5f, Blend(parent, leg[i][0], 0.0f, 0.4f), 8);
    b.Tube(hide, knee[i], ankle[i], 5.5f, 4.5f, Blend(leg[i][0], leg[i][1], 0.0f, 0.25f), 8);
    b.Ellipsoid(hide, ankle[i] + Vec3{0, -1.5f, -1.5f}, {5.5f, 4.0f, 6.5f}, One(leg[i][2]), 8, 5);
    for (int t = -1; t <= 1; ++t)
      b.Ellipsoid(bone, ankle[i] + Vec3{2.5f * static_cast<float>(t), -3.5f, -7.0f}, {1.3f, 1.0f, 1.3f}, One(leg[i][2]),
                  5, 3);
  }
  // Harness: a collar, two girths with iron rings, and a saddle cloth where the drummers sit.
  Frame collar = FrameAlong(Vec3{0, 43, -33}, Vec3{0, 42, -39});
  b.Lathe(leather, collar, {{0, 11.5f}, {5, 11}}, 12, One(front), 1, 1);
  for (float z : {-12.0f, 18.0f}) {
    Frame g = FrameAlong(Vec3{0, 41, z - 2}, Vec3{0, 41, z + 2});
    // The profile has radius 1 and the last two arguments stretch it to 18.6 by 16.2, just outside
    // the barrel's 18 by 15.5.
    b.Lathe(leather, g, {{0, 1}, {4, 1}}, 14, One(body), 18.6f, 16.2f);
    for (int s = -1; s <= 1; s += 2)
      b.Tube(iron, Vec3{19.0f * static_cast<float>(s), 36, z - 1.2f}, Vec3{19.0f * static_cast<float>(s), 36, z + 1.2f},
             2.0f, 2.0f, One(body), 6);
  }
  // The top at 56.5 equals the barrel's highest point (41 + 15.5), so the hide does not poke
  // through the flat seat.
  b.Box(leather, Vec3{-14, 53, -14}, Vec3{14, 56.5f, 22}, One(body));
  // Coordinates up to here are in drawing units. The clip's root shift is written in the same
  // units, so it needs this factor too.
  float k = FitHeight(rig, kBeastHeight);
  rig.clip = MakeClip(rig.bones, 1333, 100, [&](float ph) {
    Pose p;
    p.local.assign(rig.bones.size(), Quat{});
    // The angles below depend on w or 2w plus a constant, so phases 0 and 1 give the same pose and
    // the walk loops without a jump.
    float w = 2 * kPi * ph;
    p.rootShift = Vec3{0.8f * std::sin(w), 0.8f * std::cos(2 * w), 0} * k;
    p.local[static_cast<size_t>(body)] = AxisAngle(kZ, 1.5f * std::sin(w)) * AxisAngle(kX, 1.2f * std::sin(2 * w));
    p.local[static_cast<size_t>(front)] = AxisAngle(kY, 2.5f * std::sin(w));
    p.local[static_cast<size_t>(neck)] = AxisAngle(kX, 4 * std::sin(2 * w + 0.6f)) * AxisAngle(kY, -3 * std::sin(w));
    p.local[static_cast<size_t>(head)] = AxisAngle(kX, -3 * std::sin(2 * w + 1.2f));
    // Stays between -6 and 0 degrees, so the jaw moves to one side of its rest pose only.
    p.local[static_cast<size_t>(jaw)] = AxisAngle(kX, -3 - 3 * std::sin(w));
    p.local[static_cast<size_t>(tail1)] = AxisAngle(kY, 12 * std::sin(w)) * AxisAngle(kX, 5);
    // Swings wider than the first tail bone and 0.8 radians later, which gives the tail a whip.
    p.local[static_cast<size_t>(tail2)] = AxisAngle(kY, 16 * std::sin(w - 0.8f));
    for (int i = 0; i < 6; ++i) {
      // Tripod gait: front-left, middle-right and rear-left move together.
      bool groupA = (i / 2 + i % 2) % 2 == 0;
      float lw = w + (groupA ? 0.0f : kPi);
      float s = std::sin(lw), c = std::cos(lw);
      float thigh = 16 * s;
      // The shin folds only while c is positive, that is while the thigh angle is rising: from -4
      // degrees at rest to -34 at c = 1. The clamp also keeps a negative base out of pow, which
      // would return NaN for the exponent 1.5.
      float knee = -(4 + 30 * std::pow(std::max(0.0f, c), 1.5f));
      p.local[static_cast<size_t>(leg[i][0])] = AxisAngle(kX, thigh);
      p.local[static_cast<size_t>(leg[i][1])] = AxisAngle(kX, knee);
      // Undoes 80% of the pitch inherited from thigh and shin, keeping the foot nearly level:
      // thigh 0 and shin -34 give 27.2, leaving -6.8.
      p.local[static_cast<size_t>(leg[i][2])] = AxisAngle(kX, -(thigh + knee) * 0.8f);
    }
    return p;
  });
  return rig;
}

}  // namespace skv::content::army
