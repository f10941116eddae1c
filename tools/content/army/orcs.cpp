/*
 * Builds rigged, animated figures out of simple solids: marching orcs, a troll, a banner carrier
 * and a platform with two drummers. Each builder places joints, registers them as bones, then
 * models the body around the same joint positions while binding every shape to bone indices. The
 * finished model is scaled to its target height, and only then is a cyclic clip sampled from a
 * pose function. The bone indices gathered at the start are shared by the modelling and posing
 * steps, so bones may be renumbered only after both are done. Figures face -z, with +y up and
 * their left side at +x.
 */
#include "tools/content/army/orcs.h"

#include <cmath>

#include "tools/content/army/textures.h"

namespace skv::content::army {

namespace {

enum Helmet { kSpiked, kHorned, kOpenFaced, kHooded, kCrested, kSpike, kWinged, kGreatHelm, kBareHead };

// Choices that tell one body from another. The numeric codes are read by BuildArm and BuildTorso,
// where an unlisted chest code falls through to plate and an unlisted skirt code to leather
// strips.
struct Style {
  Helmet helmet;
  float bulk;     // width of chest and arms
  int pauldrons;  // 0 none, 1 round pair, 2 spiked pair, 3 left only, 4 huge pair
  int chest;      // 0 bare with straps, 1 leather, 2 mail shirt, 3 plate
  int skirt;      // 0 loincloth, 1 mail skirt, 2 leather strips, 3 long mail
  bool cape;
};

// BuildOrc indexes this table with the low three bits of the kind, so it must keep eight rows in
// kind order. kBareHead has no row here; the troll uses it through a style of its own.
const Style kStyles[8] = {
    {kSpiked, 1.0f, 2, 1, 1, false}, {kHorned, 1.05f, 0, 0, 0, false},    {kOpenFaced, 0.95f, 3, 2, 2, false},
    {kHooded, 0.88f, 0, 1, 2, true}, {kCrested, 1.3f, 1, 0, 0, false},    {kSpike, 1.0f, 1, 2, 3, false},
    {kWinged, 0.95f, 0, 1, 2, true}, {kGreatHelm, 1.15f, 4, 3, 1, false},
};

// Bones of one orc body; -1 where a body has no such bone (its parts then follow `pelvis`).
struct OrcBones {
  // These are indices into Rig::bones. The -1 fallback covers the spine, chest, jaw, legs,
  // collarbones and cloth; pelvis, head, upper arms, forearms and hands are used directly when
  // modelling and must exist.
  int pelvis = -1, spine = -1, chest = -1, neck = -1, head = -1, jaw = -1;
  int thigh[2] = {-1, -1}, calf[2] = {-1, -1}, foot[2] = {-1, -1};
  int clav[2] = {-1, -1}, upper[2] = {-1, -1}, fore[2] = {-1, -1}, hand[2] = {-1, -1};
  int clothF = -1, clothB = -1;
};

// Joint positions; side 0 is the left (+x), side 1 the right.
struct OrcJoints {
  Vec3 pelvis{0, 17, 0}, spine{0, 21, -0.5f}, chest{0, 26, -2}, neck{0, 31, -4.5f}, head{0, 34.5f, -7},
      jaw{0, 34, -8.5f};
  Vec3 hip[2], knee[2], ankle[2], toe[2];
  Vec3 clav[2], shoulder[2], elbow[2], hand[2];
  Vec3 clothF{0, 16, -4.5f}, clothB{0, 16, 4.5f};
  // Bulk moves only the shoulders, elbows and hands outward, while hips and legs keep their
  // stance. With bulk 1.3 the left shoulder lands at x = 8.3 * 1.3 = 10.79, and the right one at
  // -10.79.
  explicit OrcJoints(float bulk) {
    for (int s = 0; s < 2; ++s) {
      float x = s == 0 ? 1.0f : -1.0f;
      hip[s] = {4.2f * x, 16, 0};
      knee[s] = {5.6f * x, 9, -1.5f};
      ankle[s] = {5.0f * x, 2.4f, 0.5f};
      toe[s] = {5.0f * x, 0.8f, -4.5f};
      clav[s] = {1.5f * x, 30, -3.5f};
      shoulder[s] = {8.3f * bulk * x, 30, -3.5f};
      elbow[s] = {10.3f * bulk * x, 21.5f, -3};
      hand[s] = {10.5f * bulk * x, 13.5f, -5};
    }
  }
};

struct Materials {
  int skin, iron, leather, mail, cloth, bone, eyes, wood;
};

// Registers one material per texture and returns the indices. The braced list is evaluated from
// left to right, so the calls must stay in the order of the fields in Materials.
Materials AddMaterials(Model& m, int kind) {
  auto mat = [&](const std::string& tex) {
    Material x;
    x.colourMap = tex;
    return m.AddMaterial(x);
  };
  return {
      mat(SkinTexture(kind)), mat(kIron), mat(kLeather), mat(kMail), mat(kCloth), mat(kBone), mat(kEyes), mat(kWood)};
}

// Bone 0 is a valid index, so the test is for negative values and not for zero.
int Or(int bone, int fallback) { return bone >= 0 ? bone : fallback; }

// Helmet shapes are placed relative to a head centre that BuildHead computes with the same offset;
// change one and the other has to follow. Everything is bound wholly to the head bone, so a helmet
// stays rigid while the head nods.
void BuildHelmet(Builder& b, const Materials& m, Helmet h, int head, const OrcJoints& j) {
  Vec3 c = j.head + Vec3{0, 1.6f, -1.5f};  // head centre
  Frame dome;
  dome.origin = c + Vec3{0, 0.3f, 0.2f};
  // Profile points are height and radius pairs, running from a slightly flared rim to radius 0 at
  // the top, which closes the dome.
  auto Dome = [&](float r, float top) {
    b.Lathe(m.iron, dome, {{-0.6f, r * 1.04f}, {0.8f, r}, {top * 0.6f, r * 0.8f}, {top, 0}}, 9, One(head));
  };
  switch (h) {
    case kSpiked:
      Dome(4.9f, 5.6f);
      b.Cone(m.iron, c + Vec3{0, 5, 0}, c + Vec3{0, 10.5f, 0.5f}, 1.1f, One(head));
      for (int k = 0; k < 4; ++k) {
        // The spikes sit on the diagonals at 45, 135, 225 and 315 degrees, which leaves the front
        // and the sides clear.
        float a = Radians(45.0f + 90.0f * static_cast<float>(k));
        Vec3 d{std::cos(a), 0.8f, std::sin(a)};
        b.Cone(m.iron, c + Normalize(d) * 4.3f, c + Normalize(d) * 8.8f, 0.9f, One(head));
      }
      break;
    case kHorned:
      Dome(4.8f, 5.0f);
      for (int s = -1; s <= 1; s += 2) {
        float x = static_cast<float>(s);
        // A horn is four tubes through five points. Neighbouring tubes share both the point and
        // the radius there, so the horn tapers without steps from 1.7 to 0.1.
        Vec3 p[5] = {c + Vec3{4.0f * x, 1.5f, 0}, c + Vec3{7.5f * x, 3.0f, 0.5f}, c + Vec3{9.5f * x, 6.0f, -0.5f},
                     c + Vec3{9.3f * x, 9.5f, -2.5f}, c + Vec3{8.0f * x, 12.0f, -4.5f}};
        float r[5] = {1.7f, 1.35f, 1.0f, 0.6f, 0.1f};
        for (int k = 0; k < 4; ++k) b.Tube(m.bone, p[k], p[k + 1], r[k], r[k + 1], One(head), 6);
      }
      break;
    case kOpenFaced:
      Dome(4.9f, 5.2f);
      for (int s = -1; s <= 1; s += 2)
        b.Box(m.iron, c + Vec3{4.3f * static_cast<float>(s) - 0.3f, -3.8f, -3.5f},
              c + Vec3{4.3f * static_cast<float>(s) + 0.3f, 0.5f, 0.5f}, One(head));
      b.Box(m.iron, c + Vec3{-0.4f, -2.2f, -5.6f}, c + Vec3{0.4f, 1.2f, -4.8f}, One(head));
      b.Lathe(m.iron, dome, {{-0.2f, 5.6f}, {0.2f, 5.6f}}, 10, One(head), 1, 1.05f);
      break;
    case kHooded: {
      Frame hood;
      hood.origin = c + Vec3{0, 0.6f, 0.9f};
      b.Lathe(m.cloth, hood, {{-6.5f, 0}, {-6.0f, 4.8f}, {-2, 5.6f}, {2, 5.6f}, {4.6f, 4.0f}, {6.2f, 0}}, 9, One(head),
              1, 1.05f);
      b.Cone(m.cloth, c + Vec3{0, 3.5f, 3}, c + Vec3{0, 1.0f, 11}, 2.8f, One(head));
      break;
    }
    case kCrested: {
      Dome(4.7f, 4.8f);
      Frame fin;
      fin.origin = c + Vec3{0, 4, 0};
      // Turns the slab so that its outline runs from front to back and its thickness goes across
      // the head.
      fin.x = {0, 0, -1};
      fin.z = {1, 0, 0};
      b.Slab(m.iron, fin, {{-6, 0}, {-3.5f, 4.5f}, {0, 6.5f}, {3.5f, 5.5f}, {6.5f, 1.0f}, {5, -1}, {-5, -1}}, 0.9f,
             One(head));
      break;
    }
    case kSpike:
      Dome(4.9f, 5.4f);
      b.Lathe(m.iron, dome, {{-0.4f, 6.2f}, {0.1f, 6.2f}, {0.1f, 4.8f}}, 10, One(head));
      b.Cone(m.iron, c + Vec3{0, 5, 0.2f}, c + Vec3{0, 14.5f, 0.6f}, 1.3f, One(head));
      break;
    case kWinged:
      Dome(4.8f, 5.3f);
      for (int s = -1; s <= 1; s += 2) {
        Frame w;
        w.origin = c + Vec3{4.6f * static_cast<float>(s), 2.0f, 0.5f};
        w.x = Normalize(Vec3{0, 0.45f, 1});
        // The cross product changes sign with the side, and multiplying by the side again cancels
        // that. The wing's y axis is therefore about (0, 0.91, -0.41) on both sides, and one
        // outline serves for both wings.
        w.y = Normalize(Cross(w.x, Vec3{static_cast<float>(s), 0, 0})) * static_cast<float>(s);
        w.z = Vec3{static_cast<float>(s), 0, 0};
        b.Slab(m.iron, w, {{-1, -1}, {3, -1.5f}, {8.5f, 2.5f}, {7, 4}, {4, 3.5f}, {-1, 2}}, 0.6f, One(head));
      }
      break;
    case kBareHead: break;
    case kGreatHelm: {
      Frame helm;
      helm.origin = c;
      b.Lathe(m.iron, helm, {{-4.8f, 5.3f}, {3.0f, 5.6f}, {5.0f, 4.0f}, {5.8f, 0}}, 10, One(head), 1, 1.1f);
      // The two boxes overlap to form a single eye slit: one spans x from -1.8 to 0.6, the other
      // from -0.6 to 1.8.
      for (int s = -1; s <= 1; s += 2)
        b.Box(m.eyes, c + Vec3{0.6f * static_cast<float>(s) - 1.2f, 0.4f, -6.25f},
              c + Vec3{0.6f * static_cast<float>(s) + 1.2f, 1.1f, -5.85f}, One(head));
      for (int k = 0; k < 4; ++k) {
        // The first and last spikes start 0.5 lower than the middle two, so the row follows the
        // curve of the helm's crown.
        Vec3 base =
            c + Vec3{0, 5.0f - 0.5f * static_cast<float>(k == 0 || k == 3), -3.0f + 2.2f * static_cast<float>(k)};
        b.Cone(m.iron, base, base + Vec3{0, 3.2f, 0.8f}, 0.9f, One(head));
      }
      break;
    }
  }
}

// The head with its face, jaw, tusks and ears.
void BuildHead(Builder& b, const Materials& m, const OrcBones& ids, const OrcJoints& j, bool hidden) {
  // The lower jaw and the tusks follow the jaw bone, so they move together when the mouth opens.
  // The drummers have no jaw bone, and there both parts ride on the head.
  int head = ids.head, jaw = Or(ids.jaw, ids.head);
  Vec3 c = j.head + Vec3{0, 1.6f, -1.5f};
  b.Ellipsoid(m.skin, c, {4.2f, 4.4f, 4.6f}, One(head));
  // A closed helm covers the face, so only the skull is built and the triangles of the features
  // are saved.
  if (hidden) return;
  b.Ellipsoid(m.skin, c + Vec3{0, 0.9f, -3.6f}, {3.9f, 1.2f, 1.6f}, One(head), 7, 4);  // brow ridge
  b.Ellipsoid(m.skin, c + Vec3{0, -2.6f, -1.8f}, {3.7f, 2.1f, 3.0f}, One(jaw), 7, 4);
  b.Cone(m.skin, c + Vec3{0, 0.0f, -4.0f}, c + Vec3{0, -1.3f, -5.6f}, 1.0f, One(head), 5);  // nose
  for (int s = -1; s <= 1; s += 2) {
    float x = static_cast<float>(s);
    b.Ellipsoid(m.eyes, c + Vec3{1.5f * x, 0.2f, -4.1f}, {0.75f, 0.45f, 0.35f}, One(head), 5, 3);
    b.Cone(m.bone, c + Vec3{1.7f * x, -2.2f, -4.3f}, c + Vec3{2.0f * x, 0.3f, -4.9f}, 0.55f, One(jaw), 5);
    b.Cone(m.skin, c + Vec3{3.6f * x, 0.4f, 0.3f}, c + Vec3{7.6f * x, 2.0f, 1.8f}, 1.3f, One(head), 5);  // ears
  }
}

// Builds one arm from collarbone to hand, then the shoulder armour. The long tubes share weight
// between the parent bone and their own, so the skin bends at a joint instead of parting there.
// Bulk scales the thickness here, because the joints already carry its effect on the width.
void BuildArm(Builder& b, const Materials& m, const Style& st, const OrcBones& ids, const OrcJoints& j, int s) {
  float k = st.bulk;
  int clav = Or(ids.clav[s], ids.chest), up = ids.upper[s], fo = ids.fore[s], hand = ids.hand[s];
  Vec3 wrist = j.hand[s] + Vec3{0, 2.0f, 0.5f};
  b.Tube(m.skin, j.clav[s], j.shoulder[s], 2.6f * k, 2.8f * k, Blend(ids.chest, clav), 6);
  b.Ellipsoid(m.skin, j.shoulder[s], Vec3{3.4f, 3.4f, 3.4f} * k, One(up), 7, 5);
  b.Tube(m.skin, j.shoulder[s], j.elbow[s], 3.1f * k, 2.5f * k, Blend(clav, up, 0.0f, 0.2f));
  b.Tube(m.skin, j.elbow[s], wrist, 2.6f * k, 2.1f * k, Blend(up, fo, 0.0f, 0.25f));
  b.Ellipsoid(m.skin, j.hand[s] + Vec3{0, 0.3f, 0}, {2.1f * k, 2.5f, 2.3f}, One(hand), 6, 4);
  // Bracers.
  b.Tube(m.leather, Lerp(j.elbow[s], wrist, 0.35f), Lerp(j.elbow[s], wrist, 0.95f), 2.55f * k, 2.35f * k, One(fo));
  // Style 3 armours the left shoulder only, so side 1 leaves here. This return ends the whole arm;
  // a part meant for every orc has to be added above it.
  if (st.pauldrons == 0 || (st.pauldrons == 3 && s == 1)) return;
  // The size multiplies with bulk. The huge pair on a body of bulk 1.15 gives a half width of 4.6
  // * 1.35 * 1.15, about 7.1, which FitFootprint may later squeeze.
  float size = st.pauldrons == 4 ? 1.35f : (st.pauldrons == 3 ? 1.25f : 1.0f);
  Vec3 top = j.shoulder[s] + Vec3{0.8f * (s == 0 ? 1.0f : -1.0f), 1.2f, 0};
  b.Ellipsoid(m.iron, top, Vec3{4.6f, 3.0f, 4.8f} * (size * k), One(up), 8, 5);
  if (st.pauldrons == 2 || st.pauldrons == 4)
    for (int c = -1; c <= 1; ++c)
      b.Cone(m.iron, top + Vec3{(s == 0 ? 2.0f : -2.0f) * k, 2.0f * size, 2.2f * static_cast<float>(c)},
             top + Vec3{(s == 0 ? 4.0f : -4.0f) * k, 6.0f * size, 2.8f * static_cast<float>(c)}, 0.8f, One(up), 5);
}

void BuildLeg(Builder& b, const Materials& m, const OrcBones& ids, const OrcJoints& j, int s) {
  // Each fallback is the next bone up the leg, so a skeleton without leg bones, such as a
  // drummer's, ends with the whole leg bound to the pelvis.
  int th = Or(ids.thigh[s], ids.pelvis), ca = Or(ids.calf[s], th), ft = Or(ids.foot[s], ca);
  b.Tube(m.skin, j.hip[s], j.knee[s], 3.7f, 3.0f, Blend(ids.pelvis, th, 0.0f, 0.25f));
  b.Tube(m.skin, j.knee[s], j.ankle[s], 3.0f, 2.1f, Blend(th, ca, 0.0f, 0.2f));
  b.Tube(m.leather, Lerp(j.knee[s], j.ankle[s], 0.45f), j.ankle[s] + Vec3{0, 0.4f, 0}, 2.75f, 2.45f, One(ca));
  Vec3 mid = Lerp(j.ankle[s], j.toe[s], 0.5f);
  b.Ellipsoid(m.leather, mid + Vec3{0, -0.4f, 0}, {2.5f, 1.6f, 4.2f}, One(ft), 7, 4);
}

// Torso, clothing and armour over the hips and chest.
void BuildTorso(Builder& b, const Materials& m, const Style& st, const OrcBones& ids, const OrcJoints& j) {
  // Bulk widens the torso along x only, apart from the neck tube, whose lower radius it scales as
  // a whole. Height and depth stay the same for every style.
  float k = st.bulk;
  int spine = Or(ids.spine, ids.pelvis), chest = Or(ids.chest, spine);
  b.Ellipsoid(m.skin, j.pelvis + Vec3{0, 0.5f, 0.3f}, {6.6f * k, 4.6f, 5.0f}, One(ids.pelvis));
  b.Ellipsoid(m.skin, j.spine + Vec3{0, 0.5f, -1.0f}, {7.2f * k, 5.6f, 6.0f}, Blend(ids.pelvis, spine, 0.2f, 0.6f));
  b.Ellipsoid(m.skin, j.chest + Vec3{0, 1.0f, -0.5f}, {9.0f * k, 5.6f, 6.5f}, One(chest));
  b.Ellipsoid(m.skin, j.chest + Vec3{0, 3.5f, 2.5f}, {7.2f * k, 4.6f, 5.2f}, One(chest));  // hunched back
  b.Tube(m.skin, j.chest + Vec3{0, 3.5f, -1.0f}, j.head + Vec3{0, 0.5f, 0}, 3.6f * k, 2.9f,
         Blend(chest, Or(ids.head, chest), 0.3f, 0.9f));
  // The armour shells share this centre and are a little larger than the chest beneath, whose
  // radii are 9.0 * k, 5.6 and 6.5. A shell that is not larger lets the skin show through.
  Vec3 armourC = j.chest + Vec3{0, 0.8f, -0.4f};
  switch (st.chest) {
    case 0: {  // bare chest with crossed straps
      // The strap runs from the left shoulder to the right hip in two pieces. They meet 55% of the
      // way along at a point pushed 2 forward, which carries the strap over the belly instead of
      // through it.
      Vec3 a = j.shoulder[0] + Vec3{-1.5f, 0, -1.6f}, bb = j.hip[1] + Vec3{0, 3.5f, -3.6f};
      b.Tube(m.leather, a + Vec3{0, 0, 0}, Lerp(a, bb, 0.55f) + Vec3{0, 0, -2.0f}, 0.7f, 0.7f, One(chest), 5);
      b.Tube(m.leather, Lerp(a, bb, 0.55f) + Vec3{0, 0, -2.0f}, bb, 0.7f, 0.7f, Blend(chest, ids.pelvis, 0.2f, 0.8f),
             5);
      break;
    }
    case 1: b.Ellipsoid(m.leather, armourC, {9.5f * k, 6.3f, 7.0f}, One(chest)); break;
    case 2: b.Ellipsoid(m.mail, armourC + Vec3{0, -1.5f, 0.2f}, {9.6f * k, 7.6f, 7.2f}, One(chest)); break;
    default:
      b.Ellipsoid(m.iron, armourC, {9.9f * k, 6.6f, 7.4f}, One(chest));
      b.Ellipsoid(m.mail, j.spine + Vec3{0, 0.2f, -1.0f}, {7.6f * k, 5.4f, 6.4f}, Blend(ids.pelvis, spine, 0.2f, 0.6f));
      break;
  }
  // Belt.
  Frame belt;
  belt.origin = j.pelvis + Vec3{0, 2.8f, -0.3f};
  // The profile has radius 1, so the last two arguments are the real half width and half depth of
  // the belt.
  b.Lathe(m.leather, belt, {{-1.3f, 1}, {1.3f, 1}}, 10, One(ids.pelvis), 7.1f * k, 5.7f);
  b.Box(m.iron, belt.origin + Vec3{-1.5f, -1.5f, -6.3f}, belt.origin + Vec3{1.5f, 1.5f, -5.4f}, One(ids.pelvis));
  int cf = Or(ids.clothF, ids.pelvis), cb = Or(ids.clothB, ids.pelvis);
  switch (st.skirt) {
    case 0:
      b.Box(m.cloth, j.clothF + Vec3{-3.2f, -6.5f, -0.6f}, j.clothF + Vec3{3.2f, 1.5f, 0.2f}, One(cf));
      b.Box(m.cloth, j.clothB + Vec3{-3.6f, -6.0f, -0.2f}, j.clothB + Vec3{3.6f, 1.5f, 0.6f}, One(cb));
      break;
    case 1:
    case 3: {
      Frame sk;
      sk.origin = j.pelvis + Vec3{0, 0, 0.3f};
      // Both mail skirts differ only in the hem, 7.5 or 10.5 below the pelvis joint. They are
      // bound to the pelvis alone and do not follow the thighs.
      float low = st.skirt == 3 ? -10.5f : -7.5f;
      b.Lathe(m.mail, sk, {{low, 9.2f}, {1.5f, 7.2f}}, 10, One(ids.pelvis), 1.0f * k, 0.85f);
      break;
    }
    default:
      for (int i = 0; i < 7; ++i) {
        // Seven strips go round the hips, starting at the front, about 51 degrees apart.
        float a = Radians(-90.0f + 360.0f * static_cast<float>(i) / 7.0f);
        Vec3 d{std::cos(a) * 7.0f * k, 0, std::sin(a) * 5.8f};
        Frame f;
        f.origin = j.pelvis + d + Vec3{0, -2.5f, 0};
        f.z = Normalize(Vec3{d.x, 0, d.z});
        f.x = Cross(Vec3{0, 1, 0}, f.z);
        // Tilts the strip about its own horizontal axis so that its lower end flares outward by 12
        // degrees, away from the legs.
        f = Turned(f, AxisAngle(f.x, -12));
        // Strips near the front swing with the front cloth bone and those near the back with the
        // rear one. The z offsets are -5.8, -3.6, 1.3, 5.2, 5.2, 1.3 and -3.6, so three go to the
        // front, two to the back and the two side strips stay on the pelvis.
        b.Box(m.leather, f, {1.6f, 4.5f, 0.35f}, One(std::abs(d.z) > 3 && d.z < 0 ? cf : (d.z > 3 ? cb : ids.pelvis)));
      }
      break;
  }
}

// The cape hangs from behind the shoulders to a hem at a fixed model position, y = 7 and z = 9.5,
// and not one relative to the chest. A body with moved joints would need other numbers there.
void BuildCape(Builder& b, const Materials& m, const OrcBones& ids, const OrcJoints& j) {
  int chest = Or(ids.chest, ids.pelvis), cb = Or(ids.clothB, ids.pelvis);
  b.Sheet(
      m.cloth, j.chest + Vec3{6.5f, 6.0f, 5.5f}, j.chest + Vec3{-6.5f, 6.0f, 5.5f}, Vec3{6.5f, 7.0f, 9.5f}, 3, 4,
      [=](float, float t) {
        // The top 30% of the cape follows the chest and the last 10% follows the rear cloth bone,
        // with a smooth change between. Near either end a single influence is returned, so no
        // vertex carries a weight close to zero.
        float w = Smooth(0.3f, 0.9f, t);
        if (w <= 0.001f) return SkinList{{chest, 1}};
        if (w >= 0.999f) return SkinList{{cb, 1}};
        return SkinList{{cb, w}, {chest, 1 - w}};
      },
      [](float s, float t) {
        // Widens the sheet toward the hem and bows its middle backward. At the bottom each edge
        // moves out by 2.5, turning a width of 13 at the shoulders into 18.
        return Vec3{(0.5f - s) * 5.0f * t, 0, 1.0f * std::sin(s * kPi) * t};
      });
}

// Assembles the body shared by the marching figures, the troll and the drummers. It reads the
// joints but never moves them, so they must be final and their bones registered before the call.
void BuildOrcBody(Builder& b, const Materials& m, const Style& st, const OrcBones& ids, const OrcJoints& j) {
  BuildTorso(b, m, st, ids, j);
  BuildHead(b, m, ids, j, st.helmet == kGreatHelm);
  BuildHelmet(b, m, st.helmet, ids.head, j);
  for (int s = 0; s < 2; ++s) {
    BuildArm(b, m, st, ids, j, s);
    BuildLeg(b, m, ids, j, s);
  }
  if (st.cape) BuildCape(b, m, ids, j);
}

// Canonical skeleton of a marching orc.
OrcBones AddOrcSkeleton(Rig& rig, const OrcJoints& j) {
  OrcBones ids;
  auto add = [&](const char* name, int parent, Vec3 at) {
    rig.bones.push_back({name, parent, at});
    return static_cast<int>(rig.bones.size()) - 1;
  };
  ids.pelvis = add("pelvis", -1, j.pelvis);
  ids.spine = add("spine", ids.pelvis, j.spine);
  ids.chest = add("chest", ids.spine, j.chest);
  ids.neck = add("neck", ids.chest, j.neck);
  ids.head = add("head", ids.neck, j.head);
  const char* legNames[2][3] = {{"thigh_L", "calf_L", "foot_L"}, {"thigh_R", "calf_R", "foot_R"}};
  for (int s = 0; s < 2; ++s) {
    ids.thigh[s] = add(legNames[s][0], ids.pelvis, j.hip[s]);
    ids.calf[s] = add(legNames[s][1], ids.thigh[s], j.knee[s]);
    ids.foot[s] = add(legNames[s][2], ids.calf[s], j.ankle[s]);
  }
  ids.jaw = add("jaw", ids.head, j.jaw);
  const char* armNames[2][4] = {{"clavicle_L", "upperarm_L", "forearm_L", "hand_L"},
                                {"clavicle_R", "upperarm_R", "forearm_R", "hand_R"}};
  for (int s = 0; s < 2; ++s) {
    ids.clav[s] = add(armNames[s][0], ids.chest, j.clav[s]);
    ids.upper[s] = add(armNames[s][1], ids.clav[s], j.shoulder[s]);
    ids.fore[s] = add(armNames[s][2], ids.upper[s], j.elbow[s]);
    ids.hand[s] = add(armNames[s][3], ids.fore[s], j.hand[s]);
  }
  ids.clothF = add("cloth_F", ids.pelvis, j.clothF);
  ids.clothB = add("cloth_B", ids.pelvis, j.clothB);
  return ids;
}

const Vec3 kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

// A heavy marching step. Arms: swing and elbow bend per side; the hands stay level.
struct Gait {
  // Angles are in degrees, with index 0 for the left arm and 1 for the right.
  float swing[2] = {10, 18};
  float elbow[2] = {45, 30};
  float armOut[2] = {6, -6};
  float stride = 24;
};

// Computes local turns for one moment of a two-step cycle, with phase running from 0 to 1. Every
// index in ids must be valid, because none is checked against -1 before use. Bones beyond the orc
// skeleton keep the identity turn, which lets the flag bearer set its banner bones afterwards.
Pose WalkPose(const OrcBones& ids, size_t boneCount, float phase, const Gait& g) {
  Pose p;
  p.local.assign(boneCount, Quat{});
  float w = 2 * kPi * phase;
  float s = std::sin(w), c = std::cos(w);
  // The body is highest, at +0.6, when the legs pass each other and lowest, at -0.6, at full
  // stride, so it bobs twice per cycle. It sways once per cycle, toward the leg that carries the
  // weight.
  p.rootShift = {0.8f * -c, 0.6f - 1.2f * s * s, 0};
  p.local[static_cast<size_t>(ids.pelvis)] = AxisAngle(kY, 6 * s) * AxisAngle(kZ, 3 * c);
  p.local[static_cast<size_t>(ids.spine)] = AxisAngle(kX, 5 + 2 * std::cos(2 * w)) * AxisAngle(kY, -4 * s);
  p.local[static_cast<size_t>(ids.chest)] = AxisAngle(kY, -5 * s) * AxisAngle(kZ, -2 * c);
  p.local[static_cast<size_t>(ids.neck)] = AxisAngle(kX, -4 - 2 * std::cos(2 * w));
  p.local[static_cast<size_t>(ids.head)] = AxisAngle(kX, 2 * std::sin(2 * w)) * AxisAngle(kY, 3 * s);
  p.local[static_cast<size_t>(ids.jaw)] = AxisAngle(kX, -3 - 3 * std::sin(2 * w));
  for (int side = 0; side < 2; ++side) {
    // The right leg runs half a cycle behind the left, which is the same as flipping both signs.
    float ls = side == 0 ? s : -s, lc = side == 0 ? c : -c;
    float thigh = g.stride * ls;
    // The knee bends only while its leg swings forward: 48 degrees at lc = 1, and a constant 6
    // while lc is zero or negative. The clamp must come before the power, since a negative base
    // with exponent 1.5 gives NaN.
    float knee = -(6 + 42 * std::pow(std::max(0.0f, lc), 1.5f));
    p.local[static_cast<size_t>(ids.thigh[side])] = AxisAngle(kX, thigh);
    p.local[static_cast<size_t>(ids.calf[side])] = AxisAngle(kX, knee);
    p.local[static_cast<size_t>(ids.foot[side])] = AxisAngle(kX, -(thigh + knee) * 0.7f - 8 * std::max(0.0f, lc));
    // Each arm swings against the leg on its own side.
    float up = -g.swing[side] * ls;
    float fore = g.elbow[side] + 6 * -ls;
    p.local[static_cast<size_t>(ids.clav[side])] = AxisAngle(kZ, (side == 0 ? 3.0f : -3.0f) * ls);
    p.local[static_cast<size_t>(ids.upper[side])] = AxisAngle(kX, up) * AxisAngle(kZ, g.armOut[side]);
    p.local[static_cast<size_t>(ids.fore[side])] = AxisAngle(kX, fore);
    // Undo the arm's turn so the hand (and the shield in it) stays level.
    p.local[static_cast<size_t>(ids.hand[side])] = AxisAngle(kX, -(up + fore)) * AxisAngle(kZ, -g.armOut[side]);
  }
  // Whichever thigh is forward pushes the cloth, so the absolute value makes both flaps swing out
  // twice per cycle.
  p.local[static_cast<size_t>(ids.clothF)] = AxisAngle(kX, 8 * std::fabs(s));
  p.local[static_cast<size_t>(ids.clothB)] = AxisAngle(kX, -6 * std::fabs(s));
  return p;
}

// The canonical order holds hand_L at 15 and hand_R at 19; kinds that name other bones swap.
std::vector<int> KindOrder(int kind, size_t count) {
  std::vector<int> order(count);
  for (size_t i = 0; i < count; ++i) order[i] = static_cast<int>(i);
  auto put = [&](int bone, int at) {
    int cur = -1;
    for (size_t i = 0; i < count; ++i)
      if (order[i] == bone) cur = static_cast<int>(i);
    std::swap(order[static_cast<size_t>(cur)], order[static_cast<size_t>(at)]);
  };
  put(19, WeaponHandBone(kind));
  put(15, ShieldHandBone(kind));
  return order;
}

}  // namespace

// These two functions give the slot of each hand in the finished rig, after reordering. KindOrder
// builds the skeleton from the same values, so the lookup and the rig stay in step.
int WeaponHandBone(int kind) { return kind >= 6 ? 9 : 19; }
int ShieldHandBone(int kind) {
  if (kind == 3) return 16;
  if (kind >= 6) return 13;
  return 15;
}

// Renumbers the bones and everything in the rig that refers to them: parents, skin influences and
// clip keys. The order must name each bone exactly once. A child may end up before its parent; for
// kind 6, hand_L sits at 13 and its forearm at 14. Indices held elsewhere, such as an OrcBones,
// are out of date afterwards.
void ReorderBones(Rig& rig, const std::vector<int>& order) {
  std::vector<int> newIndex(order.size());
  // Inverts the list, because bones are copied by new slot while parents and influences hold old
  // indices.
  for (size_t i = 0; i < order.size(); ++i) newIndex[static_cast<size_t>(order[i])] = static_cast<int>(i);
  std::vector<Bone> bones;
  for (int old : order) {
    Bone b = rig.bones[static_cast<size_t>(old)];
    if (b.parent >= 0) b.parent = newIndex[static_cast<size_t>(b.parent)];
    bones.push_back(b);
  }
  rig.bones = bones;
  for (auto& obj : rig.skin)
    for (SkinList& s : obj)
      for (Influence& in : s) in.bone = newIndex[static_cast<size_t>(in.bone)];
  for (auto& key : rig.clip.keys) {
    std::vector<BoneXf> k;
    for (int old : order) k.push_back(key[static_cast<size_t>(old)]);
    key = k;
  }
}

// Orcs march 30 apart across the road and 20 along it. A body broader (shoulder pads, bulk) or
// deeper than its share is squeezed horizontally about its centre line, joints included, so
// neighbours in a squad or a band never pass through each other.
void FitFootprint(Rig& rig) {
  const float maxWidth = 25.0f, maxDepth = 10.0f;  // bind pose; the walk adds the stride
  Vec3 lo, hi;
  rig.model.Bounds(lo, hi);
  // Factors are capped at 1, so a slim body is never widened. A body 31.25 wide gets sx = 25 /
  // 31.25 = 0.8.
  const float sx = std::min(1.0f, maxWidth / (hi.x - lo.x)), sz = std::min(1.0f, maxDepth / (hi.z - lo.z));
  auto squeeze = [&](Vec3 v) { return Vec3{v.x * sx, v.y, v.z * sz}; };
  for (Object& o : rig.model.objects)
    for (Vertex& v : o.vertices) {
      v.position = squeeze(v.position);
      // Normals are divided by the factors that positions are multiplied by, which keeps them
      // perpendicular to the squeezed surface; Normalize then restores unit length.
      v.normal = Normalize(Vec3{v.normal.x / sx, v.normal.y, v.normal.z / sz});
    }
  for (Bone& b : rig.bones) b.joint = squeeze(b.joint);
}

// Only the style lookup wraps the kind to 0 to 7; the name, skin texture and bone order use it as
// passed. Fitting moves the joints, so it has to come before the clip is made from them.
Rig BuildOrc(int kind) {
  const Style& st = kStyles[kind & 7];
  Rig rig;
  rig.name = "Orc_" + std::to_string(kind);
  rig.model.name = rig.name;
  OrcJoints j(st.bulk);
  OrcBones ids = AddOrcSkeleton(rig, j);
  Materials m = AddMaterials(rig.model, kind);
  rig.model.AddObject("body");
  Builder b(rig, 0);
  BuildOrcBody(b, m, st, ids, j);
  // The pose is written in the units the body was modelled in, so its root shift has to be
  // multiplied by the same factor as the model.
  float k = FitHeight(rig, kOrcHeight);
  FitFootprint(rig);
  Gait g;
  // The stride is far below the default of 24 degrees, since the reach of the legs adds to the
  // depth allowed by FitFootprint.
  g.stride = kind == 4 ? 12.0f : 13.0f;
  rig.clip = MakeClip(rig.bones, 1000, 100, [&](float ph) {
    Pose p = WalkPose(ids, rig.bones.size(), ph, g);
    p.rootShift = p.rootShift * k;
    return p;
  });
  // Must stay last: the pose function above still addresses bones by the indices in ids, and
  // ReorderBones carries the sampled keys along.
  ReorderBones(rig, KindOrder(kind, rig.bones.size()));
  return rig;
}

Rig BuildCaveTroll() {
  const Style st{kBareHead, 1.55f, 0, 0, 0, false};
  Rig rig;
  rig.name = "cave_troll";
  rig.model.name = rig.name;
  // The overrides below replace the arm and leg positions derived from bulk, which then affects
  // only the thickness of the body. They must precede AddOrcSkeleton, which copies the joints into
  // the bones.
  OrcJoints j(st.bulk);
  // Stooped: chest and head far forward and low, arms long enough to reach the ground.
  j.chest = {0, 25, -4};
  j.neck = {0, 28.5f, -8};
  j.head = {0, 28.5f, -11};
  j.jaw = {0, 28, -12.5f};
  for (int s = 0; s < 2; ++s) {
    float x = s == 0 ? 1.0f : -1.0f;
    j.clav[s] = {2.0f * x, 28, -6};
    j.shoulder[s] = {12.5f * x, 28, -6};
    j.elbow[s] = {15.5f * x, 17, -7};
    j.hand[s] = {15.5f * x, 5, -9};
    j.hip[s] = {5.5f * x, 16, 0};
    j.knee[s] = {7.0f * x, 9, -2};
    j.ankle[s] = {6.5f * x, 2.4f, 0.5f};
    j.toe[s] = {6.5f * x, 0.8f, -5};
  }
  OrcBones ids = AddOrcSkeleton(rig, j);
  Materials m = AddMaterials(rig.model, 0);
  Material hide;
  hide.colourMap = kTroll;
  // Redirects every skin shape built later to the troll's hide while the other materials stay
  // shared.
  m.skin = rig.model.AddMaterial(hide);
  rig.model.AddObject("body");
  Builder b(rig, 0);
  BuildOrcBody(b, m, st, ids, j);
  // Bone spurs along the back and a club in the right hand.
  for (int k = 0; k < 4; ++k) {
    Vec3 at = j.chest + Vec3{0, 7.0f - 1.5f * static_cast<float>(k), 1.0f + 3.0f * static_cast<float>(k)};
    b.Cone(m.bone, at, at + Vec3{0, 3.5f, 1.5f}, 1.2f, One(ids.chest), 5);
  }
  Frame club;
  club.origin = j.hand[1] + Vec3{0, -1, 0};
  // Tips the club 70 degrees forward from upright, about the origin placed just below the hand.
  club = Turned(club, AxisAngle(kX, -70));
  b.Lathe(m.wood, club, {{-2, 0}, {-2, 1.0f}, {6, 1.3f}, {14, 3.0f}, {17, 2.6f}, {17.5f, 0}}, 7, One(ids.hand[1]));
  float k = FitHeight(rig, 49.2f);
  Gait g;
  g.swing[0] = g.swing[1] = 16;
  g.elbow[0] = g.elbow[1] = 12;
  g.armOut[0] = 4;
  g.armOut[1] = -4;
  g.stride = 18;
  rig.clip = MakeClip(rig.bones, 1000, 100, [&](float ph) {
    Pose p = WalkPose(ids, rig.bones.size(), ph, g);
    // The troll sways and bobs more than an orc, by 1.6 and 1.5 times, before the model's scale is
    // applied.
    p.rootShift = Vec3{p.rootShift.x * 1.6f, p.rootShift.y * 1.5f, 0} * k;
    return p;
  });
  return rig;
}

Rig BuildOrcFlag() {
  const Style st{kHorned, 1.05f, 1, 1, 2, false};
  Rig rig;
  rig.name = "Orc_flag";
  rig.model.name = rig.name;
  OrcJoints j(st.bulk);
  // The right hand holds the pole in front of the chest.
  OrcBones ids = AddOrcSkeleton(rig, j);
  Materials m = AddMaterials(rig.model, 2);
  Material banner;
  banner.colourMap = kBanner;
  int bannerMat = rig.model.AddMaterial(banner);
  rig.model.AddObject("body");
  Builder b(rig, 0);
  BuildOrcBody(b, m, st, ids, j);
  Vec3 lo, hi;
  rig.model.Bounds(lo, hi);
  // Sets the pole's top so that the complete model has the height ratio kFlagHeight to kOrcHeight
  // against the body alone. Scaling everything to kFlagHeight later leaves the bearer himself at
  // kOrcHeight. The bounds must therefore be taken before the pole is added.
  float top = lo.y + (hi.y - lo.y) * kFlagHeight / kOrcHeight;
  Vec3 grip = j.hand[1];
  int pole = static_cast<int>(rig.bones.size());
  // The pole hangs from the right hand, whose turn WalkPose levels, so it stays close to upright
  // as the arm swings.
  rig.bones.push_back({"pole", ids.hand[1], grip});
  int flag[3];
  float clothTop = top - 6, clothLen = 46, width = 26;
  for (int i = 0; i < 3; ++i) {
    flag[i] = static_cast<int>(rig.bones.size());
    // The three banner bones form a chain down the cloth, one third of its length apart, with the
    // first fixed to the pole.
    rig.bones.push_back({"banner_" + std::to_string(i + 1), i == 0 ? pole : flag[i - 1],
                         grip + Vec3{0, clothTop - grip.y - clothLen * static_cast<float>(i) / 3.0f, 0}});
  }
  b.Tube(m.wood, Vec3{grip.x, lo.y + 1.0f, grip.z}, Vec3{grip.x, top - 2.5f, grip.z}, 0.9f, 0.75f, One(pole), 6);
  b.Cone(m.iron, Vec3{grip.x, top - 3.0f, grip.z}, Vec3{grip.x, top, grip.z}, 1.3f, One(pole), 5);
  b.Tube(m.wood, Vec3{grip.x, clothTop + 0.5f, grip.z - width * 0.5f - 1},
         Vec3{grip.x, clothTop + 0.5f, grip.z + width * 0.5f + 1}, 0.6f, 0.6f, One(pole), 5);
  // The cloth hangs from the cross bar across the direction of march.
  b.Sheet(bannerMat, Vec3{grip.x, clothTop, grip.z - width * 0.5f}, Vec3{grip.x, clothTop, grip.z + width * 0.5f},
          Vec3{grip.x, clothTop - clothLen, grip.z - width * 0.5f}, 3, 6, [&](float, float t) {
            float f = t * 2.0f;
            // Row t is shared by two neighbouring bones: t = 0.75 gives f = 1.5, so i = 1 and w =
            // 0.5, half each for the second and third. The limit of 1 matters at t = 1, where
            // flag[i + 1] would otherwise run past the array.
            int i = std::min(1, static_cast<int>(f));
            float w = f - static_cast<float>(i);
            if (w < 0.01f) return SkinList{{flag[i], 1}};
            return SkinList{{flag[i + 1], w}, {flag[i], 1 - w}};
          });
  float k = FitHeight(rig, kFlagHeight);
  Gait g;
  g.swing[1] = 4;
  g.elbow[1] = 55;
  g.armOut[1] = -2;
  rig.clip = MakeClip(rig.bones, 1000, 100, [&](float ph) {
    Pose p = WalkPose(ids, rig.bones.size(), ph, g);
    float w = 2 * kPi * ph;
    for (int i = 0; i < 3; ++i)
      p.local[static_cast<size_t>(flag[i])] = AxisAngle(kX, 7.0f * std::sin(w - 1.1f * static_cast<float>(i)));
    p.rootShift = p.rootShift * k;
    return p;
  });
  return rig;
}

// Builds the platform, the drum and both drummers as one rig whose root is the saddle bone. The
// drummers' skeletons leave out legs, jaw and cloth, and those shapes fall back to the pelvis or
// head. WalkPose needs those bones, so the clip has a pose of its own.
Rig BuildOrcDrums() {
  Rig rig;
  rig.name = "orc_drums";
  rig.model.name = rig.name;
  Materials m = AddMaterials(rig.model, 1);
  Material drum;
  drum.colourMap = kDrum;
  int drumMat = rig.model.AddMaterial(drum);
  rig.model.AddObject("body");
  rig.bones.push_back({"saddle", -1, {0, 2, 0}});
  Builder b(rig, 0);
  // Platform with rails, a skull pole at each rear corner.
  b.Box(m.wood, Vec3{-18, 0, -18}, Vec3{18, 3.5f, 18}, One(0));
  for (int s = -1; s <= 1; s += 2) {
    float x = 17.5f * static_cast<float>(s);
    b.Box(m.wood, Vec3{x - 0.8f, 3.5f, -17}, Vec3{x + 0.8f, 6.5f, 17}, One(0));
    b.Tube(m.wood, Vec3{x, 3.5f, 15}, Vec3{x, 44, 15}, 0.8f, 0.6f, One(0), 5);
    b.Ellipsoid(m.bone, Vec3{x, 42, 15}, {2.0f, 2.3f, 2.2f}, One(0), 6, 4);
    b.Cone(m.bone, Vec3{x - 1.2f, 42.5f, 15}, Vec3{x - 1.8f, 46, 15}, 0.6f, One(0), 4);
    b.Cone(m.bone, Vec3{x + 1.2f, 42.5f, 15}, Vec3{x + 1.8f, 46, 15}, 0.6f, One(0), 4);
  }
  // A great kettle drum in the middle, one drummer on each side of it.
  Frame kettle;
  kettle.origin = {0, 3.5f, -4};
  b.Lathe(m.wood, kettle, {{0, 0}, {0, 4}, {5, 7.5f}, {11, 8}, {11, 0}}, 12, One(0));
  // The drumskin lies 0.05 above the closed top of the kettle, which keeps the two surfaces from
  // flickering through each other.
  b.Lathe(drumMat, kettle, {{11.05f, 7.9f}, {11.05f, 0}}, 12, One(0));
  Style st{kSpiked, 1.0f, 1, 1, 0, false};
  OrcBones who[2];
  OrcJoints js[2] = {OrcJoints(1.0f), OrcJoints(1.0f)};
  for (int d = 0; d < 2; ++d) {
    // Kneeling beside the drum (x = +-11), facing it.
    float x = d == 0 ? 15.5f : -15.5f;
    OrcJoints& j = js[d];
    Vec3 shift{x, -8.5f, 2};
    for (Vec3* p : {&j.pelvis, &j.spine, &j.chest, &j.neck, &j.head, &j.jaw, &j.clothF, &j.clothB}) *p += shift;
    for (int s = 0; s < 2; ++s) {
      for (Vec3* p : {&j.clav[s], &j.shoulder[s], &j.elbow[s], &j.hand[s]}) *p += shift;
      float sx = s == 0 ? 1.0f : -1.0f;
      // The legs are not shifted but folded anew from the moved pelvis, so the shift has to come
      // first. The hip is at y = 7.5, the knee at 3.0 and in front, and the ankle at 4.5, 8 behind
      // the knee.
      j.hip[s] = j.pelvis + Vec3{4.2f * sx, -1, 0};
      j.knee[s] = j.hip[s] + Vec3{1.0f * sx, -4.5f, -6};
      j.ankle[s] = Vec3{j.knee[s].x, 4.5f, j.knee[s].z + 8};
      j.toe[s] = j.ankle[s] + Vec3{0, -0.5f, 4};
    }
    // A reference into who, so that the indices outlive this loop for the clip below.
    OrcBones& ids = who[d];
    // The prefix keeps bone names distinct, since both drummers live in the same rig.
    std::string tag = d == 0 ? "a_" : "b_";
    auto add = [&](const std::string& name, int parent, Vec3 at) {
      rig.bones.push_back({tag + name, parent, at});
      return static_cast<int>(rig.bones.size()) - 1;
    };
    ids.pelvis = add("pelvis", 0, j.pelvis);
    ids.spine = add("spine", ids.pelvis, j.spine);
    ids.chest = add("chest", ids.spine, j.chest);
    ids.neck = add("neck", ids.chest, j.neck);
    ids.head = add("head", ids.neck, j.head);
    for (int s = 0; s < 2; ++s) {
      ids.clav[s] = add(s == 0 ? "clavicle_L" : "clavicle_R", ids.chest, j.clav[s]);
      ids.upper[s] = add(s == 0 ? "upperarm_L" : "upperarm_R", ids.clav[s], j.shoulder[s]);
      ids.fore[s] = add(s == 0 ? "forearm_L" : "forearm_R", ids.upper[s], j.elbow[s]);
      ids.hand[s] = add(s == 0 ? "hand_L" : "hand_R", ids.fore[s], j.hand[s]);
    }
    Style sd = st;
    sd.helmet = d == 0 ? kSpiked : kHorned;
    BuildOrcBody(b, m, sd, ids, j);
    for (int s = 0; s < 2; ++s) {
      Vec3 h = j.hand[s];
      b.Tube(m.wood, h + Vec3{0, 0, 2}, h + Vec3{0, 0, -9}, 0.5f, 0.45f, One(ids.hand[s]), 5);
      b.Ellipsoid(m.leather, h + Vec3{0, 0, -9.5f}, {1.4f, 1.4f, 1.4f}, One(ids.hand[s]), 6, 4);
    }
  }
  float k = FitHeight(rig, kDrumsHeight);
  rig.clip = MakeClip(rig.bones, 833, 100, [&](float ph) {
    Pose p;
    p.local.assign(rig.bones.size(), Quat{});
    p.rootShift = Vec3{0, 0.3f * std::sin(4 * kPi * ph), 0} * k;
    for (int d = 0; d < 2; ++d) {
      const OrcBones& ids = who[d];
      float side = d == 0 ? 1.0f : -1.0f;
      // Both drummers are modelled facing -z and turn toward the drum only in the clip: +90
      // degrees for the one at +x, -90 for the other.
      p.local[static_cast<size_t>(ids.pelvis)] = AxisAngle(kY, 90 * side);
      p.local[static_cast<size_t>(ids.spine)] = AxisAngle(kX, 12 + 3 * std::sin(4 * kPi * ph));
      p.local[static_cast<size_t>(ids.head)] = AxisAngle(kX, 4 * std::sin(4 * kPi * ph + 1));
      for (int s = 0; s < 2; ++s) {
        // Each mallet falls once per clip; the two hands alternate.
        float ph2 = ph + 0.5f * static_cast<float>(s) + 0.25f * static_cast<float>(d);
        float lift = 0.5f - 0.5f * std::cos(2 * kPi * ph2);
        // The exponent raises the middle of the curve, 0.5 becoming about 0.62, so the mallet
        // stays high longer and drops faster.
        lift = std::pow(lift, 0.7f);
        float up = 35 + 45 * lift, fore = 35 + 35 * lift;
        p.local[static_cast<size_t>(ids.upper[s])] = AxisAngle(kX, up) * AxisAngle(kZ, s == 0 ? -10.0f : 10.0f);
        p.local[static_cast<size_t>(ids.fore[s])] = AxisAngle(kX, fore);
        // Cancels the pitch of the arm and adds a chosen one, so the mallet's tilt goes from 40 at
        // the strike to 70 at the top whatever the elbow does.
        p.local[static_cast<size_t>(ids.hand[s])] = AxisAngle(kX, -(up + fore) + 40 + 30 * lift);
      }
    }
    return p;
  });
  return rig;
}

}  // namespace skv::content::army
