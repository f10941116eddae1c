// The army's models, clips and fits: key blocks match the skeletons, skins are normalised, and
// equipment placed by the saver's rules stays in the hands at every tested clip time.
#include <gtest/gtest.h>

#include <cstring>

#include "tools/assetlib/asset_writers.h"
#include "tools/content/army/army.h"
#include "tools/content/army/export.h"

using namespace skv::content;
using namespace skv::content::army;

namespace {

// Built on first use and then shared by the tests, which is possible because they only read it.
// Pointers into it stay valid until the program ends.
const ArmyContent& Army() {
  static const ArmyContent army = BuildArmy();
  return army;
}

// Copies the bytes because offsets such as 6 are not aligned for a 32-bit read. There is no range
// test, so the caller must know that four bytes follow.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// The bone count of an EMD file: skips the header and the materials.
uint32_t EmdBoneCount(const std::vector<uint8_t>& b) {
  size_t at = 10;
  // The count starts at byte 6, after the magic and the version. Its upper half can hold bits that
  // are not part of the count, hence the mask.
  uint32_t materials = U32(b, 6) & 0xFFFF;
  for (uint32_t m = 0; m < materials; ++m) {
    // Ten floats (three colours and the power) and two wrap values make 48 bytes; the two
    // zero-terminated names follow and have to be searched for their ends.
    at += 10 * 4 + 8;
    for (int name = 0; name < 2; ++name) at = static_cast<size_t>(std::find(b.begin() + static_cast<long>(at), b.end(), 0) - b.begin()) + 1;
  }
  return U32(b, at);
}

}  // namespace

// Reads the written bytes directly instead of the rig, so the layout is tested along with the
// clip. The bone count comes from the mesh file, as the animation file has none.
TEST(Army, EveryClipHasOneKeyBlockPerBoneAtTheStatedTimes) {
  for (const Rig* rig : Army().Troops()) {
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
    // The end time is added separately and the loop stops short of it, so it never appears twice.
    // A length of 833 gives 0 to 800 and then 833, ten keys; a length of 1000 gives eleven.
    for (int32_t t = 0; t < length; t += interval) want.push_back(t);
    want.push_back(length);
    size_t at = 14;
    for (uint32_t b = 0; b < bones; ++b) {
      // Kind 0 is the position list with 16 bytes per key, kind 1 the rotation list with 20. In
      // both, the time is the first field.
      for (size_t kind = 0; kind < 2; ++kind) {
        ASSERT_LE(at + 4, esa.size());
        uint32_t count = U32(esa, at);
        at += 4;
        // Has to stop the test on a mismatch, because the loop below uses this count to index the
        // expected times.
        ASSERT_EQ(count, want.size()) << "bone " << b;
        for (size_t k = 0; k < count; ++k) EXPECT_EQ(static_cast<int32_t>(U32(esa, at + k * (kind == 0 ? 16 : 20))), want[k]);
        at += count * (kind == 0 ? 16 : 20);
      }
    }
    // With no bone count in the file, ending exactly here is what shows that there are as many
    // blocks as bones.
    EXPECT_EQ(at, esa.size()) << "nothing may follow the last key block";
  }
  std::vector<int> lengths;
  for (const Rig* r : {&Army().orcs[0], &Army().flag, &Army().troll, &Army().drums, &Army().beast}) lengths.push_back(r->clip.length);
  EXPECT_EQ(lengths, (std::vector<int>{1000, 1000, 1000, 833, 1333}));
}

TEST(Army, SkinnedPositionsHaveOneToEightInfluencesSummingToOne) {
  for (const Rig* rig : Army().Troops()) {
    if (!rig->Skinned()) continue;
    SCOPED_TRACE(rig->name);
    for (size_t o = 0; o < rig->skin.size(); ++o) {
      // The skin runs parallel to the vertices, one influence list for each, so equal sizes are
      // needed before the lists mean anything.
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
        // The tolerance leaves room for rounding when up to eight floats are added.
        EXPECT_NEAR(sum, 1.0f, 1e-5f);
      }
    }
  }
}

// Compares the extent along y, not the position, so a model may sit at any height above its
// origin.
TEST(Army, ModelsHaveTheirSceneHeights) {
  const ArmyContent& a = Army();
  struct Case {
    const Model* model;
    float height;
  };
  std::vector<Case> cases = {{&a.flag.model, 153.3f},   {&a.tower.model, 178.5f}, {&a.troll.model, 49.2f},
                             {&a.beast.model, 69.1f},   {&a.wagon.model, 158.93f}, {&a.ballista.model, 158.93f},
                             {&a.drums.model, 45.1f},   {&a.wheel.model, 21.05f}};
  for (const Rig& o : a.orcs) cases.push_back({&o.model, 45.3f});
  for (int s = 0; s < kShields; ++s) cases.push_back({&a.shields[static_cast<size_t>(s)].rig.model, kShieldHeights[s]});
  for (int w = 0; w < kWeapons; ++w) cases.push_back({&a.weapons[static_cast<size_t>(w)].rig.model, kWeaponHeights[w]});
  for (const Case& c : cases) {
    Vec3 lo, hi;
    c.model->Bounds(lo, hi);
    EXPECT_NEAR(hi.y - lo.y, c.height, 0.01f) << c.model->name;
  }
}

// Every shield and weapon, fitted through the written Orcs.dat, keeps its grip at the hand bone
// of every orc kind at several clip times and headings.
TEST(Army, EquipmentStaysInTheHandsThroughTheClip) {
  // The fits go out to bytes and are read back before use, so an error in the file layout shows up
  // here as well as one in the fits.
  const ArmyContent& a = Army();
  std::vector<uint8_t> bytes = OrcsBytes(a.fits);
  ASSERT_EQ(bytes.size(), 15872u);
  OrcsFileDesc file;
  ASSERT_TRUE(ReadOrcs(bytes.data(), bytes.size(), file));
  for (int k = 0; k < 8; ++k) {
    const Rig& body = a.orcs[static_cast<size_t>(k)];
    const OrcKindFitDesc& kind = file.kinds[static_cast<size_t>(k)];
    // The table stores bare bone numbers. Comparing names ties them to this kind's skeleton and
    // would show a change in its bone order.
    EXPECT_EQ(body.bones[kind.weaponBone].name, "hand_R");
    EXPECT_EQ(body.bones[kind.shieldBone].name, "hand_L");
    // Turns the plain record back into the type the placement functions take; the 16 matrix floats
    // are copied in the order in which they were stored.
    auto fit = [](const EquipmentFitDesc& d) {
      Fit f;
      std::memcpy(f.matrix.m, d.matrix.data(), sizeof f.matrix.m);
      f.offset = {d.offset[0], d.offset[1], d.offset[2]};
      return f;
    };
    // With keys 100 apart, times such as 170 and 420 fall between two keys, so poses between keys
    // are tested as well as the ends at 0 and 1000.
    for (float heading : {0.0f, 37.0f, 200.0f})
      for (float t : {0.0f, 170.0f, 420.0f, 650.0f, 880.0f, 1000.0f}) {
        std::vector<BoneXf> pose = SampleClip(body.clip, t);
        Mat4 world = BodyWorld(body, {10, 34, -150}, heading), rot = HeadingRotation(heading);
        const BoneXf& sb = pose[kind.shieldBone];
        const BoneXf& wb = pose[kind.weaponBone];
        // The sampled bone positions are in the body's space. They are moved into the world so
        // that they can be compared with the grips, which get there through the equipment's own
        // matrices.
        Vec3 shieldHand = TransformPoint(world, sb.position), weaponHand = TransformPoint(world, wb.position);
        for (int s = 0; s < kShields; ++s) {
          const Gear& g = a.shields[static_cast<size_t>(s)];
          Vec3 grip = TransformPoint(ShieldWorld(g.rig, world, rot, sb, fit(kind.shields[static_cast<size_t>(s)])), g.grip);
          // Measures a distance in world units, so drift in any direction counts; the grip may be
          // up to 3 units from the hand bone.
          EXPECT_LT(Length(grip - shieldHand), 3.0f) << body.name << " shield " << s << " t " << t;
        }
        for (int w = 0; w < kWeapons; ++w) {
          const Gear& g = a.weapons[static_cast<size_t>(w)];
          Vec3 grip = TransformPoint(WeaponWorld(g.rig, world, rot, wb, fit(kind.weapons[static_cast<size_t>(w)])), g.grip);
          EXPECT_LT(Length(grip - weaponHand), 3.0f) << body.name << " weapon " << w << " t " << t;
        }
      }
  }
}
