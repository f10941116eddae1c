#include "tools/content/army/preview.h"

#include <cmath>

#include "tools/content/core/sheet.h"

namespace skv::content::army {

namespace {

const Rgba kBackground{0.12f, 0.12f, 0.13f, 1};
const Rgba kLabel{1, 0.85f, 0.6f, 1};

Image Render(int size, const Camera& cam, const std::vector<Model>& models, const TextureSet& tex) {
  const int ss = 2;
  Renderer r(size * ss, size * ss, cam);
  r.Clear(kBackground);
  for (const Model& m : models) r.DrawModel(m, tex);
  return r.Picture().Resized(size, size);
}

Camera LookAt(Vec3 at, Vec3 from, float fov = 35) {
  Camera c;
  c.at = at;
  c.eye = from;
  c.fovY = fov;
  return c;
}

// The saver's Euler rotation for (ax, ay, 0) in its default order: Rx then Ry.
Mat4 EulerXY(float ax, float ay) {
  float a = Radians(ax), c = std::cos(a), s = std::sin(a);
  Mat4 rx{{1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1}};
  float b = Radians(ay), cb = std::cos(b), sb = std::sin(b);
  Mat4 ry{{cb, 0, sb, 0, 0, 1, 0, 0, -sb, 0, cb, 0, 0, 0, 0, 1}};
  return rx * ry;
}

// A troop of the given model standing on the road at `point` (heading 0 = along +x).
Model PlacedTroop(const Rig& rig, Vec3 point, float height, float clipTime) {
  Model posed = Posed(rig, SampleClip(rig.clip, clipTime));
  return Transformed(posed, BodyWorld(rig, point + Vec3{0, height, 0}, 0));
}

Model PlacedWheel(const Rig& wheel, Vec3 point, float along, float across, float spin) {
  Vec3 lo, hi;
  wheel.model.Bounds(lo, hi);
  Vec3 c = BoxCentre(wheel.model);
  Mat4 w = EulerXY(spin, 90);
  Mat4 n;
  n.m[12] = -c.x;
  n.m[13] = -c.y;
  n.m[14] = -c.z;
  w = n * w;
  w.m[12] += point.x + along;
  w.m[13] += point.y + (hi.y - lo.y) * 0.5f;
  w.m[14] += point.z + across;
  return Transformed(wheel.model, w);
}

}  // namespace

Model Transformed(const Model& m, const Mat4& world) {
  Model out = m;
  for (Object& o : out.objects)
    for (Vertex& v : o.vertices) {
      v.position = TransformPoint(world, v.position);
      v.normal = Normalize(TransformDir(world, v.normal));
    }
  return out;
}

TextureSet ArmyTextureSet(const ArmyContent& army) {
  TextureSet set;
  for (const ArmyTexture& t : army.textures) set.Add(t.fileName, t.picture);
  return set;
}

Image TroopTurntable(const Rig& rig, const TextureSet& tex, int cell) {
  Model m = rig.Skinned() ? Posed(rig, SampleClip(rig.clip, 0)) : rig.model;
  m.name = rig.name;
  return Turntable(m, tex, cell);
}

Image GearSheet(const ArmyContent& army, const TextureSet& tex, bool shields, int cell) {
  int n = shields ? kShields : kWeapons;
  int cols = 7, rows = (n + cols - 1) / cols;
  Image sheet(cols * cell, rows * cell * 2, kBackground);
  for (int i = 0; i < n; ++i) {
    const Gear& g = shields ? army.shields[static_cast<size_t>(i)] : army.weapons[static_cast<size_t>(i)];
    Vec3 lo, hi;
    g.rig.model.Bounds(lo, hi);
    float r = std::max(4.0f, Length(hi - lo) * 0.5f);
    float dist = r / std::tan(Radians(17.5f)) * 1.05f;
    // Front (from -z for shields, from the side for weapons) and a three-quarter view below it.
    Vec3 c = (lo + hi) * 0.5f;
    Vec3 front = shields ? Vec3{0.15f, 0.1f, -1} : Vec3{-1, 0.1f, -0.15f};
    Vec3 quarter = shields ? Vec3{0.8f, 0.4f, 0.8f} : Vec3{-0.6f, 0.3f, -0.8f};
    for (int v = 0; v < 2; ++v) {
      Image img = Render(cell, LookAt(c, c + Normalize(v == 0 ? front : quarter) * dist), {g.rig.model}, tex);
      DrawLabel(img, 4, 4, g.rig.name, kLabel);
      sheet.Paste(img, (i % cols) * cell, ((i / cols) * 2 + v) * cell);
    }
  }
  return sheet;
}

Image AnimationStrips(const ArmyContent& army, const TextureSet& tex, int cell) {
  std::vector<const Rig*> rigs;
  for (const Rig& o : army.orcs) rigs.push_back(&o);
  for (const Rig* r : {&army.flag, &army.troll, &army.beast, &army.drums}) rigs.push_back(r);
  const int frames = 8;
  Image sheet(frames * cell, static_cast<int>(rigs.size()) * cell, kBackground);
  for (size_t i = 0; i < rigs.size(); ++i) {
    const Rig& rig = *rigs[i];
    Vec3 lo, hi;
    rig.model.Bounds(lo, hi);
    Vec3 c = (lo + hi) * 0.5f;
    float r = Length(hi - lo) * 0.5f;
    for (int f = 0; f < frames; ++f) {
      float t = static_cast<float>(rig.clip.length) * static_cast<float>(f) / frames;
      Model m = Posed(rig, SampleClip(rig.clip, t));
      // Seen from the right side (-x) and a little from the front.
      Image img = Render(cell, LookAt(c, c + Normalize(Vec3{-1, 0.15f, -0.35f}) * (r / std::tan(Radians(17.5f)))), {m}, tex);
      DrawLabel(img, 4, 4, rig.name + " " + std::to_string(static_cast<int>(t)), kLabel, 1);
      sheet.Paste(img, f * cell, static_cast<int>(i) * cell);
    }
  }
  return sheet;
}

Image ArmedOrcs(const ArmyContent& army, const TextureSet& tex, int cell) {
  const int combos = 3, times = 3;
  Image sheet(combos * times * cell, 8 * cell, kBackground);
  for (int k = 0; k < 8; ++k) {
    const Rig& body = army.orcs[static_cast<size_t>(k)];
    const KindFits& fits = army.fits[static_cast<size_t>(k)];
    for (int c = 0; c < combos; ++c) {
      int s = (k * 5 + c * 4) % kShields, w = (k * 3 + c * 5) % kWeapons;
      for (int ti = 0; ti < times; ++ti) {
        float t = 1000.0f * static_cast<float>(ti) / times + 120;
        std::vector<BoneXf> pose = SampleClip(body.clip, t);
        Mat4 world = BodyWorld(body, {0, 0, 0}, 0);
        Mat4 rot = HeadingRotation(0);
        std::vector<Model> models;
        models.push_back(Transformed(Posed(body, pose), world));
        const Gear& sh = army.shields[static_cast<size_t>(s)];
        const Gear& wp = army.weapons[static_cast<size_t>(w)];
        models.push_back(Transformed(sh.rig.model, ShieldWorld(sh.rig, world, rot, pose[static_cast<size_t>(fits.shieldBone)],
                                                               fits.shields[static_cast<size_t>(s)])));
        models.push_back(Transformed(wp.rig.model, WeaponWorld(wp.rig, world, rot, pose[static_cast<size_t>(fits.weaponBone)],
                                                               fits.weapons[static_cast<size_t>(w)])));
        // Three-quarter view from ahead and the troop's left (world +x ahead, +z left).
        Vec3 at{0, 24, 0};
        Image img = Render(cell, LookAt(at, at + Normalize(Vec3{1, 0.25f, 0.8f}) * 100), models, tex);
        DrawLabel(img, 4, 4, body.name + " S" + std::to_string(s) + " W" + std::to_string(w) + " t" + std::to_string(static_cast<int>(t)),
                  kLabel, 1);
        sheet.Paste(img, (c * times + ti) * cell, k * cell);
      }
    }
  }
  return sheet;
}

Image Machines(const ArmyContent& army, const TextureSet& tex, int cell) {
  Image sheet(cell * 2, cell * 2, kBackground);
  struct Member {
    const Rig* rig;
    float distance, height;
  };
  struct Group {
    const char* name;
    std::vector<Member> members;
    std::vector<std::pair<float, float>> wheels;
  };
  const Group groups[4] = {
      {"siege tower + cave troll", {{&army.tower, 83, 5}, {&army.troll, 0, 0}},
       {{-10, 28}, {-10, -28}, {-40, 28}, {-40, -28}, {18, 28}, {18, -28}}},
      {"beast + wagon", {{&army.beast, 105, 0}, {&army.wagon, 0, 7}},
       {{-5, 28}, {-5, -28}, {-43, 28}, {-43, -28}, {-80, 28}, {-80, -28}}},
      {"beast + ballista", {{&army.beast, 90, 0}, {&army.ballista, 0, 5}}, {{-13, 28}, {-13, -28}, {-83, 28}, {-83, -28}}},
      {"drummers on the beast", {{&army.beast, 0, 0}, {&army.drums, 2, 57}}, {}},
  };
  for (int g = 0; g < 4; ++g) {
    std::vector<Model> models;
    for (const Member& m : groups[g].members) {
      models.push_back(PlacedTroop(*m.rig, {m.distance, 0, 0}, m.height, 300));
      if (m.rig->Skinned() || groups[g].wheels.empty()) continue;
      int i = 0;
      for (auto [along, across] : groups[g].wheels)
        models.push_back(PlacedWheel(army.wheel, {m.distance, 0, 0}, along, across, 40.0f * static_cast<float>(i++)));
    }
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const Model& m : models) {
      Vec3 a, b;
      m.Bounds(a, b);
      lo = Min(lo, a);
      hi = Max(hi, b);
    }
    Vec3 c = (lo + hi) * 0.5f;
    float r = Length(hi - lo) * 0.5f;
    Image img = Render(cell, LookAt(c, c + Normalize(Vec3{0.55f, 0.3f, 1}) * (r / std::tan(Radians(17.5f)))), models, tex);
    DrawLabel(img, 6, 6, groups[g].name, kLabel);
    sheet.Paste(img, (g % 2) * cell, (g / 2) * cell);
  }
  return sheet;
}

}  // namespace skv::content::army
