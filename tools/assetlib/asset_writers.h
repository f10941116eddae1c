// Writers for the saver's asset formats: meshes (.EMD), animations (.ESA), the scene map (.emp),
// the camera tracks (.evd) and the equipment-fit table (Orcs.dat).
//
// The content tools describe an asset with the plain records below and get the file's bytes back.
// Each writer checks the description against the format's own rules and limits first and writes
// nothing when it breaks them: on failure it returns false, leaves `out` empty and, when `error`
// is given, says what is wrong. The records use plain floats so that tools need no math library.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/emd_format.h"
#include "formats/esa_format.h"
#include "formats/emp_format.h"
#include "formats/evd_format.h"
#include "formats/evs_format.h"
#include "formats/orcs_format.h"

namespace skv {

using Float2 = std::array<float, 2>;
using Float3 = std::array<float, 3>;
using Float4 = std::array<float, 4>;
using Index3 = std::array<std::int32_t, 3>;
using Float16 = std::array<float, 16>;

inline constexpr Float16 kIdentity16 = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// ---- EMD mesh ----

// A bone's share of a position or normal: the bone, its weight and the value in that bone's space.
struct EmdInfluenceDesc {
  std::int32_t bone = 0;
  float weight = 1.0f;
  Float3 value{};
};

struct EmdNormalDesc {
  Float3 normal{};
  // Must hold as many entries as the owning position has influences (the format stores one count).
  std::vector<EmdInfluenceDesc> influences;
};

struct EmdPositionDesc {
  Float3 position{};
  std::vector<EmdInfluenceDesc> influences;
  std::vector<EmdNormalDesc> normals;
  std::vector<std::vector<Float2>> coordSets;  // texture-coordinate sets, each a list of (u, v)
};

struct EmdFaceGroupDesc {
  std::int32_t material = -1;               // -1 = no material
  std::vector<Index3> positions;            // per face: position indices
  std::vector<Index3> normals;              // per face: index into the corner's position's normals
  std::vector<std::vector<Index3>> coords;  // per set, per face: index into that position's set
};

struct EmdObjectDesc {
  std::string name;
  std::vector<EmdPositionDesc> positions;
  std::vector<EmdFaceGroupDesc> faceGroups;
};

struct EmdMaterialDesc {
  Float3 ambient{1, 1, 1};
  Float3 diffuse{1, 1, 1};
  Float3 specular{0, 0, 0};
  float power = 0.1f;
  std::int32_t wrapU = 1;  // nonzero = repeat, 0 = mirror
  std::int32_t wrapV = 1;
  std::string colourMap;  // first texture file name, e.g. "rock.jpg"
  std::string secondMap;  // light, blend or normal map; may be empty
};

struct EmdBoneDesc {
  std::string name;
  std::int32_t parent = -1;
};

struct EmdFileDesc {
  std::vector<EmdMaterialDesc> materials;
  std::vector<EmdBoneDesc> bones;
  std::vector<EmdObjectDesc> objects;
  // Written into the upper 16 bits of the material count (the reader ignores them).
  std::uint16_t materialCountHighBits = 0;
};

bool WriteEmd(const EmdFileDesc& desc, std::vector<std::uint8_t>& out, std::string* error = nullptr);
// The same bytes without the checks, for tests and fuzz seeds that need malformed files. A
// normal's influence list is written as it is, whatever its position holds.
void SerializeEmd(const EmdFileDesc& desc, std::vector<std::uint8_t>& out);

// ---- ESA animation ----

struct EsaPositionKeyDesc {
  std::int32_t time = 0;
  Float3 position{};
};

struct EsaRotationKeyDesc {
  std::int32_t time = 0;
  Float4 rotation{0, 0, 0, 1};  // quaternion x, y, z, w
};

struct EsaBoneKeysDesc {
  std::vector<EsaPositionKeyDesc> positionKeys;
  std::vector<EsaRotationKeyDesc> rotationKeys;
};

struct EsaFileDesc {
  std::int32_t clipLength = 1000;
  std::int32_t keyInterval = 100;
  std::vector<EsaBoneKeysDesc> bones;  // one block per bone of the mesh, in the mesh's bone order
};

bool WriteEsa(const EsaFileDesc& desc, std::vector<std::uint8_t>& out, std::string* error = nullptr);

// ---- Scene map (.emp) ----

struct EmpMeshDesc {
  std::string emdName;           // file name inside "Meshes\", e.g. "Road.EMD"
  std::string esaName = "none";  // "none" = not animated
};

struct EmpPlacementDesc {
  Float3 position{};
  float height = 1.0f;
  Float16 orientation = kIdentity16;
  float fogStart = 0.0f;
  float fogEnd = 0.0f;
  float maxDepth = -1.0f;  // -1 = no limit
  float reserved = 0.0f;
  std::int32_t keepHeight = 0;
  float animSpeed = 1.0f;
  Float3 trackOffset{};
  std::int32_t track = -1;  // -1 = stands still
  std::int32_t startSegment = 0;
  std::uint8_t hidden = 0;
  std::int32_t kind = 0;  // 0 plain, 1 plain plus bump pass, 2 bump pass only
  std::int32_t mesh = 0;
};

struct EmpFileDesc {
  std::vector<EmpMeshDesc> meshes;
  std::vector<EmpPlacementDesc> placements;
};

bool WriteEmp(const EmpFileDesc& desc, std::vector<std::uint8_t>& out, std::string* error = nullptr);

// ---- Camera tracks (.evd) ----

struct EvdKeyDesc {
  Float3 position{};
  std::uint8_t hasTarget = 0;  // exactly 1 = the look-at point is written
  Float3 target{};
  float speed = 0.0f;
  float pause = 0.0f;
};

struct EvdTrackDesc {
  std::uint16_t keyCountHighBits = 0;  // the two ignored bytes after the key count
  std::uint8_t flagA = 0;
  std::uint8_t flagB = 0;  // 1 = the scene leaves the track out of its shots
  std::vector<EvdKeyDesc> keys;
};

struct EvdFileDesc {
  std::vector<EvdTrackDesc> tracks;
};

bool WriteEvd(const EvdFileDesc& desc, std::vector<std::uint8_t>& out, std::string* error = nullptr);

// ---- Equipment-fit table (Orcs.dat) ----

struct EquipmentFitDesc {
  Float16 matrix = kIdentity16;
  Float3 offset{};
};

struct OrcKindFitDesc {
  std::uint32_t weaponBone = 0;
  std::array<EquipmentFitDesc, kOrcsWeapons> weapons{};
  std::uint32_t shieldBone = 0;
  std::array<EquipmentFitDesc, kOrcsShields> shields{};
};

struct OrcsFileDesc {
  std::array<OrcKindFitDesc, kOrcsKinds> kinds{};
};

bool WriteOrcs(const OrcsFileDesc& desc, std::vector<std::uint8_t>& out, std::string* error = nullptr);

// ---- Visibility sets of the scene map (.evs) ----

struct EvsSetDesc {
  VisibilityView view = VisibilityView::Opening;
  std::uint16_t index = 0, segment = 0, stretch = 0;
  // Per placement, one flag per object: whether that tile can be seen (sized as objectCounts).
  std::vector<std::vector<bool>> visible;
};

struct EvsFileDesc {
  std::vector<std::uint16_t> objectCounts;  // per map placement
  float stretchLength = 100.0f;
  std::vector<EvsSetDesc> sets;
};

bool WriteEvs(const EvsFileDesc& desc, std::vector<std::uint8_t>& out, std::string* error = nullptr);

// Writes bytes to a file; false when it cannot be written.
bool SaveBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace skv
