/*
 * Builds small EMD models in memory, turns them into file bytes, parses those with ParseEmd and
 * checks the resulting EmdModel. Sound models go through EmdBytes, which expects the checked
 * writer to accept them. Index and count faults are serialised unchecked, because the writer
 * refuses them, while header, truncation and object-count tests work on the finished bytes.
 * Geometry tests go one step further and have WriteBindVertices expand a parsed object into
 * vertices, so they depend on the vertex numbering that the parse chose. Each test builds its own
 * description and model, so no state passes between them.
 */
#include <gtest/gtest.h>

#include <limits>

#include "model/logic/emd_model.h"
#include "model/logic/tests/model_fixtures.h"

namespace skv {

namespace {

HRESULT Parse(const std::vector<std::uint8_t>& bytes, EmdModel& mesh) {
  return ParseEmd(bytes.data(), bytes.size(), mesh);
}

// WriteBindVertices is given no size, so the buffer must already hold vertexCount elements.
// Callers index the result directly and must pass an object with enough vertices.
std::vector<MeshVertex> BindVertices(const EmdObject& obj) {
  std::vector<MeshVertex> v(static_cast<std::size_t>(obj.vertexCount));
  WriteBindVertices(obj, v.data());
  return v;
}

TEST(Emd, RoundTripKeepsMaterialsBonesAndGeometry) {
  EmdFileDesc desc = BoxModel();
  desc.materials[0].ambient = {0.1f, 0.2f, 0.3f};
  desc.materials[0].diffuse = {0.4f, 0.5f, 0.6f};
  // Only wrapU is changed. With wrapV left at its default, the later checks for 0 and 1 would
  // catch the two flags being swapped.
  desc.materials[0].wrapU = 0;
  desc.bones = {{"root", -1}, {"arm", 0}};
  EmdModel mesh;
  ASSERT_EQ(Parse(EmdBytes(desc), mesh), S_OK);

  ASSERT_EQ(mesh.materialCount, 1);
  const EmdMaterial& m = mesh.materials[0];
  EXPECT_STREQ(m.colourMapFile, "rock.jpg");
  EXPECT_STREQ(m.secondMapFile, "rock_light.jpg");
  EXPECT_FLOAT_EQ(m.material.Ambient.g, 0.2f);
  EXPECT_FLOAT_EQ(m.material.Diffuse.b, 0.6f);
  // The description sets three colour components, so this alpha of 1 is supplied by the parser.
  EXPECT_FLOAT_EQ(m.material.Diffuse.a, 1.0f);
  EXPECT_FLOAT_EQ(m.material.Power, 50.0f);  // whatever the file holds
  EXPECT_EQ(m.wrapU, 0);
  EXPECT_EQ(m.wrapV, 1);

  ASSERT_EQ(mesh.boneCount, 2);
  EXPECT_STREQ(mesh.bones[1].name, "arm");
  EXPECT_EQ(mesh.bones[1].parent, 0);
  ASSERT_EQ(mesh.objectCount, 1);
  const EmdObject& obj = mesh.objects[0];
  EXPECT_STREQ(obj.name, "box");
  EXPECT_EQ(obj.positions.size(), 8u);
  EXPECT_EQ(obj.vertexCount, 8);  // every corner of a position shares normal and coordinates
  ASSERT_EQ(obj.faceGroups.size(), 1u);
  EXPECT_EQ(obj.faceGroups[0].faceCount, 12);
  // The first box face is {0, 1, 3}. As each position has a single corner, vertex numbers equal
  // position numbers and the third index stays 3.
  EXPECT_EQ(obj.faceGroups[0].indices[2], 3);
  // Parsing creates no graphics buffers: -1 marks both the vertex buffer and the group's index
  // buffer as not yet made.
  EXPECT_EQ(obj.vertexBuffer, -1);
  EXPECT_EQ(obj.faceGroups[0].indexBuffer, -1);
  EXPECT_FALSE(mesh.animLoaded);
}

TEST(Emd, MaterialCountUsesLowSixteenBits) {
  EmdFileDesc desc = BoxModel();
  desc.materials.push_back(Material("b.jpg"));
  // Fills the upper half of the 32-bit count, giving 0xBEEF0002 for two materials. A reader using
  // all 32 bits would look for far more materials than the file holds.
  desc.materialCountHighBits = 0xBEEF;
  EmdModel mesh;
  ASSERT_EQ(Parse(EmdBytes(desc), mesh), S_OK);
  EXPECT_EQ(mesh.materialCount, 2);
}

TEST(Emd, ObjectCountAboveTheTableReadsTheFirst9950) {
  EmdFileDesc desc;
  // The file must really contain as many objects as the table can take, since the parser reads
  // that many before it stops. Only the declared count is changed afterwards.
  desc.objects.resize(kMaxEmdObjects);
  std::vector<std::uint8_t> bytes = EmdBytes(desc);
  // Header 10, material count... objects count sits after "0 materials, 0 bones".
  const std::size_t countAt = 4 + 2 + 4 + 4;
  const std::uint32_t declared = 20000;
  // Offset 14 is not a multiple of four, so the count is copied bytewise rather than stored
  // through an integer pointer.
  std::memcpy(bytes.data() + countAt, &declared, 4);
  bytes.insert(bytes.end(), {0xDE, 0xAD, 0xBE, 0xEF});  // the rest of the file is ignored
  EmdModel mesh;
  ASSERT_EQ(Parse(bytes, mesh), S_OK);
  // The declared 20000 is cut down to the table size instead of failing the file.
  EXPECT_EQ(mesh.objectCount, kMaxEmdObjects);
  EXPECT_EQ(mesh.objects.size(), static_cast<std::size_t>(kMaxEmdObjects));
}

// Welding: corners of one position merge only when normal and both coordinate indices agree.
struct WeldCase {
  const char* name;
  // Entries follow the corners of the second face, {0, 2, 3}: entry 0 belongs to position 0, entry
  // 1 to position 2 and entry 2 to position 3. The coordinate indices below are laid out the same
  // way.
  Index3 secondFaceNormals;
  Index3 secondFaceCoords;
  int expectedVertices;
};

class EmdWelding : public ::testing::TestWithParam<WeldCase> {};

TEST_P(EmdWelding, CountsDistinctCorners) {
  const WeldCase& c = GetParam();
  EmdFileDesc desc;
  desc.materials.push_back(Material("a.jpg"));
  EmdObjectDesc obj;
  obj.name = "tri";
  // Every position gets two normals and two coordinate pairs, so both 0 and 1 are valid indices
  // wherever a case uses them.
  for (int i = 0; i < 4; ++i) {
    EmdPositionDesc pos = Position({float(i), 0, 0});
    pos.normals.push_back(EmdNormalDesc{{1, 0, 0}, {}});  // a second normal per position
    pos.coordSets[0].push_back({0.9f, 0.9f});             // a second (u, v) per position
    obj.positions.push_back(pos);
  }
  EmdFaceGroupDesc g;
  g.material = 0;
  g.positions = {{0, 1, 2}, {0, 2, 3}};
  g.normals = {{0, 0, 0}, c.secondFaceNormals};
  // Coordinate indices are nested by set, then face, then corner. There is one set here, and the
  // first face uses entry 0 throughout.
  g.coords = {{{0, 0, 0}, c.secondFaceCoords}};
  obj.faceGroups.push_back(g);
  desc.objects.push_back(obj);
  EmdModel mesh;
  ASSERT_EQ(Parse(EmdBytes(desc), mesh), S_OK);
  EXPECT_EQ(mesh.objects[0].vertexCount, c.expectedVertices);
}

// The first face creates corners for positions 0, 1 and 2, and the second adds position 3, so four
// is the minimum. In the last case positions 0 and 2 each gain a second normal, giving six. The
// new coordinate index falls on position 3, which only the second face uses, so it replaces that
// corner rather than adding one.
INSTANTIATE_TEST_SUITE_P(Cases, EmdWelding,
                         ::testing::Values(WeldCase{"shared", {0, 0, 0}, {0, 0, 0}, 4},
                                           WeldCase{"second normal on position 0", {1, 0, 0}, {0, 0, 0}, 5},
                                           WeldCase{"second coordinates on position 2", {0, 0, 0}, {0, 1, 0}, 5},
                                           WeldCase{"both split", {1, 1, 0}, {0, 0, 1}, 6}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so "both
                           // split" becomes "both_split". The cast matters because isalnum is
                           // undefined for negative char values.
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST(Emd, VerticesAreNumberedPositionByPosition) {
  EmdFileDesc desc;
  EmdObjectDesc obj;
  for (int i = 0; i < 4; ++i) {
    EmdPositionDesc pos = Position({float(i), 0, 0});
    pos.normals.push_back(EmdNormalDesc{{1, 0, 0}, {}});
    obj.positions.push_back(pos);
  }
  EmdFaceGroupDesc g;
  // Position 1 is never used; position 3 gets two corners, position 0 two.
  g.positions = {{3, 2, 0}, {3, 0, 2}};
  g.normals = {{0, 0, 0}, {1, 1, 0}};
  g.coords = {{{0, 0, 0}, {0, 0, 0}}};
  obj.faceGroups.push_back(g);
  desc.objects.push_back(obj);
  EmdModel mesh;
  ASSERT_EQ(Parse(EmdBytes(desc), mesh), S_OK);
  const EmdObject& o = mesh.objects[0];
  EXPECT_EQ(o.vertexCount, 5);  // 0: two, 1: none, 2: one, 3: two
  // Position 0 takes vertices 0 and 1, position 2 takes 2, and position 3 takes 3 and 4. The first
  // face (3, 2, 0) therefore becomes 3, 2, 0, and the second (3, 0, 2), with second normals on its
  // first two corners, becomes 4, 1, 2. Numbering by order of first use would give 0, 1, 2, 3, 4,
  // 1 instead.
  const std::vector<std::uint16_t> expected = {3, 2, 0, 4, 1, 2};
  EXPECT_EQ(o.faceGroups[0].indices, expected);
  const std::vector<MeshVertex> v = BindVertices(o);
  EXPECT_EQ(v[3].position.x, 3.0f);
  EXPECT_EQ(v[4].normal.x, 1.0f);
}

struct CoordCase {
  const char* name;
  int sets;
  // Expected values come from the Position helper, which gives set s the u value 0.25 * (s + 1):
  // 0.25 for the first set and 0.5 for the second.
  float u0, u1;
};

class EmdCoordinateSets : public ::testing::TestWithParam<CoordCase> {};

TEST_P(EmdCoordinateSets, MissingSetsGiveZero) {
  const CoordCase& c = GetParam();
  EmdFileDesc desc;
  std::vector<EmdPositionDesc> positions;
  // Positions and face group must be built with the same number of sets, because a group lacking
  // sets that its positions use is refused.
  for (int i = 0; i < 3; ++i) positions.push_back(Position({float(i), 0, 0}, {0, 1, 0}, c.sets));
  desc.objects.push_back(TriangleObject(positions, c.sets));
  EmdModel mesh;
  ASSERT_EQ(Parse(EmdBytes(desc), mesh), S_OK);
  const MeshVertex v = BindVertices(mesh.objects[0])[0];
  EXPECT_EQ(v.u0, c.u0);
  EXPECT_EQ(v.u1, c.u1);
  // Every set has v = 0.5, so v1 depends only on whether a second set exists and needs no field in
  // the case.
  EXPECT_EQ(v.v1, c.sets >= 2 ? 0.5f : 0.0f);
  EXPECT_EQ(v.diffuse, 0xFFFFFFFFu);
}

INSTANTIATE_TEST_SUITE_P(Cases, EmdCoordinateSets,
                         ::testing::Values(CoordCase{"none", 0, 0.0f, 0.0f}, CoordCase{"one", 1, 0.25f, 0.0f},
                                           CoordCase{"two", 2, 0.25f, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TangentCase {
  Float3 normal;
  Float3 tangent;
};

class EmdTangent : public ::testing::TestWithParam<TangentCase> {};

// For a normal (x, y, z) the product (0, 1, 1) x n is (z - y, x, -x), and it is not normalised:
// (1, 0, 0) gives (0, 1, -1), of length greater than one. Exact comparison works because the
// inputs are whole numbers and -0 equals 0.
TEST_P(EmdTangent, IsZeroOneOneCrossNormal) {
  const TangentCase& c = GetParam();
  EmdFileDesc desc;
  std::vector<EmdPositionDesc> positions;
  for (int i = 0; i < 3; ++i) positions.push_back(Position({float(i), 0, 0}, c.normal));
  desc.objects.push_back(TriangleObject(positions));
  EmdModel mesh;
  ASSERT_EQ(Parse(EmdBytes(desc), mesh), S_OK);
  const MeshVertex v = BindVertices(mesh.objects[0])[0];
  EXPECT_EQ(v.tangent.x, c.tangent[0]);
  EXPECT_EQ(v.tangent.y, c.tangent[1]);
  EXPECT_EQ(v.tangent.z, c.tangent[2]);
}

INSTANTIATE_TEST_SUITE_P(Cases, EmdTangent,
                         ::testing::Values(TangentCase{{0, 1, 0}, {-1, 0, 0}}, TangentCase{{1, 0, 0}, {0, 1, -1}}));

struct AlphaCase {
  const char* texture;
  bool alpha;
};

class EmdAlphaPass : public ::testing::TestWithParam<AlphaCase> {};

TEST_P(EmdAlphaPass, FollowsTheFirstTextureName) {
  EmdFileDesc desc = BoxModel();
  // The second map keeps its .jpg name, so a true result can come only from the first map.
  desc.materials[0].colourMap = GetParam().texture;
  EmdModel mesh;
  ASSERT_EQ(Parse(EmdBytes(desc), mesh), S_OK);
  EXPECT_EQ(mesh.objects[0].faceGroups[0].alphaTextured, GetParam().alpha);
}

// The extension decides, whatever its letter case: .tga and .dds count as alpha. An empty name has
// no extension and must give false.
INSTANTIATE_TEST_SUITE_P(Cases, EmdAlphaPass,
                         ::testing::Values(AlphaCase{"banner.tga", true}, AlphaCase{"BANNER.TGA", true},
                                           AlphaCase{"fire.dds", true}, AlphaCase{"rock.jpg", false},
                                           AlphaCase{"wall.bmp", false}, AlphaCase{"", false}));

TEST(Emd, GroupWithoutMaterialIsNotAlpha) {
  EmdFileDesc desc = BoxModel();
  desc.materials[0].colourMap = "banner.tga";
  // Material -1 means none and is a valid value, so the parse succeeds. The .tga material stays in
  // the table, but this group no longer refers to it.
  desc.objects[0].faceGroups[0].material = -1;
  EmdModel mesh;
  ASSERT_EQ(Parse(EmdBytes(desc), mesh), S_OK);
  EXPECT_FALSE(mesh.objects[0].faceGroups[0].alphaTextured);
}

TEST(Emd, BoundsCoverEveryObject) {
  EmdFileDesc desc = BoxModel({-1, 0, -2}, {1, 3, 2});
  // Putting an object without positions first moves the box to index 1 and the second box to index
  // 2. It must add nothing to the bounds and still parse, with zero vertices.
  desc.objects.insert(desc.objects.begin(), EmdObjectDesc{"empty", {}, {}});
  desc.objects.push_back(BoxObject("second", {0, -5, 0}, {4, 1, 1}));
  EmdModel mesh;
  ASSERT_EQ(Parse(EmdBytes(desc), mesh), S_OK);
  // The extremes come from different objects: minimum x and maximum y from the first box, minimum
  // y and maximum x from the second. Taking the bounds of one object alone would fail.
  EXPECT_EQ(mesh.boundsMin.x, -1.0f);
  EXPECT_EQ(mesh.boundsMin.y, -5.0f);
  EXPECT_EQ(mesh.boundsMax.x, 4.0f);
  EXPECT_EQ(mesh.boundsMax.y, 3.0f);
  EXPECT_EQ(mesh.objects[2].boxMin.y, -5.0f);
  EXPECT_EQ(mesh.objects[2].boxMax.z, 1.0f);
  EXPECT_EQ(mesh.objects[0].vertexCount, 0);
}

TEST(Emd, StaticModelHasNoBones) {
  EmdModel mesh;
  ASSERT_EQ(Parse(EmdBytes(BoxModel()), mesh), S_OK);
  EXPECT_EQ(mesh.boneCount, 0);
  EXPECT_TRUE(mesh.bones.empty());
}

TEST(Emd, EveryTruncationFailsAndLeavesTheRecord) {
  const std::vector<std::uint8_t> bytes = EmdBytes(BoxModel());
  // Runs over every length from zero to one byte short of the whole file, since the full length
  // would succeed. A fresh model each time shows that a late failure publishes no partly read
  // objects.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    EmdModel mesh;
    ASSERT_EQ(ParseEmd(bytes.data(), n, mesh), E_FAIL) << "prefix of " << n << " bytes";
    EXPECT_EQ(mesh.objectCount, 0);
  }
}

// Malformed files: a sound box model with one count or index broken, serialised unchecked.
struct CorruptCase {
  const char* name;
  // A plain function pointer, so the lambdas in the case list cannot capture anything.
  void (*patch)(EmdFileDesc&);
};

class EmdRejects : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(EmdRejects, MalformedFileFailsCleanly) {
  EmdFileDesc desc = BoxModel();
  // With exactly one bone, 0 is the only valid bone index and the influence cases can step just
  // outside it.
  desc.bones = {{"root", -1}};
  std::vector<std::uint8_t> sound;
  SerializeEmd(desc, sound);
  EmdModel check;
  // The unpatched model must parse first, so that the failure below can be put down to the patch
  // alone.
  ASSERT_EQ(Parse(sound, check), S_OK);

  GetParam().patch(desc);
  std::vector<std::uint8_t> bytes;
  SerializeEmd(desc, bytes);
  EmdModel mesh;
  EXPECT_EQ(Parse(bytes, mesh), E_FAIL);
  EXPECT_EQ(mesh.objectCount, 0);
  std::string error;
  std::vector<std::uint8_t> written;
  EXPECT_FALSE(WriteEmd(desc, written, &error));  // the writer refuses it as well
  EXPECT_TRUE(written.empty());
}

EmdObjectDesc& Box(EmdFileDesc& d) { return d.objects[0]; }
EmdFaceGroupDesc& Group(EmdFileDesc& d) { return d.objects[0].faceGroups[0]; }

// Most bad indices sit right at the limit. The box has positions 0 to 7, so 8 is the first bad
// one; each position has one normal and one coordinate pair, and the file has one material, so 1
// is already past the end there. Material -2 lies just below the permitted -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmdRejects,
    ::testing::Values(CorruptCase{"position_index_past_end", [](EmdFileDesc& d) { Group(d).positions[3][1] = 8; }},
                      CorruptCase{"negative_position_index", [](EmdFileDesc& d) { Group(d).positions[0][0] = -1; }},
                      CorruptCase{"normal_index_past_list", [](EmdFileDesc& d) { Group(d).normals[5][2] = 1; }},
                      CorruptCase{"coordinate_index_past_set", [](EmdFileDesc& d) { Group(d).coords[0][7][0] = 1; }},
                      CorruptCase{"group_without_the_sets_its_positions_use",
                                  [](EmdFileDesc& d) { Group(d).coords.clear(); }},
                      CorruptCase{"material_index_past_table", [](EmdFileDesc& d) { Group(d).material = 1; }},
                      CorruptCase{"material_index_below_none", [](EmdFileDesc& d) { Group(d).material = -2; }},
                      CorruptCase{"influence_bone_past_skeleton",
                                  [](EmdFileDesc& d) {
                                    Box(d).positions[2].influences.push_back({1, 1.0f, {}});
                                  }},
                      CorruptCase{"normal_influence_bone_negative",
                                  [](EmdFileDesc& d) {
                                    // Bone 0 is valid, which leaves the normal's bone -3 as the
                                    // only fault.
                                    Box(d).positions[2].influences.push_back({0, 1.0f, {}});
                                    Box(d).positions[2].normals[0].influences.push_back({-3, 1.0f, {}});
                                  }},
                      CorruptCase{"too_many_vertices",
                                  [](EmdFileDesc& d) {
                                    // 255 positions with 256 distinct corners and one with 257: 65537 vertices.
                                    EmdObjectDesc obj;
                                    obj.name = "big";
                                    EmdPositionDesc pos = Position({0, 0, 0});
                                    pos.normals.resize(257, EmdNormalDesc{{0, 1, 0}, {}});
                                    obj.positions.assign(257, pos);
                                    EmdFaceGroupDesc g;
                                    // p runs 0, 3, ... 252, so 85 triples cover positions 0 to
                                    // 254. Giving each triple all of 256 normals makes 255 * 256 =
                                    // 65280 distinct corners.
                                    for (int p = 0; p + 2 < 257; p += 3)
                                      for (int n = 0; n < 256; ++n) {
                                        g.positions.push_back({p, p + 1, p + 2});
                                        g.normals.push_back({n, n, n});
                                      }
                                    // Position 256 adds 257 corners, while the other two corners
                                    // of these faces already exist. The total of 65537 is one more
                                    // than 16-bit indices can number.
                                    for (int n = 0; n < 257; ++n) {
                                      g.positions.push_back({256, 0, 1});
                                      g.normals.push_back({n, 0, 0});
                                    }
                                    // Needs one index triple per face, so it is sized only after
                                    // both loops have added their faces.
                                    g.coords = {std::vector<Index3>(g.positions.size(), Index3{0, 0, 0})};
                                    obj.faceGroups = {g};
                                    d.objects.push_back(obj);
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// Every format reads its floats through the same reader: one that is not finite refuses the
// file as a short read would.
TEST(Emd, NonFinitePositionFailsTheFile) {
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()}) {
    EmdFileDesc desc = BoxModel();
    // EmdBytes expects the writer to succeed even with this value, so the refusal checked here is
    // the parser's own.
    desc.objects[0].positions[1].position[1] = bad;
    EmdModel mesh;
    EXPECT_EQ(Parse(EmdBytes(desc), mesh), E_FAIL) << bad;
    EXPECT_EQ(mesh.objectCount, 0);
  }
}

TEST(Emd, RejectsBadHeader) {
  std::vector<std::uint8_t> bytes = EmdBytes(BoxModel());
  // One model serves both bad files, so the final check covers both failed parses.
  EmdModel mesh;
  std::vector<std::uint8_t> badMagic = bytes;
  badMagic[0] = 'x';
  EXPECT_EQ(Parse(badMagic, mesh), E_FAIL);
  std::vector<std::uint8_t> badVersion = bytes;
  // The version occupies the two bytes after the four-byte magic, so this changes its second byte
  // and leaves the magic intact.
  badVersion[5] = 0x02;
  EXPECT_EQ(Parse(badVersion, mesh), E_FAIL);
  EXPECT_EQ(mesh.objectCount, 0);
}

}  // namespace

}  // namespace skv
