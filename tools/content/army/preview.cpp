/*
 * Draws labelled contact sheets of an army's models, one square cell per picture. Two routes lead
 * to a cell: the turntable and the animation strips pose a rig directly with SampleClip and Posed,
 * while the armed orcs and the machines load rigs as scene meshes, set their time, evaluate the
 * pose, place them and turn them back into models with InWorld. Outside the turntable, LookAt aims
 * a camera, Render draws the models, and the picture is labelled and pasted at its grid position.
 * Where the camera is fitted to its subject, the distance comes from half the diagonal of the
 * bounding box.
 */
#include "tools/content/army/preview.h"

#include <cmath>

#include "scene/army_placement.h"
#include "tools/content/army/beasts.h"
#include "tools/content/army/orcs.h"
#include "tools/content/army/saver_view.h"
#include "tools/content/core/sheet.h"

namespace skv::content::army {

namespace {

const Rgba kBackground{0.12f, 0.12f, 0.13f, 1};
const Rgba kLabel{1, 0.85f, 0.6f, 1};

// Supersamples by drawing at ss times the cell size and shrinking the picture: a 200 cell is
// rendered at 400 x 400. The cost grows with the square of ss.
Image Render(int size, const Camera& cam, const std::vector<Model>& models, const TextureSet& tex) {
  const int ss = 2;
  Renderer r(size * ss, size * ss, cam);
  r.Clear(kBackground);
  for (const Model& m : models) r.DrawModel(m, tex);
  return r.Picture().Resized(size, size);
}

// The field of view is in degrees. Callers that fit a model divide by the tangent of 17.5, half of
// the default 35, so a new default needs new distances there.
Camera LookAt(Vec3 at, Vec3 from, float fov = 35) {
  Camera c;
  c.at = at;
  c.eye = from;
  c.fovY = fov;
  return c;
}

}  // namespace

Model Transformed(const Model& m, const Mat4& world) {
  Model out = m;
  for (Object& o : out.objects)
    for (Vertex& v : o.vertices) {
      v.position = TransformPoint(world, v.position);
      // Directions skip the translation and return to unit length, which undoes a uniform scale.
      // The matrix should hold no uneven scale, since that would tilt the normals off their
      // surfaces.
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
  // A skinned rig is shown at the start of its clip instead of in the bind pose.
  Model m = rig.Skinned() ? Posed(rig, SampleClip(rig.clip, 0)) : rig.model;
  m.name = rig.name;
  return Turntable(m, tex, cell);
}

Image GearSheet(const ArmyContent& army, const TextureSet& tex, bool shields, int cell) {
  int n = shields ? kShields : kWeapons;
  // Rounds up so that a part-filled last row keeps its space: 9 pieces in 7 columns give (9 + 6) /
  // 7 = 2 rows. Such a row is two cells high, one for each view.
  int cols = 7, rows = (n + cols - 1) / cols;
  Image sheet(cols * cell, rows * cell * 2, kBackground);
  for (int i = 0; i < n; ++i) {
    const Gear& g = shields ? army.shields[static_cast<size_t>(i)] : army.weapons[static_cast<size_t>(i)];
    Vec3 lo, hi;
    g.rig.model.Bounds(lo, hi);
    float r = std::max(4.0f, Length(hi - lo) * 0.5f);
    // A sphere of radius r around the box fills the 35 degree view at r / sin(17.5), about 3.326
    // r. The tangent with the factor 1.05 gives about 3.330 r, so the piece fits from either
    // direction. The floor of 4 on r keeps small pieces looking small.
    float dist = r / std::tan(Radians(17.5f)) * 1.05f;
    // Front (from -z for shields, from the side for weapons) and a three-quarter view below it.
    Vec3 c = (lo + hi) * 0.5f;
    Vec3 front = shields ? Vec3{0.15f, 0.1f, -1} : Vec3{-1, 0.1f, -0.15f};
    Vec3 quarter = shields ? Vec3{0.8f, 0.4f, 0.8f} : Vec3{-0.6f, 0.3f, -0.8f};
    for (int v = 0; v < 2; ++v) {
      Image img = Render(cell, LookAt(c, c + Normalize(v == 0 ? front : quarter) * dist), {g.rig.model}, tex);
      DrawLabel(img, 4, 4, g.rig.name, kLabel);
      // Piece 8 lands in column 1 of the second pair of rows, so its views go to cell rows 2 and
      // 3.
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
    // The box is measured once, on the bind model, so the camera stays still along a row and the
    // movement between cells is the clip's own.
    Vec3 lo, hi;
    rig.model.Bounds(lo, hi);
    Vec3 c = (lo + hi) * 0.5f;
    float r = Length(hi - lo) * 0.5f;
    for (int f = 0; f < frames; ++f) {
      // Stops one step short of the clip's end, which repeats the start: a length of 1000 gives 0,
      // 125 and so on up to 875.
      float t = static_cast<float>(rig.clip.length) * static_cast<float>(f) / frames;
      Model m = Posed(rig, SampleClip(rig.clip, t));
      // Seen from the right side (-x) and a little from the front.
      Image img =
          Render(cell, LookAt(c, c + Normalize(Vec3{-1, 0.15f, -0.35f}) * (r / std::tan(Radians(17.5f)))), {m}, tex);
      DrawLabel(img, 4, 4, rig.name + " " + std::to_string(static_cast<int>(t)), kLabel, 1);
      sheet.Paste(img, f * cell, static_cast<int>(i) * cell);
    }
  }
  return sheet;
}

Image ArmedOrcs(const ArmyContent& army, const TextureSet& tex, int cell) {
  const int combos = 3, times = 3;
  Image sheet(combos * times * cell, 8 * cell, kBackground);
  ArmyRoster roster = LoadRoster(army);
  for (int k = 0; k < 8; ++k) {
    const Rig& rig = army.orcs[static_cast<size_t>(k)];
    auto body = LoadForScene(rig, kOrcHeight);
    for (int c = 0; c < combos; ++c) {
      // Different multipliers for kind and combination spread the gear over the sheet, and the
      // modulo keeps both indices inside their arrays. Kind 2 with combination 1 starts from 14
      // for the shield and 11 for the weapon.
      int s = (k * 5 + c * 4) % kShields, w = (k * 3 + c * 5) % kWeapons;
      const Gear& sh = army.shields[static_cast<size_t>(s)];
      const Gear& wp = army.weapons[static_cast<size_t>(w)];
      auto shield = LoadForScene(sh.rig, kShieldHeights[s]);
      auto weapon = LoadForScene(wp.rig, kWeaponHeights[w]);
      for (int ti = 0; ti < times; ++ti) {
        // Gives 120, 453.3 and 786.7; the label shows them cut to whole numbers.
        float t = 1000.0f * static_cast<float>(ti) / times + 120;
        body->SetAnimTime(t);
        // The order matters: the pose follows the new time, and the body is posed and placed
        // before the shield and the weapon, which are placed from it.
        body->EvaluatePose();
        PlaceTroop(*body, StandingTroop({0, 0, 0}, 0, k));
        PlaceShield(*shield, *body, roster.kinds[k], s);
        PlaceWeapon(*weapon, *body, roster.kinds[k], w);
        std::vector<Model> models = {InWorld(rig, *body), InWorld(sh.rig, *shield), InWorld(wp.rig, *weapon)};
        // Three-quarter view from ahead and the troop's left (world +x ahead, +z left).
        Vec3 at{0, 24, 0};
        // Target and distance are the same for all kinds, so differences in size stay visible
        // between rows.
        Image img = Render(cell, LookAt(at, at + Normalize(Vec3{1, 0.25f, 0.8f}) * 100), models, tex);
        DrawLabel(
            img, 4, 4,
            rig.name + " S" + std::to_string(s) + " W" + std::to_string(w) + " t" + std::to_string(static_cast<int>(t)),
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
    // distance runs along the group's heading from the origin, height lifts the member above the
    // ground, and sceneHeight is the height passed to LoadForScene.
    float distance, height, sceneHeight;
  };
  struct Group {
    const char* name;
    std::vector<Member> members;
    // Wheel offsets from the troop, shared by the group's unskinned members.
    std::vector<std::pair<float, float>> wheels;
    float heading = 0.0f;  // degrees; the road turns by 45 after x = 200
  };
  const Group groups[4] = {
      {"siege tower + cave troll",
       {{&army.tower, 83, 5, kTowerHeight}, {&army.troll, 0, 0, 49.2f}},
       {{-10, 28}, {-10, -28}, {-40, 28}, {-40, -28}, {18, 28}, {18, -28}}},
      {"beast + wagon in the road's turn",
       {{&army.beast, 105, 0, kBeastHeight}, {&army.wagon, 0, 7, kCartHeight}},
       {{-5, 28}, {-5, -28}, {-43, 28}, {-43, -28}, {-80, 28}, {-80, -28}},
       45.0f},
      {"beast + ballista",
       {{&army.beast, 90, 0, kBeastHeight}, {&army.ballista, 0, 5, kCartHeight}},
       {{-13, 28}, {-13, -28}, {-83, 28}, {-83, -28}}},
      {"drummers on the beast", {{&army.beast, 0, 0, kBeastHeight}, {&army.drums, 2, 57, kDrumsHeight}}, {}},
  };
  std::unique_ptr<EmdMesh> wheel = LoadForScene(army.wheel, kWheelHeight);
  for (int g = 0; g < 4; ++g) {
    std::vector<Model> models;
    for (const Member& m : groups[g].members) {
      auto mesh = LoadForScene(*m.rig, m.sceneHeight);
      mesh->SetAnimTime(300);
      mesh->EvaluatePose();
      const float turn = Radians(groups[g].heading);
      // Members sit on one line through the origin. With a heading of 45 degrees, a distance of
      // 105 becomes x = z = 74.2.
      Troop troop = StandingTroop({m.distance * std::cos(turn), 0, m.distance * std::sin(turn)}, m.height, 0);
      troop.heading = groups[g].heading;
      PlaceTroop(*mesh, troop);
      models.push_back(InWorld(*m.rig, *mesh));
      // Wheels go on static members, so the animals that pull a machine get none.
      if (m.rig->Skinned()) continue;
      troop.wheelCount = static_cast<int32_t>(groups[g].wheels.size());
      for (int i = 0; i < troop.wheelCount; ++i) {
        troop.wheels[i] = {groups[g].wheels[static_cast<size_t>(i)].first,
                           groups[g].wheels[static_cast<size_t>(i)].second, 40.0f * static_cast<float>(i)};
        PlaceWheel(*wheel, troop, i);
        // One wheel mesh serves all places, so its model must be taken before the next PlaceWheel
        // moves it.
        models.push_back(InWorld(army.wheel, *wheel));
      }
    }
    // The box starts inside out, so the first model's bounds replace both corners.
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const Model& m : models) {
      Vec3 a, b;
      m.Bounds(a, b);
      lo = Min(lo, a);
      hi = Max(hi, b);
    }
    Vec3 c = (lo + hi) * 0.5f;
    float r = Length(hi - lo) * 0.5f;
    Image img =
        Render(cell, LookAt(c, c + Normalize(Vec3{0.55f, 0.3f, 1}) * (r / std::tan(Radians(17.5f)))), models, tex);
    DrawLabel(img, 6, 6, groups[g].name, kLabel);
    sheet.Paste(img, (g % 2) * cell, (g / 2) * cell);
  }
  return sheet;
}

}  // namespace skv::content::army
