/*
 * Builds the wheel, siege tower, wagon and ballista as static rigs: one object each, no bones, and
 * empty skins in the mesh calls. Each builder registers its materials, draws in units near the
 * final size, and ends with FitHeight, which has to come last so that it measures the finished
 * shape. The vehicles have only axle stubs, because the wheel is a model of its own. The front is
 * -z and the bed stands on y = 0.
 */
#include <cmath>

#include "tools/content/army/beasts.h"
#include "tools/content/army/textures.h"

namespace skv::content::army {

namespace {

int Mat(Rig& r, const std::string& tex) {
  Material m;
  m.colourMap = tex;
  return r.model.AddMaterial(m);
}

// The single object has to exist before a Builder is opened on index 0, so it is added here.
Rig Static(const std::string& name) {
  Rig r;
  r.name = name;
  r.model.name = name;
  r.model.AddObject(name);
  return r;
}

// A beam between two points with a square section.
void Beam(Builder& b, int mat, Vec3 a, Vec3 c, float half) {
  Frame f = FrameAlong(a, c);
  // The box is given as half sizes around the frame's origin, so the origin moves from the end of
  // the beam to its middle. The frame's y axis runs along the beam.
  f.origin = (a + c) * 0.5f;
  b.Box(mat, f, {half, Length(c - a) * 0.5f, half}, {}, 12);
}

// Axle blocks where the scene puts the wheels: model x = across, model -z = along.
void Axles(Builder& b, int iron, const std::vector<float>& along, float axleY, float bedX) {
  // bedX must be less than half the bed's width so that the inner end is hidden: the tower's stub
  // starts at 20 inside a bed reaching 24, and shows from there to 27.
  for (float a : along)
    for (int s = -1; s <= 1; s += 2) {
      float x = static_cast<float>(s);
      b.Tube(iron, Vec3{bedX * x, axleY, -a}, Vec3{27.0f * x, axleY, -a}, 1.4f, 1.4f, {}, 6);
    }
}

// Two shafts reaching forward to the beast's harness.
void Shafts(Builder& b, int wood, int iron, float fromZ, float toZ, float y) {
  // Callers pass as toZ the negative of the bed's rear edge (-90 for 90, -92 for 92), which keeps
  // the model's box about centred on z = 0.
  for (int s = -1; s <= 1; s += 2) {
    float x = static_cast<float>(s);
    b.Tube(wood, Vec3{14 * x, y, fromZ}, Vec3{21 * x, y + 22, toZ}, 1.3f, 1.0f, {}, 6);
    b.Tube(iron, Vec3{21 * x, y + 22, toZ + 2}, Vec3{21 * x, y + 22, toZ}, 1.5f, 1.5f, {}, 6);
  }
  // Height and width are fixed, so the z factor has to find the matching place on the shafts. From
  // 4 to -90 it gives -47.3, which is 55% along, where a shaft is at y + 12 and x = 17.8. This
  // holds only while fromZ is small against toZ.
  b.Tube(wood, Vec3{-17, y + 12, (fromZ + toZ) * 0.55f}, Vec3{17, y + 12, (fromZ + toZ) * 0.55f}, 0.9f, 0.9f, {}, 5);
}

}  // namespace

Rig BuildWheel() {
  // The wheel lies in the y-z plane and its axle is the x axis, matching the direction of the axle
  // stubs.
  Rig r = Static("Wheel");
  int wood = Mat(r, kWood), iron = Mat(r, kIron);
  Builder b(r, 0);
  const int n = 14;
  float R = 10.5f;
  for (int i = 0; i < n; ++i) {
    float a0 = 2 * kPi * static_cast<float>(i) / n, a1 = 2 * kPi * static_cast<float>(i + 1) / n;
    Vec3 p0{0, std::cos(a0) * (R - 1.0f), std::sin(a0) * (R - 1.0f)},
        p1{0, std::cos(a1) * (R - 1.0f), std::sin(a1) * (R - 1.0f)};
    Beam(b, wood, p0, p1, 1.3f);
    Vec3 q0{0, std::cos(a0) * (R - 0.2f), std::sin(a0) * (R - 0.2f)},
        q1{0, std::cos(a1) * (R - 0.2f), std::sin(a1) * (R - 0.2f)};
    Frame f = FrameAlong(q0, q1);
    f.origin = (q0 + q1) * 0.5f;
    // A factor of 0.5 would end each plate exactly at the corner; 0.52 makes neighbours overlap
    // and narrows the notch on the outside of the bend.
    b.Box(iron, f, {1.5f, Length(q1 - q0) * 0.52f, 0.35f}, {}, 12);
  }
  for (int i = 0; i < 6; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / 6;
    // Spokes stop at 9, within the wooden rim, so their ends do not show.
    Beam(b, wood, Vec3{0, 0, 0}, Vec3{0, std::cos(a) * (R - 1.5f), std::sin(a) * (R - 1.5f)}, 0.8f);
  }
  b.Tube(iron, Vec3{-2.2f, 0, 0}, Vec3{2.2f, 0, 0}, 2.4f, 2.4f, {}, 8);
  FitHeight(r, kWheelHeight);
  return r;
}

// Timber and iron on six wheels; a ram hangs under its front.
Rig BuildSiegeTower() {
  Rig r = Static("siedge_tower");
  int wood = Mat(r, kWood), iron = Mat(r, kIron), hide = Mat(r, kBeast), leather = Mat(r, kLeather),
      cloth = Mat(r, kCloth);
  Builder b(r, 0);
  // Along offsets of the wheels -10, -40, 18 become model z 10, 40, -18 (the front is -z).
  float z0 = -26, z1 = 48, zc = (z0 + z1) * 0.5f;
  b.Box(wood, Vec3{-24, 0, z0}, Vec3{24, 8, z1}, {});
  Axles(b, iron, {-10, -40, 18}, 5.5f, 20);
  // Four corner posts leaning in, floors every 40 units, planked walls, hides on the front.
  float top = 165;
  // Gives a post's centre at height y. The half width shrinks from 22 to 16 and the half depth
  // from 35 to 22 between the ground and `top`.
  auto Corner = [&](float sx, float sz, float y) {
    float t = y / top;
    return Vec3{sx * Lerp(22.0f, 16.0f, t), y, zc + sz * Lerp((z1 - z0) * 0.5f - 2, 22.0f, t)};
  };
  for (int sx = -1; sx <= 1; sx += 2)
    for (int sz = -1; sz <= 1; sz += 2)
      Beam(b, wood, Corner(static_cast<float>(sx), static_cast<float>(sz), 8),
           Corner(static_cast<float>(sx), static_cast<float>(sz), top), 2.2f);
  for (int level = 0; level < 4; ++level) {
    // Walls are 39 high in steps of 40. The last one ends at 167, level with the upper face of the
    // top deck, so y1 / top slightly exceeds 1 there.
    float y0 = 8 + 40.0f * static_cast<float>(level), y1 = y0 + 39;
    // Side walls (x) and back wall planked, front covered with hides.
    for (int sx = -1; sx <= 1; sx += 2) {
      float x0 = static_cast<float>(sx) * Lerp(21.0f, 15.0f, y0 / top),
            x1 = static_cast<float>(sx) * Lerp(21.0f, 15.0f, y1 / top);
      float zz0 = (z1 - z0) * 0.5f - 3, zz1 = 21;
      Vec3 a{x0, y0, zc - Lerp(zz0, zz1, y0 / top)}, bb{x0, y0, zc + Lerp(zz0, zz1, y0 / top)};
      Vec3 c{x1, y1, zc + Lerp(zz0, zz1, y1 / top)}, d{x1, y1, zc - Lerp(zz0, zz1, y1 / top)};
      Frame f;
      // The four corners serve only to find the panel's centre and its slope; the box built on
      // this frame then leans inwards with the posts.
      f.origin = (a + bb + c + d) * 0.25f;
      f.y = Normalize((c + d) * 0.5f - (a + bb) * 0.5f);
      f.z = {0, 0, 1};
      f.x = Normalize(Cross(f.y, f.z));
      // A box cannot narrow towards the top, so the half depth is taken about halfway up the
      // level. The 19.5 is half the wall's 39.
      b.Box(wood, f, {1.0f, 19.5f, Lerp(zz0, zz1, (y0 + 20) / top)}, {}, 30);
      // Arrow slits.
      b.Box(iron, f.origin + Vec3{static_cast<float>(sx) * 1.2f - 0.4f, -2, -6},
            f.origin + Vec3{static_cast<float>(sx) * 1.2f + 0.4f, 6, -3}, {});
    }
    for (int sz = -1; sz <= 1; sz += 2) {
      float t0 = y0 / top, t1 = y1 / top;
      // Front and back panels stand upright at the depth of the level's middle, so they step
      // inwards floor by floor. On the lowest level the fraction is 0.167, the half depth 32.8 and
      // the front panel's z about -21.8.
      float zf = zc + static_cast<float>(sz) * Lerp((z1 - z0) * 0.5f - 2, 22.0f, (t0 + t1) * 0.5f);
      float hw = Lerp(21.0f, 15.0f, (t0 + t1) * 0.5f);
      b.Box(sz < 0 ? hide : wood, Vec3{-hw, y0, zf - 1}, Vec3{hw, y1, zf + 1}, {}, 30);
    }
    // Floors keep the bed's size on each level, so they stand out further as ledges the higher
    // they are.
    b.Box(wood, Vec3{-23, y0 - 1.5f, z0 + 2}, Vec3{23, y0 + 1.5f, z1 - 2}, {}, 30);
    // Iron bands round each floor.
    b.Box(iron, Vec3{-Lerp(23.0f, 17.0f, y0 / top), y0 - 1, zc - Lerp(38.0f, 23.0f, y0 / top)},
          Vec3{Lerp(23.0f, 17.0f, y0 / top), y0 + 1.5f, zc - Lerp(38.0f, 23.0f, y0 / top) + 1}, {});
  }
  // Battlements on top, a raised boarding bridge on the front.
  b.Box(wood, Vec3{-19, top - 2, zc - 24}, Vec3{19, top + 2, zc + 24}, {});
  for (int i = 0; i < 5; ++i) {
    float x = -16 + 8.0f * static_cast<float>(i);
    b.Box(wood, Vec3{x - 2.5f, top + 2, zc - 24}, Vec3{x + 2.5f, top + 11, zc - 21}, {});
    b.Box(wood, Vec3{x - 2.5f, top + 2, zc + 21}, Vec3{x + 2.5f, top + 11, zc + 24}, {});
  }
  for (int s = -1; s <= 1; s += 2)
    for (int i = 0; i < 4; ++i) {
      float z = zc - 16 + 10.5f * static_cast<float>(i);
      b.Box(wood, Vec3{static_cast<float>(s) * 19 - 1.5f, top + 2, z - 2.5f},
            Vec3{static_cast<float>(s) * 19 + 1.5f, top + 11, z + 2.5f}, {});
    }
  b.Box(wood, Vec3{-14, 118, zc - 28}, Vec3{14, 160, zc - 26}, {}, 20);
  b.Tube(iron, Vec3{-12, 160, zc - 27}, Vec3{-12, top + 13.5f, zc - 10}, 0.4f, 0.4f, {}, 4);
  b.Tube(iron, Vec3{12, 160, zc - 27}, Vec3{12, top + 13.5f, zc - 10}, 0.4f, 0.4f, {}, 4);
  b.Tube(wood, Vec3{0, top + 2, zc}, Vec3{0, top + 13.5f, zc}, 0.7f, 0.7f, {}, 5);
  b.Box(cloth, Vec3{-0.4f, top + 7, zc}, Vec3{0.4f, top + 13, zc + 9}, {}, 10);
  // The ram: a trunk on chains with an iron head, reaching as far forward as the tower reaches back.
  b.Tube(wood, Vec3{0, 20, z0 + 30}, Vec3{0, 20, -z1 + 6}, 3.5f, 3.2f, {}, 8);
  b.Cone(iron, Vec3{0, 20, -z1 + 7}, Vec3{0, 20, -z1}, 5.0f, {}, 8);
  // The chains hang at z = -18 and -32, one on each side of the front wall, and end at y = 34
  // inside the leather-covered beam that carries them.
  for (float z : {z0 + 8.0f, z0 - 6.0f}) {
    b.Tube(iron, Vec3{0, 20, z}, Vec3{0, 34, z}, 0.5f, 0.5f, {}, 4);
  }
  b.Box(leather, Vec3{-3, 33, z0 - 10}, Vec3{3, 36, z0 + 12}, {});
  // The mast ends at 165 + 13.5 = 178.5, which is kTowerHeight, so the scale is almost 1 and the
  // axles stay where they were placed.
  FitHeight(r, kTowerHeight);
  return r;
}

// A cage cart with a tall standard; shafts reach forward to the beast.
Rig BuildWagon() {
  Rig r = Static("wagon");
  int wood = Mat(r, kWood), iron = Mat(r, kIron), cloth = Mat(r, kCloth), bone = Mat(r, kBone),
      leather = Mat(r, kLeather);
  Material banner;
  banner.colourMap = kBanner;
  int flag = r.model.AddMaterial(banner);
  Builder b(r, 0);
  // Wheels at along -5, -43, -80 (model z 5, 43, 80); the bed spans them.
  b.Box(wood, Vec3{-22, 0, -2}, Vec3{22, 8, 90}, {});
  Axles(b, iron, {-5, -43, -80}, 3.5f, 18);
  Shafts(b, wood, iron, 4, -90, 5);
  // Cage of iron bars under a plank roof.
  for (int i = 0; i <= 8; ++i) {
    // Nine bars per side from z = 2 to 86; the last pair lines up with the row across the rear.
    float z = 2 + 10.5f * static_cast<float>(i);
    for (int s = -1; s <= 1; s += 2)
      b.Tube(iron, Vec3{20.0f * static_cast<float>(s), 8, z}, Vec3{20.0f * static_cast<float>(s), 52, z}, 0.7f, 0.7f,
             {}, 4);
  }
  for (int i = -3; i <= 3; ++i)
    b.Tube(iron, Vec3{6.0f * static_cast<float>(i), 8, 86}, Vec3{6.0f * static_cast<float>(i), 52, 86}, 0.7f, 0.7f, {},
           4);
  for (float y : {8.5f, 30.0f, 51.5f})
    for (int s = -1; s <= 1; s += 2)
      b.Box(iron, Vec3{20.0f * static_cast<float>(s) - 0.8f, y - 0.8f, 1},
            Vec3{20.0f * static_cast<float>(s) + 0.8f, y + 0.8f, 87}, {});
  b.Box(wood, Vec3{-23, 52, 0}, Vec3{23, 55, 89}, {}, 20);
  // Sacks and barrels up front.
  for (int i = 0; i < 3; ++i) {
    Frame f;
    f.origin = {-12.0f + 12.0f * static_cast<float>(i), 8, 6};
    // The zero radii at both ends close the barrel's bottom and lid.
    b.Lathe(wood, f, {{0, 0}, {0, 4.5f}, {5, 5.3f}, {10, 4.5f}, {10, 0}}, 9, {});
  }
  b.Ellipsoid(cloth, Vec3{0, 56, 20}, {9, 4, 7}, {}, 8, 5);
  // The standard: a tall pole with crossbars, skulls and a cloth.
  Vec3 base{0, 55, 70};
  // The base sits on the roof's upper face at y = 55, so heights on the standard are measured from
  // there.
  b.Tube(wood, base, base + Vec3{0, 103, 0}, 1.4f, 1.0f, {}, 6);
  for (float y : {70.0f, 96.0f}) {
    b.Tube(wood, base + Vec3{-14, y, 0}, base + Vec3{14, y, 0}, 0.8f, 0.8f, {}, 5);
    for (int s = -1; s <= 1; s += 2) {
      Vec3 at = base + Vec3{13.0f * static_cast<float>(s), y - 4, 0};
      // The thong ends 1.5 above the skull's centre, inside its 2.6 half height, so the two touch.
      b.Tube(leather, at + Vec3{0, 4, 0}, at + Vec3{0, 1.5f, 0}, 0.3f, 0.3f, {}, 4);
      b.Ellipsoid(bone, at, {2.2f, 2.6f, 2.4f}, {}, 6, 4);
    }
  }
  b.Ellipsoid(bone, base + Vec3{0, 101, 0}, {3.0f, 3.4f, 3.2f}, {}, 7, 5);
  for (int s = -1; s <= 1; s += 2)
    b.Cone(bone, base + Vec3{2.0f * static_cast<float>(s), 102, 0}, base + Vec3{6.0f * static_cast<float>(s), 108, 0},
           0.8f, {}, 5);
  // The callback supplies the skin for points of the sheet; it returns an empty list because the
  // wagon has no bones.
  b.Sheet(flag, base + Vec3{-13, 95, 0.5f}, base + Vec3{13, 95, 0.5f}, base + Vec3{-13, 55, 0.5f}, 2, 3,
          [](float, float) { return SkinList{}; });
  // The topmost points are the horn tips at 55 + 108 = 163, so the whole cart, axles included,
  // shrinks by about 0.975.
  FitHeight(r, kCartHeight);
  return r;
}

// A giant crossbow raised on a trestle on a four-wheeled frame.
Rig BuildBallista() {
  Rig r = Static("ballist");
  int wood = Mat(r, kWood), iron = Mat(r, kIron), leather = Mat(r, kLeather), rope = Mat(r, kCloth);
  Builder b(r, 0);
  // Wheels at along -13, -83 (model z 13, 83).
  b.Box(wood, Vec3{-20, 0, 4}, Vec3{20, 8, 92}, {});
  Axles(b, iron, {-13, -83}, 5.5f, 18);
  Shafts(b, wood, iron, 6, -92, 6);
  // Trestle.
  for (int s = -1; s <= 1; s += 2) {
    float x = 12.0f * static_cast<float>(s);
    Beam(b, wood, Vec3{x, 8, 20}, Vec3{x * 0.6f, 62, 48}, 2.0f);
    Beam(b, wood, Vec3{x, 8, 80}, Vec3{x * 0.6f, 62, 48}, 2.0f);
  }
  b.Box(iron, Vec3{-9, 60, 44}, Vec3{9, 66, 52}, {});
  // The stock rises steeply forward; bow arms spread from its head.
  Vec3 tail{0, 58, 88}, head{0, 148, 10};
  Frame sf = FrameAlong(tail, head);
  // Half sizes are measured from the origin, so it moves to the middle of the stock.
  sf.origin = (tail + head) * 0.5f;
  b.Box(wood, sf, {3.5f, Length(head - tail) * 0.5f, 3.0f}, {});
  Vec3 up = Normalize(head - tail);
  // The bow and bolt are placed by distances along the stock from here, so they follow when `tail`
  // or `head` is moved. The winch hangs on `tail` alone.
  Vec3 armBase = head - up * 6;
  Vec3 back = -up;
  for (int s = -1; s <= 1; s += 2) {
    float x = static_cast<float>(s);
    // Each arm sweeps back by 3 at the middle and 16 at the tip, which gives the bow its bend.
    Vec3 mid = armBase + Vec3{24 * x, 0, 0} + back * 3;
    Vec3 tip = armBase + Vec3{46 * x, 0, 0} + back * 16;
    b.Tube(wood, armBase, mid, 4.2f, 3.4f, {}, 7);
    b.Tube(wood, mid, tip, 3.4f, 1.8f, {}, 7);
    b.Ellipsoid(iron, tip, {2.4f, 2.4f, 2.4f}, {}, 6, 4);
    // Both halves of the string meet on the stock's axis 38 behind the arms, so the bow is shown
    // drawn; the bolt's rear end lies 2 further back.
    b.Tube(rope, tip, armBase + back * 38, 0.6f, 0.6f, {}, 4);
    b.Box(iron, mid - Vec3{2, 2, 2}, mid + Vec3{2, 2, 2}, {});
  }
  // Bolt in its groove, winch at the tail.
  b.Tube(wood, armBase + back * 40 + Vec3{0, 4, 0}, head + up * 6 + Vec3{0, 4, 0}, 1.1f, 1.1f, {}, 5);
  b.Cone(iron, head + up * 6 + Vec3{0, 4, 0}, head + up * 13 + Vec3{0, 4, 0}, 2.2f, {}, 6);
  b.Tube(wood, tail + Vec3{-8, 0, -2}, tail + Vec3{8, 0, -2}, 2.5f, 2.5f, {}, 8);
  for (int s = -1; s <= 1; s += 2)
    b.Box(iron, tail + Vec3{9.0f * static_cast<float>(s) - 0.6f, -6, -3},
          tail + Vec3{9.0f * static_cast<float>(s) + 0.6f, 6, -1}, {});
  b.Box(leather, Vec3{-16, 8, 60}, Vec3{16, 12, 90}, {});
  FitHeight(r, kCartHeight);
  return r;
}

}  // namespace skv::content::army
