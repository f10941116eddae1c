// The army's models, clips and fits: key blocks match the skeletons, skins are normalised, and
// equipment placed by the saver's rules stays in the hands at every tested clip time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "tools/assetlib/asset_writers.h"
#include "tools/content/army/army.h"
#include "tools/content/army/export.h"
#include "tools/content/army/saver_view.h"
#include "scene/army_placement.h"

namespace skv {

using namespace skv::content;
using namespace skv::content::army;

namespace {

const ArmyContent& Built() {
  static const ArmyContent army = BuildArmy();
  return army;
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// The bone count of an EMD file: skips the header and the materials.
uint32_t EmdBoneCount(const std::vector<uint8_t>& b) {
  size_t at = 10;
  uint32_t materials = U32(b, 6) & 0xFFFF;
  for (uint32_t m = 0; m < materials; ++m) {
    at += 10 * 4 + 8;
    for (int name = 0; name < 2; ++name)
      at = static_cast<size_t>(std::find(b.begin() + static_cast<long>(at), b.end(), 0) - b.begin()) + 1;
  }
  return U32(b, at);
}

}  // namespace

TEST(Army, EveryClipHasOneKeyBlockPerBoneAtTheStatedTimes) {
  for (const Rig* rig : Built().Troops()) {
    if (!rig->Skinned()) continue;
    SCOPED_TRACE(rig->name);
    std::vector<uint8_t> emd = EmdBytes(*rig), esa = EsaBytes(*rig);
    uint32_t bones = EmdBoneCount(emd);
    EXPECT_GE(bones, 16u);
    EXPECT_LE(bones, 45u);
    ASSERT_EQ(std::memcmp(esa.data(), "esa\0", 4), 0);
    int32_t length = static_cast<int32_t>(U32(esa, 6)), interval = static_cast<int32_t>(U32(esa, 10));
    EXPECT_EQ(interval, 100);
    std::vector<int32_t> want;
    for (int32_t t = 0; t < length; t += interval) want.push_back(t);
    want.push_back(length);
    size_t at = 14;
    for (uint32_t b = 0; b < bones; ++b) {
      for (size_t kind = 0; kind < 2; ++kind) {
        ASSERT_LE(at + 4, esa.size());
        uint32_t count = U32(esa, at);
        at += 4;
        ASSERT_EQ(count, want.size()) << "bone " << b;
        for (size_t k = 0; k < count; ++k)
          EXPECT_EQ(static_cast<int32_t>(U32(esa, at + k * (kind == 0 ? 16 : 20))), want[k]);
        at += count * (kind == 0 ? 16 : 20);
      }
    }
    EXPECT_EQ(at, esa.size()) << "nothing may follow the last key block";
  }
  std::vector<int> lengths;
  for (const Rig* r : {&Built().orcs[0], &Built().flag, &Built().troll, &Built().drums, &Built().beast})
    lengths.push_back(r->clip.length);
  EXPECT_EQ(lengths, (std::vector<int>{1000, 1000, 1000, 833, 1333}));
}

TEST(Army, SkinnedPositionsHaveOneToEightInfluencesSummingToOne) {
  for (const Rig* rig : Built().Troops()) {
    if (!rig->Skinned()) continue;
    SCOPED_TRACE(rig->name);
    for (size_t o = 0; o < rig->skin.size(); ++o) {
      ASSERT_EQ(rig->skin[o].size(), rig->model.objects[o].vertices.size());
      for (const SkinList& s : rig->skin[o]) {
        ASSERT_GE(s.size(), 1u);
        ASSERT_LE(s.size(), 8u);
        float sum = 0;
        for (const Influence& in : s) {
          EXPECT_GE(in.bone, 0);
          EXPECT_LT(in.bone, static_cast<int>(rig->bones.size()));
          sum += in.weight;
        }
        EXPECT_NEAR(sum, 1.0f, 1e-5f);
      }
    }
  }
}

// The bump path reads a normal map (gloss in alpha) from stage 1 for every material it draws:
// each army material names one the army ships, with normals facing out of the surface.
TEST(Army, EveryMaterialHasANormalMap) {
  const ArmyContent& a = Built();
  std::map<std::string, const Image*> textures;
  for (const ArmyTexture& t : a.textures) textures[t.fileName] = &t.picture;
  std::vector<const Rig*> rigs = a.Troops();
  rigs.push_back(&a.wheel);
  for (const Gear& g : a.shields) rigs.push_back(&g.rig);
  for (const Gear& g : a.weapons) rigs.push_back(&g.rig);
  int materials = 0;
  for (const Rig* r : rigs) {
    for (const Material& m : r->model.materials) {
      if (m.colourMap.empty()) continue;
      ++materials;
      ASSERT_TRUE(textures.count(m.secondMap)) << r->name << ": " << m.colourMap << " has no normal map";
      const Image& map = *textures[m.secondMap];
      ASSERT_GT(map.Width(), 0);
      const Rgba centre = map.At(map.Width() / 2, map.Height() / 2);
      EXPECT_GE(centre.b, 0.5f) << m.secondMap;
      EXPECT_GT(centre.a, 0.0f) << m.secondMap << " has no gloss";
    }
  }
  EXPECT_GT(materials, 30);
}

TEST(Army, ModelsHaveTheirSceneHeights) {
  const ArmyContent& a = Built();
  struct Case {
    const Model* model;
    float height;
  };
  std::vector<Case> cases = {{&a.flag.model, 153.3f}, {&a.tower.model, 178.5f},  {&a.troll.model, 49.2f},
                             {&a.beast.model, 69.1f}, {&a.wagon.model, 158.93f}, {&a.ballista.model, 158.93f},
                             {&a.drums.model, 45.1f}, {&a.wheel.model, 21.05f}};
  for (const Rig& o : a.orcs) cases.push_back({&o.model, 45.3f});
  for (int s = 0; s < skv::content::army::kShields; ++s)
    cases.push_back({&a.shields[static_cast<size_t>(s)].rig.model, skv::content::army::kShieldHeights[s]});
  for (int w = 0; w < skv::content::army::kWeapons; ++w)
    cases.push_back({&a.weapons[static_cast<size_t>(w)].rig.model, skv::content::army::kWeaponHeights[w]});
  for (const Case& c : cases) {
    Vec3 lo, hi;
    c.model->Bounds(lo, hi);
    EXPECT_NEAR(hi.y - lo.y, c.height, 0.01f) << c.model->name;
  }
}

// Every shield and weapon, placed by the saver's own rules from the written Orcs.dat onto the
// skeleton the saver loads from the written EMD and ESA, keeps its grip at the hand bone of every
// orc kind at several clip times and headings.
TEST(Army, EquipmentStaysInTheHandsThroughTheClip) {
  const ArmyContent& a = Built();
  ASSERT_EQ(OrcsBytes(a.fits).size(), 15872u);
  ArmyRoster roster = LoadRoster(a);
  std::vector<std::unique_ptr<EmdMesh>> shields, weapons;
  for (int s = 0; s < skv::content::army::kShields; ++s)
    shields.push_back(LoadForScene(a.shields[static_cast<size_t>(s)].rig, skv::content::army::kShieldHeights[s]));
  for (int w = 0; w < skv::content::army::kWeapons; ++w)
    weapons.push_back(LoadForScene(a.weapons[static_cast<size_t>(w)].rig, skv::content::army::kWeaponHeights[w]));
  for (int k = 0; k < 8; ++k) {
    const Rig& rig = a.orcs[static_cast<size_t>(k)];
    const OrcKindFits& fits = roster.kinds[k];
    EXPECT_EQ(rig.bones[fits.weaponBone].name, "hand_R");
    EXPECT_EQ(rig.bones[fits.shieldBone].name, "hand_L");
    auto body = LoadForScene(rig, 45.3f);
    for (float heading : {0.0f, 37.0f, 200.0f})
      for (float t : {0.0f, 170.0f, 420.0f, 650.0f, 880.0f, 1000.0f}) {
        body->SetAnimTime(t);
        body->EvaluatePose();
        Troop troop = StandingTroop({10, 34, -150}, 0, k);
        troop.heading = heading;
        troop.lateral = 12;
        PlaceTroop(*body, troop);
        Vec3 shieldHand = BoneInWorld(*body, static_cast<int>(fits.shieldBone));
        Vec3 weaponHand = BoneInWorld(*body, static_cast<int>(fits.weaponBone));
        for (int s = 0; s < skv::content::army::kShields; ++s) {
          PlaceShield(*shields[static_cast<size_t>(s)], *body, fits, s);
          Vec3 grip = PointInWorld(*shields[static_cast<size_t>(s)], a.shields[static_cast<size_t>(s)].grip);
          EXPECT_LT(Length(grip - shieldHand), 3.0f) << rig.name << " shield " << s << " t " << t;
        }
        for (int w = 0; w < skv::content::army::kWeapons; ++w) {
          PlaceWeapon(*weapons[static_cast<size_t>(w)], *body, fits, w);
          Vec3 grip = PointInWorld(*weapons[static_cast<size_t>(w)], a.weapons[static_cast<size_t>(w)].grip);
          EXPECT_LT(Length(grip - weaponHand), 3.0f) << rig.name << " weapon " << w << " t " << t;
        }
      }
  }
}

}  // namespace skv

namespace skv {

// Orcs march 30 apart across the road (the banner squad's pairs) and 20 apart along it (bands
// and squad rows); a body that is wider or deeper than that walks through its neighbour. Checked
// through the walk cycle as the saver places and skins it.
TEST(Army, EveryOrcFitsTheMarchSpacing) {
  const ArmyContent& a = Built();
  const float across = 30.0f, along = 20.0f;
  for (int k = 0; k < 8; ++k) {
    const Rig& rig = a.orcs[static_cast<size_t>(k)];
    auto body = LoadForScene(rig, 45.3f);
    float widest = 0, deepest = 0;
    for (float t : {0.0f, 170.0f, 420.0f, 650.0f, 880.0f}) {
      body->SetAnimTime(t);
      body->EvaluatePose();
      PlaceTroop(*body, StandingTroop({0, 34, -150}, 0, k));
      Vec3 lo, hi;
      InWorld(rig, *body).Bounds(lo, hi);
      widest = std::max(widest, hi.z - lo.z);
      deepest = std::max(deepest, hi.x - lo.x);
    }
    EXPECT_LT(widest, across - 1) << rig.name;
    EXPECT_LT(deepest, along - 1) << rig.name;
  }
}

}  // namespace skv
