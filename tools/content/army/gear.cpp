/*
 * Draws shields and weapons from simple solids and works out how each sits in an orc's hand. A
 * builder draws in rough units, sets the grip in those same units, and then lets FitCentred move
 * the mesh and grip together into the final frame. FitsFor reads those finished grips, so both
 * gear arrays must be built before it is called. Up is +y and the front is -z throughout.
 */
#include "tools/content/army/gear.h"

#include <cmath>

#include "tools/content/army/orcs.h"
#include "tools/content/army/textures.h"

namespace skv::content::army {

namespace {

const Vec3 kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

// Scales a static model to `height` and centres its box on the origin; the grip follows.
void FitCentred(Rig& rig, float height, Vec3& grip) {
  // Only vertices and the grip are moved, not bones, so this suits static rigs alone. The model
  // must have some height, because the scale divides by it.
  Vec3 lo, hi;
  rig.model.Bounds(lo, hi);
  float k = height / (hi.y - lo.y);
  // The trident spans y from -0.5 to 40.5, so its centre is 20 and its scale 40.5 / 41; its grip
  // at y = 13 ends up at about -6.9.
  Vec3 c = (lo + hi) * 0.5f;
  for (Object& o : rig.model.objects)
    for (Vertex& v : o.vertices) v.position = (v.position - c) * k;
  // The grip needs the same shift and scale as the mesh, or the hand would close beside the
  // handle.
  grip = (grip - c) * k;
}

int Mat(Rig& r, const std::string& tex) {
  Material m;
  m.colourMap = tex;
  return r.model.AddMaterial(m);
}

std::vector<Vec2> Circle(float rx, float ry, int n, float spikes = 0) {
  std::vector<Vec2> out;
  for (int i = 0; i < n; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    // Even points are pushed out to form spikes, so a spiked outline needs an even n; with an odd
    // one, two spikes would meet where the ring closes.
    float k = (spikes > 0 && i % 2 == 0) ? 1 + spikes : 1;
    out.push_back({std::cos(a) * rx * k, std::sin(a) * ry * k});
  }
  return out;
}

// Blade frame: outline x runs forward (-z), y up, thickness along x.
Frame BladeFrame(Vec3 origin) {
  // An outline point (4.8, 8.5) with the origin at y = 4 lands at (0, 12.5, -4.8). The three axes
  // form a right-handed set, as x cross y gives z.
  Frame f;
  f.origin = origin;
  f.x = {0, 0, -1};
  f.y = kY;
  f.z = kX;
  return f;
}

}  // namespace

Gear BuildShield(int s) {
  Gear g;
  g.rig.name = "Shield_" + std::to_string(s);
  g.rig.model.name = g.rig.name;
  int face = Mat(g.rig, ShieldTexture(s)), iron = Mat(g.rig, kIron), wood = Mat(g.rig, kWood),
      leather = Mat(g.rig, kLeather);
  g.rig.model.AddObject("shield");
  Builder b(g.rig, 0);
  // The index must be from 0 to 11: it is used unchecked here, and the switch sends whatever it
  // does not list to the oval.
  float h = kShieldHeights[s];
  std::vector<Vec2> outline;
  int shape = s % 6;
  if (s >= 6) shape = (s * 5) % 6;
  switch (s) {
    case 0:
    case 1:
    case 2:  // round
      outline = Circle(h * 0.5f, h * 0.5f, 16);
      break;
    case 3:
    case 4:
    case 5: {  // kite: rounded top, long point below
      float w = h * (s == 5 ? 0.38f : 0.33f);
      // Nine points, both ends included, trace the half ellipse from the right edge over the top
      // to the left. Kites 3 and 4 are drawn only about 0.95 h tall (0.451 above, 0.5 below), and
      // FitCentred makes up the rest.
      for (int i = 0; i <= 8; ++i) {
        float a = kPi * static_cast<float>(i) / 8.0f;
        outline.push_back({std::cos(a) * w, h * 0.22f + std::sin(a) * w * 0.7f});
      }
      outline.push_back({-w * 0.85f, -h * 0.1f});
      outline.push_back({0, -h * 0.5f});
      outline.push_back({w * 0.85f, -h * 0.1f});
      break;
    }
    case 6:  // spiked round
      outline = Circle(h * 0.42f, h * 0.42f, 20, 0.18f);
      break;
    case 7:
    case 8:
    case 9: {  // tower shields: tall with a notched or curved top
      float w = h * (s == 8 ? 0.34f : 0.3f);
      outline = {{-w, -h * 0.5f}, {w, -h * 0.5f},        {w, h * 0.4f}, {w * 0.5f, h * 0.5f},
                 {0, h * 0.44f},  {-w * 0.5f, h * 0.5f}, {-w, h * 0.4f}};
      if (s == 9) outline = {{-w, -h * 0.42f}, {0, -h * 0.5f}, {w, -h * 0.42f}, {w, h * 0.5f}, {-w, h * 0.5f}};
      break;
    }
    case 10: {  // heater
      float w = h * 0.42f;
      outline = {{-w, h * 0.5f}, {w, h * 0.5f},          {w * 0.95f, 0}, {w * 0.6f, -h * 0.3f},
                 {0, -h * 0.5f}, {-w * 0.6f, -h * 0.3f}, {-w * 0.95f, 0}};
      break;
    }
    default:  // oval hide shield
      outline = Circle(h * 0.32f, h * 0.5f, 16);
      break;
  }
  (void)shape;
  Frame f;
  float thick = s >= 7 && s <= 9 ? 1.6f : 1.1f;
  b.Slab(face, f, outline, thick, {}, {0.02f, 0.02f}, {0.98f, 0.98f}, false);
  // Boss, rim studs, back handle.
  float boss = h * (s == 4 || s == 8 ? 0.1f : 0.14f);
  // The front face lies at -thick / 2, so half of the boss sinks into the board. On kites it sits
  // higher, nearer the wide part.
  b.Ellipsoid(iron, Vec3{0, s >= 3 && s <= 5 ? h * 0.08f : 0.0f, -thick * 0.5f}, {boss, boss, boss * 0.7f}, {}, 8, 4);
  if (s == 1 || s == 2 || s == 6 || s == 10)
    for (size_t i = 0; i < outline.size(); i += 2) {
      // Every second outline point gets a stud, drawn in to 0.9 so that it stays on the board. On
      // the spiked round those are the spike points, so each stud sits at the foot of a spike, at
      // 0.9 * 1.18 = 1.06 of the plain radius.
      Vec2 p = outline[i];
      b.Ellipsoid(iron, Vec3{p.x * 0.9f, p.y * 0.9f, -thick * 0.5f}, {0.6f, 0.6f, 0.4f}, {}, 5, 3);
    }
  // The spike starts at half the boss's radius while the boss is 0.7 of it deep, so its base is
  // hidden inside; the tip stands 4 in front of the boss.
  if (s == 6)
    b.Cone(iron, Vec3{0, 0, -thick * 0.5f - boss * 0.5f}, Vec3{0, 0, -thick * 0.5f - boss * 0.7f - 4}, boss * 0.5f, {},
           6);
  if (s >= 7 && s <= 9)
    for (int k = -1; k <= 1; k += 2)
      b.Box(iron, Vec3{-h * 0.31f, h * 0.25f * static_cast<float>(k) - 0.5f, -thick * 0.5f - 0.3f},
            Vec3{h * 0.31f, h * 0.25f * static_cast<float>(k) + 0.5f, -thick * 0.5f}, {});
  // With a radius of 0.5 and its axis 0.6 behind the back face, the handle clears the board by
  // 0.1.
  b.Tube(s == 11 ? wood : leather, Vec3{-2.2f, 0, thick * 0.5f + 0.6f}, Vec3{2.2f, 0, thick * 0.5f + 0.6f}, 0.5f, 0.5f,
         {}, 5);
  // The middle of the handle, in drawing units; it has to be set before FitCentred, which converts
  // it.
  g.grip = {0, 0, thick * 0.5f + 0.6f};
  FitCentred(g.rig, h, g.grip);
  return g;
}

Gear BuildWeapon(int w) {
  Gear g;
  g.rig.name = "Weapon_" + std::to_string(w);
  g.rig.model.name = g.rig.name;
  int iron = Mat(g.rig, kIron), wood = Mat(g.rig, kWood), leather = Mat(g.rig, kLeather), bone = Mat(g.rig, kBone);
  g.rig.model.AddObject("weapon");
  Builder b(g.rig, 0);
  float h = kWeaponHeights[w];
  // Drawn in units where the weapon is about `h` tall from y = 0 up; FitCentred makes it exact.
  auto Haft = [&](float top, float r, int mat) { b.Tube(mat, Vec3{0, 0, 0}, Vec3{0, top, 0}, r, r * 0.9f, {}, 6); };
  // Outline points are relative to `at`, so a blade starts slightly below the top of its haft to
  // overlap it.
  auto Blade = [&](Vec3 at, const std::vector<Vec2>& outline, float thick) {
    b.Slab(iron, BladeFrame(at), outline, thick, {});
  };
  switch (w) {
    case 0:  // cleaver
      Haft(4.5f, 0.65f, leather);
      // The blade's top is 4 + 8.5 = 12.5, the listed height, so the scale is 1. Its depth runs
      // from z = -4.8 to 1, so centring moves the haft and grip back to z = 1.9.
      Blade({0, 4.0f, 0}, {{-1.0f, 0}, {1.2f, 0}, {4.6f, 0.5f}, {4.8f, 8.5f}, {2.5f, 8.0f}, {-1.0f, 7.5f}}, 0.45f);
      g.grip = {0, 2.0f, 0};
      break;
    case 1:  // glaive with a hooked back
      Haft(26, 0.6f, wood);
      Blade({0, 25, 0},
            {{-1, 0}, {1.2f, 0}, {2.6f, 4}, {2.2f, 9.5f}, {0.3f, 8.8f}, {-1, 4.5f}, {-3.4f, 5.2f}, {-1.2f, 2.2f}},
            0.45f);
      g.grip = {0, 11, 0};
      break;
    case 2:  // curved hooked sword
      Haft(4.2f, 0.55f, leather);
      b.Box(iron, Vec3{-0.5f, 4.0f, -1.9f}, Vec3{0.5f, 4.7f, 1.9f}, {});
      Blade({0, 4.6f, 0},
            {{-0.9f, 0}, {1.3f, 0}, {2.3f, 6}, {3.4f, 11.5f}, {5.0f, 15.5f}, {3.6f, 16.2f}, {1.4f, 13}, {0.0f, 7}},
            0.4f);
      g.grip = {0, 2.0f, 0};
      break;
    case 3:  // axe with a back spike
      Haft(18, 0.6f, wood);
      Blade({0, 13, 0}, {{0, 0}, {2.5f, 0.8f}, {5.5f, -1.8f}, {6.2f, 2.5f}, {5.5f, 6.8f}, {2.5f, 4.2f}, {0, 4.5f}},
            0.5f);
      b.Cone(iron, Vec3{0, 15.2f, 0.5f}, Vec3{0, 15.4f, 4.5f}, 0.9f, {}, 5);
      g.grip = {0, 5, 0};
      break;
    case 4: {  // spiked mace
      Haft(10, 0.6f, wood);
      b.Ellipsoid(iron, Vec3{0, 11, 0}, {2.3f, 2.8f, 2.3f}, {}, 8, 5);
      for (int k = 0; k < 8; ++k) {
        float a = 2 * kPi * static_cast<float>(k) / 8.0f;
        // Spikes alternate between 12.2 and 10.2, giving two staggered rings of four. They start
        // 1.9 from the axis, inside the head.
        float y = 11 + (k % 2 ? 1.2f : -0.8f);
        Vec3 d{std::cos(a), 0, std::sin(a)};
        b.Cone(iron, Vec3{0, y, 0} + d * 1.9f, Vec3{0, y, 0} + d * 4.0f, 0.6f, {}, 4);
      }
      b.Cone(iron, Vec3{0, 13, 0}, Vec3{0, 15.5f, 0}, 0.7f, {}, 4);
      g.grip = {0, 3, 0};
      break;
    }
    case 5: {  // studded club
      Frame f;
      // Profile points are height and radius; beginning and ending at radius 0 closes both ends.
      b.Lathe(wood, f, {{0, 0}, {0, 0.7f}, {5, 0.8f}, {10, 1.9f}, {13.5f, 2.2f}, {14.2f, 0}}, 7, {});
      for (int k = 0; k < 6; ++k) {
        float a = 2 * kPi * static_cast<float>(k) / 6.0f;
        Vec3 d{std::cos(a), 0, std::sin(a)};
        // The height repeats every three studs, and stud k + 3 is half a turn from stud k, so
        // opposite studs share a height and the club stays centred on its axis.
        float y = 9.5f + 1.5f * static_cast<float>(k % 3);
        b.Cone(iron, Vec3{0, y, 0} + d * 1.7f, Vec3{0, y, 0} + d * 3.4f, 0.5f, {}, 4);
      }
      g.grip = {0, 2.5f, 0};
      break;
    }
    case 6:  // double-bitted axe
      Haft(14, 0.6f, wood);
      // The second pass mirrors the outline through k = -1, giving the same bit on the back.
      for (int s = -1; s <= 1; s += 2) {
        float k = static_cast<float>(s);
        Blade({0, 10, 0},
              {{0, -0.6f},
               {2.0f * k, 0.3f},
               {4.6f * k, -2.2f},
               {5.2f * k, 2.0f},
               {4.6f * k, 6.0f},
               {2.0f * k, 3.5f},
               {0, 4.2f}},
              0.5f);
      }
      b.Cone(iron, Vec3{0, 13.8f, 0}, Vec3{0, 16, 0}, 0.6f, {}, 4);
      g.grip = {0, 4, 0};
      break;
    case 7: {  // flanged mace with a bone grip
      Haft(10.5f, 0.6f, bone);
      for (int k = 0; k < 6; ++k) {
        Frame f;
        f.origin = {0, 10, 0};
        // Half a turn is enough because each plate crosses the axis and shows on both sides: six
        // plates make twelve flanges, 30 degrees apart.
        float a = kPi * static_cast<float>(k) / 6.0f;
        f.x = {std::cos(a), 0, std::sin(a)};
        f.z = {-std::sin(a), 0, std::cos(a)};
        b.Slab(iron, f, {{-2.5f, 0}, {-2.8f, 2.5f}, {-1.2f, 5}, {1.2f, 5}, {2.8f, 2.5f}, {2.5f, 0}, {0, -1.5f}}, 0.5f,
               {});
      }
      g.grip = {0, 3, 0};
      break;
    }
    default: {  // pole arms, 40.5 tall
      Haft(32, 0.65f, wood);
      b.Tube(iron, Vec3{0, -0.5f, 0}, Vec3{0, 1.2f, 0}, 0.8f, 0.75f, {}, 6);  // butt cap
      // The heads share the haft, butt cap and grip height, so a new head should reach about y =
      // 40 to keep the scale close to 1.
      switch (w) {
        case 8:  // leaf spear
          Blade({0, 31.5f, 0}, {{0, 0}, {1.6f, 2.5f}, {1.8f, 5.5f}, {0, 9}, {-1.8f, 5.5f}, {-1.6f, 2.5f}}, 0.5f);
          b.Tube(leather, Vec3{0, 27, 0}, Vec3{0, 30.5f, 0}, 0.85f, 0.85f, {}, 6);
          break;
        case 9:  // trident
          b.Box(iron, Vec3{-0.5f, 31, -3.5f}, Vec3{0.5f, 32.2f, 3.5f}, {});
          for (int k = -1; k <= 1; ++k)
            b.Cone(iron, Vec3{0, 31.6f, 3.0f * static_cast<float>(k)},
                   Vec3{0, k == 0 ? 40.5f : 38.5f, 3.4f * static_cast<float>(k)}, 0.65f, {}, 5);
          break;
        case 10:  // halberd
          Blade({0, 27, 0}, {{0, 0}, {4.5f, -1.5f}, {6.5f, 2.5f}, {4.5f, 6.5f}, {0, 5}}, 0.5f);
          b.Cone(iron, Vec3{0, 30.5f, 0.3f}, Vec3{0, 31.5f, 4.5f}, 0.8f, {}, 4);
          b.Cone(iron, Vec3{0, 31.5f, 0}, Vec3{0, 40, 0}, 0.9f, {}, 5);
          break;
        case 11:  // bill with a hook
          Blade({0, 29, 0},
                {{-0.8f, 0}, {1.2f, 0}, {2.0f, 8.5f}, {0.2f, 11}, {-0.5f, 6}, {-3.5f, 6.5f}, {-3.0f, 4.5f}, {-0.8f, 4}},
                0.5f);
          break;
        case 12:  // long cleaver on a pole
          Blade({0, 28, 0}, {{-0.8f, 0}, {1.5f, 0}, {4.0f, 3}, {4.2f, 11}, {1.5f, 12.5f}, {-0.8f, 8}}, 0.45f);
          break;
        default:  // war scythe: a hooked blade across the top
          Blade({0, 31, 0},
                {{-1.0f, -0.5f},
                 {1.0f, -0.5f},
                 {1.2f, 2.0f},
                 {7.0f, 4.0f},
                 {11.5f, 2.5f},
                 {7.5f, 6.0f},
                 {0.5f, 5.0f},
                 {-1.0f, 3.5f}},
                0.45f);
          b.Ellipsoid(bone, Vec3{0, 34.5f, 0}, {1.4f, 1.6f, 1.4f}, {}, 6, 4);
          // A back spike balances the blade, keeping the haft on the box's centre line.
          b.Cone(iron, Vec3{0, 32.5f, 0.5f}, Vec3{0, 33.5f, 11.5f}, 0.9f, {}, 5);
          break;
      }
      g.grip = {0, 13, 0};
      break;
    }
  }
  FitCentred(g.rig, h, g.grip);
  return g;
}

KindFits FitsFor(int kind, const std::array<Gear, kShields>& shields, const std::array<Gear, kWeapons>& weapons) {
  // The kind decides only the two bones; the matrices and offsets come out the same for each kind.
  KindFits k;
  k.weaponBone = WeaponHandBone(kind);
  k.shieldBone = ShieldHandBone(kind);
  for (int s = 0; s < kShields; ++s) {
    // Turned a little outwards; the grip (the handle behind the boss) sits on the hand.
    Mat4 f = ToMatrix(AxisAngle(kY, -15.0f - 2.0f * static_cast<float>(s % 3)));
    // The hand point minus the turned grip is what the turned offset has to supply. Put together,
    // (grip + offset) * F gives {0.6, 0.2, -0.4}, so the offset counts as added before the
    // rotation.
    Vec3 want = Vec3{0.6f, 0.2f, -0.4f} - TransformDir(f, shields[static_cast<size_t>(s)].grip);
    // offset * F = want, and F is a rotation: offset = want * F^T.
    Vec3 off{Dot(want, {f.m[0], f.m[1], f.m[2]}), Dot(want, {f.m[4], f.m[5], f.m[6]}),
             Dot(want, {f.m[8], f.m[9], f.m[10]})};
    k.shields[static_cast<size_t>(s)] = {f, off};
  }
  for (int w = 0; w < kWeapons; ++w) {
    // Picks the glaive (34.5) and the six weapons of 40.5; the next tallest is 20.5. Long weapons
    // lean less, as the same angle would carry their tips much further out.
    bool pole = kWeaponHeights[w] > 30;
    Mat4 f = ToMatrix(AxisAngle(kZ, pole ? 4.0f : 10.0f) * AxisAngle(kX, pole ? 6.0f : 14.0f));
    // The grip is turned first and its height then cancelled, so this offset applies after the
    // rotation, unlike a shield's. The sideways and forward parts of the turned grip remain.
    Vec3 g = TransformDir(f, weapons[static_cast<size_t>(w)].grip);
    // Only the height can be offset: the offset is not turned with the troop.
    k.weapons[static_cast<size_t>(w)] = {f, Vec3{0, -g.y, 0}};
  }
  return k;
}

}  // namespace skv::content::army
