/*
 * Builds animation clips in memory, loads them into parsed meshes and checks the clock, the bone
 * matrices and the skinned vertices. The mesh must be parsed first, because its bone count decides
 * how many key blocks LoadEsa reads. After that SetAnimTime or AdvanceAnim moves the clock and
 * EvaluatePose turns the keys at that time into bone matrices. SkinObject then applies such
 * matrices to a buffer already filled by WriteBindVertices. The skinning tests set the matrices by
 * hand and so need no clip.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "model/logic/emd_model.h"
#include "model/logic/esa_clip.h"
#include "model/logic/tests/model_fixtures.h"

namespace skv {

namespace {

// Built by appending: GCC 12's -O3 -Wrestrict misfires on literal + std::string.
std::string BoneName(int b) {
  std::string name = "bone";
  name += std::to_string(b);
  return name;
}

// A mesh of `bones` bones (no geometry needed for pose evaluation).
EmdModel MeshWithBones(int bones) {
  EmdFileDesc desc;
  // Each bone's parent is the one before it, and bone 0 gets -1 as the root.
  for (int b = 0; b < bones; ++b) desc.bones.push_back({BoneName(b), b - 1});
  EmdModel mesh;
  const std::vector<std::uint8_t> bytes = EmdBytes(desc);
  // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
  // function that returns a mesh.
  EXPECT_EQ(ParseEmd(bytes.data(), bytes.size(), mesh), S_OK);
  return mesh;
}

// One bone whose position keys move along x by 1 per key time unit: key k at (t_k, 0, 0).
EsaFileDesc LinearClip(std::int32_t clip, std::vector<std::int32_t> times) {
  EsaFileDesc desc;
  desc.clipLength = clip;
  desc.keyInterval = 100;
  EsaBoneKeysDesc bone;
  for (std::int32_t t : times) {
    // With x equal to the key time and no rotation, a root bone's interpolated x equals the clock.
    // Tests can therefore compare matrix._41 with the time itself.
    bone.positionKeys.push_back({t, {float(t), 0, 0}});
    bone.rotationKeys.push_back({t, {0, 0, 0, 1}});
  }
  desc.bones.push_back(bone);
  return desc;
}

HRESULT Load(EmdModel& mesh, const EsaFileDesc& desc) {
  const std::vector<std::uint8_t> bytes = EsaBytes(desc);
  // LoadEsa is given a malloc block rather than the vector's own storage, and the caller does not
  // free it afterwards.
  return mesh.LoadEsa(nullptr, MallocCopy(bytes), bytes.size());
}

std::vector<std::int32_t> Steps(std::int32_t last, std::int32_t interval, std::int32_t end) {
  std::vector<std::int32_t> t;
  // Expects an interval above zero, or the loop would not end, and last of at least zero, so that
  // back() has an element.
  for (std::int32_t k = 0; k <= last; k += interval) t.push_back(k);
  // Adds a shorter final step only where needed: (800, 100, 833) gives nine regular keys plus 833,
  // while (1000, 100, 1000) gives eleven keys without repeating 1000.
  if (t.back() != end) t.push_back(end);
  return t;
}

TEST(Esa, LoadsKeysForEveryBone) {
  EmdModel mesh = MeshWithBones(2);
  EsaFileDesc desc = LinearClip(1000, Steps(1000, 100, 1000));
  desc.bones.push_back(desc.bones[0]);
  // The second bone is otherwise a copy of the first, so this one changed key shows that its block
  // reached the right bone.
  desc.bones[1].rotationKeys[3].rotation = {0.5f, 0.5f, 0.5f, 0.5f};
  ASSERT_EQ(Load(mesh, desc), S_OK);
  EXPECT_TRUE(mesh.animLoaded);
  EXPECT_EQ(mesh.clipLength, 1000);
  EXPECT_EQ(mesh.keyInterval, 100);
  EXPECT_EQ(mesh.animTime, 0.0f);
  EXPECT_FALSE(mesh.poseDirty);
  ASSERT_EQ(mesh.bones[1].positionKeys.size(), 11u);
  EXPECT_EQ(mesh.bones[1].rotationKeys[3].rotation.w, 0.5f);
  EXPECT_EQ(mesh.bones[0].positionKeys[10].time, 1000);
}

TEST(Esa, ClockAtClipLengthStaysAndWrapsBeyond) {
  EmdModel mesh = MeshWithBones(1);
  ASSERT_EQ(Load(mesh, LinearClip(1000, Steps(1000, 100, 1000))), S_OK);
  // Only times beyond the clip length wrap. Wrapping at equality would turn 1000 into 0 and the
  // final key would never be shown.
  mesh.SetAnimTime(1000.0f);
  EXPECT_EQ(mesh.animTime, 1000.0f);
  mesh.EvaluatePose();
  EXPECT_EQ(mesh.bones[0].matrix._41, 1000.0f);  // the last key exactly
  mesh.AdvanceAnim(0.5f);
  EXPECT_EQ(mesh.animTime, 0.5f);
}

TEST(Esa, DrummersClipInterpolatesTheShortLastInterval) {
  EmdModel mesh = MeshWithBones(1);
  ASSERT_EQ(Load(mesh, LinearClip(833, Steps(800, 100, 833))), S_OK);
  // The blend must divide by the real gap of 33. Using the nominal interval of 100 would give f =
  // 0.2 and x = 806.6 instead of 820.
  mesh.SetAnimTime(820.0f);
  mesh.EvaluatePose();
  // f = 20 / 33 between the keys at 800 and 833: x = 800 + 33 f = 820.
  EXPECT_NEAR(mesh.bones[0].matrix._41, 800.0f + 33.0f * (20.0f / 33.0f), 1e-3);
  // 820 + 30 = 850 passes the end of the clip, and 850 - 833 leaves 17.
  mesh.AdvanceAnim(30.0f);
  EXPECT_FLOAT_EQ(mesh.animTime, 17.0f);
  mesh.EvaluatePose();
  EXPECT_NEAR(mesh.bones[0].matrix._41, 17.0f, 1e-4);  // f = 0.17 between 0 and 100
}

TEST(Esa, AdvanceByZeroMarksThePoseDirty) {
  EmdModel mesh = MeshWithBones(1);
  ASSERT_EQ(Load(mesh, LinearClip(1000, Steps(1000, 100, 1000))), S_OK);
  // Written directly, without SetAnimTime, so that the dirty flag can come only from the zero
  // advance.
  mesh.animTime = 250.0f;
  mesh.AdvanceAnim(0.0f);
  EXPECT_TRUE(mesh.poseDirty);
  EXPECT_EQ(mesh.animTime, 250.0f);
}

TEST(Esa, UnloadedModelIgnoresTheClock) {
  EmdModel mesh = MeshWithBones(1);
  // The mesh has a bone but no clip, so there is no length to wrap against, and both calls must
  // leave the clock and the flag alone.
  mesh.SetAnimTime(300.0f);
  mesh.AdvanceAnim(50.0f);
  EXPECT_EQ(mesh.animTime, 0.0f);
  EXPECT_FALSE(mesh.poseDirty);
}

TEST(Esa, SlerpEndsGiveTheKeysExactly) {
  EmdModel mesh = MeshWithBones(1);
  // The keys stop at 100 although the clip lasts 1000, so at time 100 there is no following key to
  // blend with.
  EsaFileDesc desc = LinearClip(1000, {0, 100});
  const float h = std::sqrt(0.5f);
  desc.bones[0].rotationKeys[1].rotation = {0, h, 0, h};  // 90 degrees about y
  ASSERT_EQ(Load(mesh, desc), S_OK);
  mesh.SetAnimTime(0.0f);
  mesh.EvaluatePose();
  EXPECT_EQ(mesh.bones[0].matrix._11, 1.0f);
  EXPECT_EQ(mesh.bones[0].matrix._13, 0.0f);
  mesh.SetAnimTime(100.0f);  // i = 1 = the last key
  mesh.EvaluatePose();
  // For the quaternion (0, h, 0, h), _11 is 1 - 2h * h = 0 and _13 is -2h * h = -1. The tolerance
  // is needed because h is a rounded square root.
  EXPECT_NEAR(mesh.bones[0].matrix._11, 0.0f, 1e-6);
  EXPECT_NEAR(mesh.bones[0].matrix._13, -1.0f, 1e-6);
}

// Skinning: a position with influences (bone 2, 0.25, a) and (bone 3, 0.75, b).
TEST(Esa, WeightedSkinningSumsTheBoneTransforms) {
  EmdFileDesc desc;
  for (int b = 0; b < 4; ++b) desc.bones.push_back({BoneName(b), -1});
  std::vector<EmdPositionDesc> positions;
  for (int i = 0; i < 3; ++i) {
    // The bind position (9, 9, 9) differs from the skinned result in every component, so a vertex
    // left unskinned would be noticed.
    EmdPositionDesc pos = Position({9, 9, 9});
    pos.influences = {{2, 0.25f, {1, 0, 0}}, {3, 0.75f, {0, 2, 0}}};
    // Bone 3 would turn its normal into (0, 1, 0). Adding that by weight would lower z to 0.25, so
    // the expected z of 1 shows that the second influence is ignored.
    pos.normals[0].influences = {{2, 0.25f, {0, 0, 1}}, {3, 0.75f, {1, 0, 0}}};
    positions.push_back(pos);
  }
  desc.objects.push_back(TriangleObject(positions));
  EmdModel mesh;
  const std::vector<std::uint8_t> bytes = EmdBytes(desc);
  ASSERT_EQ(ParseEmd(bytes.data(), bytes.size(), mesh), S_OK);
  // Bone 2 translates by (10, 0, 0); bone 3 turns 90 degrees about z (x -> y, y -> -x), moves (0, 0, 4).
  for (EmdBone& b : mesh.bones) D3DXMatrixIdentity(&b.matrix);
  // Translation sits in the fourth row because vectors are multiplied from the left: (1, 0, 0)
  // becomes (11, 0, 0).
  mesh.bones[2].matrix._41 = 10.0f;
  D3DXMATRIX& r = mesh.bones[3].matrix;
  r._11 = 0;
  r._12 = 1;
  r._21 = -1;
  r._22 = 0;
  r._43 = 4.0f;

  std::vector<MeshVertex> v(static_cast<std::size_t>(mesh.objects[0].vertexCount));
  // Must come before SkinObject, which overwrites only part of what the bind pose put in the
  // buffer.
  WriteBindVertices(mesh.objects[0], v.data());
  SkinObject(mesh.objects[0], mesh.bones.data(), v.data());
  // 0.25 * (11, 0, 0) + 0.75 * (-2, 0, 4) = (1.25, 0, 3)
  EXPECT_FLOAT_EQ(v[0].position.x, 1.25f);
  EXPECT_FLOAT_EQ(v[0].position.y, 0.0f);
  EXPECT_FLOAT_EQ(v[0].position.z, 3.0f);
  // The normal follows its first influence only, unweighted: (0, 0, 1) by bone 2.
  EXPECT_EQ(v[0].normal.x, 0.0f);
  EXPECT_EQ(v[0].normal.z, 1.0f);
  // Tangent (-1, 0, 0) x n = (0, n.z, -n.y).
  EXPECT_EQ(v[0].tangent.y, 1.0f);
  EXPECT_EQ(v[0].tangent.z, 0.0f);
}

TEST(Esa, ZeroSkinnedPositionKeepsTheBufferValue) {
  EmdFileDesc desc;
  desc.bones = {{"b", -1}};
  std::vector<EmdPositionDesc> positions;
  for (int i = 0; i < 3; ++i) {
    EmdPositionDesc pos = Position({float(i + 1), 2, 3});
    if (i == 0) {
      pos.influences = {{0, 1.0f, {0, 0, 0}}};  // lands on the origin
      pos.normals[0].influences = {{0, 1.0f, {0, 0, 0}}};
    }
    positions.push_back(pos);
  }
  desc.objects.push_back(TriangleObject(positions));
  EmdModel mesh;
  const std::vector<std::uint8_t> bytes = EmdBytes(desc);
  ASSERT_EQ(ParseEmd(bytes.data(), bytes.size(), mesh), S_OK);
  // With an identity matrix and a zero offset, the weighted sum is exactly (0, 0, 0), the value
  // that SkinObject treats as nothing to write.
  D3DXMatrixIdentity(&mesh.bones[0].matrix);
  std::vector<MeshVertex> v(3);
  WriteBindVertices(mesh.objects[0], v.data());
  SkinObject(mesh.objects[0], mesh.bones.data(), v.data());
  EXPECT_EQ(v[0].position.x, 1.0f);  // kept: the weighted sum was (0, 0, 0)
  EXPECT_EQ(v[0].normal.y, 1.0f);    // kept: the skinned normal was (0, 0, 0)
  EXPECT_EQ(v[1].position.x, 2.0f);  // no influences: bind value
  // The pose's box holds what the buffer holds, the kept values too.
  const EmdObject& object = mesh.objects[0];
  EXPECT_TRUE(object.posed);
  // Including the discarded origin would pull the minimum down to (0, 0, 0). The kept x of 1 sets
  // it instead.
  EXPECT_EQ(object.poseMin, D3DXVECTOR3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(object.poseMax, D3DXVECTOR3(3.0f, 2.0f, 3.0f));
}

// The mesh's loader reads as many blocks as the mesh has bones and ignores what follows; a dump
// reads blocks to the end of the file, so trailing bytes are a broken block there.
TEST(Esa, ReaderTakesTheBonesAskedForOrEveryBlockToTheEnd) {
  EsaFileDesc desc = LinearClip(1000, Steps(1000, 100, 1000));
  desc.bones.push_back(desc.bones[0]);
  std::vector<std::uint8_t> bytes = EsaBytes(desc);
  EsaClip clip;
  ASSERT_TRUE(ParseEsa(bytes.data(), bytes.size(), kEsaEveryBlock, clip));
  EXPECT_EQ(clip.bones.size(), 2u);
  EXPECT_EQ(clip.clipLength, 1000);
  EXPECT_EQ(clip.keyInterval, 100);
  // The same clip object is reused, so a size of 1 also shows that a successful parse replaces the
  // earlier bones rather than adding to them.
  ASSERT_TRUE(ParseEsa(bytes.data(), bytes.size(), 1, clip));
  EXPECT_EQ(clip.bones.size(), 1u);
  EXPECT_EQ(clip.bones[0].positionKeys.back().position.x, 1000.0f);

  const std::size_t end = bytes.size();
  // Three bytes are too few even for a four-byte key count, so no further block can start here.
  bytes.insert(bytes.end(), {1, 0, 0});
  ASSERT_TRUE(ParseEsa(bytes.data(), bytes.size(), 2, clip));
  EXPECT_EQ(clip.bones.size(), 2u);
  EsaParseError error;
  EXPECT_FALSE(ParseEsa(bytes.data(), bytes.size(), kEsaEveryBlock, clip, &error));
  // Blocks are numbered from zero, so the broken third block is bone 2, and the reported offset is
  // where the sound data ended.
  EXPECT_EQ(error.bone, 2);
  EXPECT_EQ(error.offset, end);
  EXPECT_EQ(clip.bones.size(), 2u) << "a refused file leaves the clip as it was";
  EXPECT_FALSE(ParseEsa(bytes.data(), bytes.size(), 3, clip));
}

struct BadClip {
  const char* name;
  void (*patch)(EsaFileDesc&, std::vector<std::uint8_t>&);
};

class EsaRejects : public ::testing::TestWithParam<BadClip> {};

TEST_P(EsaRejects, MalformedClipFails) {
  EmdModel mesh = MeshWithBones(2);
  EsaFileDesc desc = LinearClip(1000, Steps(1000, 100, 1000));
  desc.bones.push_back(desc.bones[0]);
  // The file is written sound and damaged afterwards, because EsaBytes expects the writer to
  // accept the description.
  std::vector<std::uint8_t> bytes = EsaBytes(desc);
  GetParam().patch(desc, bytes);
  EXPECT_EQ(mesh.LoadEsa(nullptr, MallocCopy(bytes), bytes.size()), E_FAIL);
  EXPECT_FALSE(mesh.animLoaded);
  // Holds even when only the second bone's block is broken, so keys must not reach the mesh until
  // every block has been read.
  EXPECT_TRUE(mesh.bones[0].positionKeys.empty());
}

// Writes four bytes in the machine's own order with no range check, so at + 4 must lie within the
// buffer. Copying also allows offsets such as 6 that are not aligned.
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// The offsets follow the file layout: magic at 0, version at 4, clip length at 6, key interval at
// 10 and the first bone's position key count at 14. The oversized count must be refused against
// the bytes that remain.
INSTANTIATE_TEST_SUITE_P(
    Cases, EsaRejects,
    ::testing::Values(BadClip{"magic", [](EsaFileDesc&, std::vector<std::uint8_t>& b) { b[1] = 'x'; }},
                      BadClip{"version", [](EsaFileDesc&, std::vector<std::uint8_t>& b) { b[4] = 1; }},
                      BadClip{"zero_clip", [](EsaFileDesc&, std::vector<std::uint8_t>& b) { Put32(b, 6, 0); }},
                      BadClip{"zero_interval", [](EsaFileDesc&, std::vector<std::uint8_t>& b) { Put32(b, 10, 0); }},
                      BadClip{"no_position_keys",
                              [](EsaFileDesc&, std::vector<std::uint8_t>& b) {
                                Put32(b, 14, 0);  // the keys that follow are then read as the next counts
                              }},
                      BadClip{"key_count_past_block",
                              [](EsaFileDesc&, std::vector<std::uint8_t>& b) { Put32(b, 14, 0x0FFFFFFF); }},
                      BadClip{"one_bone_short", [](EsaFileDesc&, std::vector<std::uint8_t>& b) {
                                // Cuts the last byte of the second bone's block, leaving the first
                                // bone's block whole.
                                b.resize(b.size() - 1);
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace skv
