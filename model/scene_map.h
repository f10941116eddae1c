// SceneMap: the fixed scenery from an EMP file: the models it names and the placements that put
// them into the world, some of them moving along camera tracks.
//
// The file is checked whole (at most 50 meshes and 200 placements, every placement naming a
// loaded mesh, nothing past the block) before the map changes. Placements that follow a track
// borrow the scene's CameraTrackSet one at a time in UpdateMap and keep their own track position.
#pragma once
#include <cstddef>
#include <cstdint>

#include "formats/emp_format.h"
#include "model/bump_lighting.h"
#include "model/logic/camera_tracks.h"
#include "model/logic/visibility_sets.h"
#include "model/emd_mesh.h"
#include "platform/d3d8.h"
#include "platform/d3dx8.h"

namespace skv {

class AssetSource;
class TextureProvider;
class VertexBufferPool;

struct MapMesh {
  EmdMesh mesh;
  char emdFolder[kMapNameField] = {};
  char emdName[kMapNameField] = {};
  char esaFolder[kMapNameField] = {};
  char esaName[kMapNameField] = {};
};

struct MapPlacement {
  // ---- from the file ----
  D3DXVECTOR3 position{};
  float height = 0.0f;                   // the model is scaled uniformly to this height
  D3DXMATRIX orientation;                // fourth row ignored
  float fogStart = 0.0f, fogEnd = 0.0f;  // kept; drawing does not use them
  float maxDepth = -1.0f;                // -1 = no limit
  float reserved = 0.0f;
  std::int32_t keepHeight = 0;  // 1 = a track follower keeps its own y
  float animSpeed = 1.0f;
  D3DXVECTOR3 trackOffset{};
  std::int32_t track = -1;  // -1 = stands still
  std::int32_t startSegment = 0;
  bool hidden = false;    // drawn only while shown
  std::int32_t kind = 0;  // 0 plain, 1 plain plus bump pass, 2 bump pass only
  std::int32_t mesh = 0;

  // ---- run time ----
  bool followsTrack = false;  // the track exists with the start segment (set by StartTracks)
  float animTime = 0.0f;
  std::int32_t segment = 0;
  float distance = 0.0f;
  D3DXVECTOR3 eye{};
  float yaw = 0.0f, pitch = 0.0f;
  bool shown = false;
};

// What DrawMap takes from the scene: the culling planes, the shader handles, whether the bump path
// is available, the viewer and the scene's first light.
struct MapDrawInputs {
  const D3DXPLANE* frustum = nullptr;
  DWORD ambientVertexShader = 0;
  DWORD ambientPixelShader = 0;
  BumpShaderPair bump;
  bool bumpPath = false;
  D3DXVECTOR3 viewerPosition{};
  BumpLight light{};
  // The tile mask of the camera's visibility set (VisibilitySets::Find); null draws every tile.
  const std::uint8_t* visibleTiles = nullptr;
};

struct SceneMap {
  std::int32_t placementCount = 0;
  MapPlacement placements[kMaxMapPlacements];
  std::int32_t meshCount = 0;
  MapMesh meshes[kMaxMapMeshes];
  bool trackFollowing = false;
  CameraTrackSet* tracks = nullptr;
  // The tiles each camera view can see; empty when the map has none or they were made for
  // another map.
  VisibilitySets visibility;

  // Loads the map file (block of size bytes stays the caller's; null reads path from disk), then
  // every mesh it names from "Meshes\\" in the source with its textures and animation. False when
  // the file is missing or malformed; the map is then unchanged.
  bool LoadMap(const char* path, const void* block, std::size_t size, AssetSource& source, VertexBufferPool& pool,
               TextureProvider& textures);
  // After LoadMap: the map's visibility sets from an EVS file (the block stays the caller's).
  // False, with the sets left empty, when the file is malformed or its placements' object
  // counts are not the map's.
  bool LoadVisibility(const void* block, std::size_t size);
  // Start-up after LoadMap: every placement whose track has its start segment is put on it;
  // shown flags cleared; trackFollowing set and tracks = set.
  void StartTracks(CameraTrackSet& set);
  // Per frame; dt in scene time units (elapsed ms * 0.01).
  void UpdateMap(float dt);
  // Draws every placement with the device's current view and projection.
  void DrawMap(IDirect3DDevice8* device, const MapDrawInputs& inputs);
};

// Parses and checks the map file into map (names and placements; meshes are not loaded).
bool ParseMap(const void* data, std::size_t size, SceneMap& map);

}  // namespace skv
