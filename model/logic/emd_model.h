// EmdModel: the device-free part of a model loaded from an EMD file: its geometry in flat arrays,
// its bones and ESA animation, and its placement. EmdMesh (model/emd_mesh.h) adds the vertex and
// index buffers, the textures and the drawing.
//
// ParseEmd checks the whole file before it touches the record: every count is checked against
// what remains of the block and against the fixed limits of formats/emd_format.h, every index
// against what it indexes. Tools and tests parse with it alone.
//
// Per object, the positions keep their influences, normals, coordinates and welded corners in
// flat arrays owned by the object; a position names its share by first index and count.
// WriteBindVertices and SkinObject turn them into MeshVertex arrays without allocating.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/emd_format.h"
#include "model/logic/esa_clip.h"
#include "platform/d3d8.h"
#include "platform/d3dx8.h"

namespace skv {

inline constexpr DWORD kMeshVertexFvf = 0x352;

// The 56-byte vertex of an object's vertex buffer.
struct MeshVertex {
  D3DXVECTOR3 position;
  D3DXVECTOR3 normal;
  DWORD diffuse;
  float u0, v0;
  float u1, v1;
  D3DXVECTOR3 tangent;
};
static_assert(sizeof(MeshVertex) == 56, "MeshVertex is 56 bytes");

struct TexCoord {
  float u, v;
};

// A bone's share of a position (offset in bone space) or of a normal (normal in bone space).
struct EmdInfluence {
  std::int32_t bone;
  float weight;
  D3DXVECTOR3 value;
};

struct EmdNormal {
  D3DXVECTOR3 bindNormal;
  D3DXVECTOR3 skinnedNormal;
  D3DXVECTOR3 skinnedTangent;
  std::uint32_t firstInfluence;  // into EmdObject::influences; count = its position's influenceCount
};

// One welded vertex of a position: normal index and the indices into coordinate sets 0 and 1
// (-1 = the position has no such set).
struct EmdCorner {
  std::int32_t normal;
  std::int32_t coord0;
  std::int32_t coord1;
  bool operator==(const EmdCorner&) const = default;
};

struct EmdPosition {
  D3DXVECTOR3 bindPosition;
  std::uint32_t firstInfluence, influenceCount;  // into EmdObject::influences
  std::uint32_t firstNormal, normalCount;        // into EmdObject::normals
  std::uint32_t coordSetCount;                   // as in the file; only sets 0 and 1 are kept
  std::uint32_t firstCoord[2], coordCount[2];    // into EmdObject::coords
  std::uint32_t firstCorner, cornerCount;        // into EmdObject::corners; also its first vertex
};

struct EmdFaceGroup {
  std::int32_t faceCount = 0;
  std::int32_t materialIndex = -1;     // -1 = no material
  bool alphaTextured = false;          // drawn in the alpha pass
  int indexBuffer = -1;                // pool slot, -1 = none
  std::vector<std::uint16_t> indices;  // 3 per face: the buffer vertex of each corner
};

struct EmdObject {
  char name[64] = {};
  std::vector<EmdPosition> positions;
  std::vector<EmdInfluence> influences;
  std::vector<EmdNormal> normals;
  std::vector<TexCoord> coords;
  std::vector<EmdCorner> corners;
  std::vector<EmdFaceGroup> faceGroups;
  std::int32_t vertexCount = 0;
  int vertexBuffer = -1;           // pool slot, -1 = none
  D3DXVECTOR3 boxMax{}, boxMin{};  // of the bind pose
  // The box of the vertices as SkinObject last wrote them, where a limb may swing outside the bind
  // pose's box; posed is false until then.
  D3DXVECTOR3 poseMax{}, poseMin{};
  bool posed = false;
};

// A material as the file names it: the colour map and the second map by file name in the archive's
// "Texture\\" folder (empty = none); the mesh resolves them into texture slots when it loads its
// textures.
struct EmdMaterial {
  char colourMapFile[kMaxEmdTextureName + 1] = {};
  char secondMapFile[kMaxEmdTextureName + 1] = {};
  std::int32_t wrapU = 1, wrapV = 1;
  D3DMATERIAL8 material{};
};

struct EmdBone {
  char name[64] = {};
  std::int32_t parent = -1;
  std::vector<EsaPositionKey> positionKeys;
  std::vector<EsaRotationKey> rotationKeys;
  D3DXMATRIX matrix;  // current absolute transform (model space)
};

struct EmdModel {
  EmdModel();

  // ---- geometry (EMD) ----
  std::int32_t objectCount = 0;
  std::vector<EmdObject> objects;
  std::uint16_t materialCount = 0;
  std::vector<EmdMaterial> materials;
  std::int32_t boneCount = 0;
  std::vector<EmdBone> bones;
  D3DXVECTOR3 boundsMax{}, boundsMin{};

  // ---- animation (ESA) ----
  std::int32_t clipLength = 0, keyInterval = 0;
  bool animLoaded = false;
  float animTime = 0.0f;
  bool poseDirty = false;

  // ---- placement ----
  D3DXVECTOR3 position{}, angles{};
  D3DXMATRIX rotation, normalize, world;
  std::uint8_t rotationOrder = 0;
  D3DXVECTOR3 halfExtentMax{};
  D3DXVECTOR3 scale{1.0f, 1.0f, 1.0f};

  // Loads the ESA clip for this model's bones (ParseEsa). block (from malloc, for example
  // ExtractArchiveEntry) holds blockSize bytes and is released here with free; a null block reads
  // path from disk. On failure the record keeps what it held before. Returns S_OK or E_FAIL.
  HRESULT LoadEsa(const char* path, void* block, std::size_t blockSize);
  void SetAnimTime(float t);
  void AdvanceAnim(float dt);
  // Bone matrices at animTime.
  void EvaluatePose();

  void SetPosition(float x, float y, float z);
  void SetRotationMatrix(const D3DXMATRIX& m);
  void SetEulerDegrees(float ax, float ay, float az);
  // Uniform scale so that the box is h tall; returns the scale. A box without height keeps the
  // scale it has and returns its y scale.
  float ScaleToHeight(float h);
  void UpdateNormalize();
  void UpdateWorld();
};

// Why a file was refused: a short reason and the byte offset where reading stopped.
struct EmdParseError {
  const char* what = "";
  std::size_t offset = 0;
};

// Parses and checks an EMD file into model (geometry, materials and bones; the placement is reset).
// The objects' vertexBuffer and indexBuffer slots stay -1. On failure model is unchanged and
// error, when given, says why. Does not take ownership of data.
HRESULT ParseEmd(const void* data, std::size_t size, EmdModel& model, EmdParseError* error = nullptr);

// Writes the bind-pose vertices of an object (vertexCount entries).
void WriteBindVertices(const EmdObject& object, MeshVertex* out);

// Skins one object into out (its vertexCount vertices), reading bone matrices from bones, and
// records the box of the result (poseMin, poseMax). Positions without influences and zero
// results keep what out already holds.
void SkinObject(EmdObject& object, const EmdBone* bones, MeshVertex* out);

}  // namespace skv
