// Scene map: loading, per-frame update of track followers and clocks, and drawing.
#include "model/scene_map.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "model/asset_source.h"
#include "formats/byte_reader.h"
#include "model/logic/clip_time.h"
#include "model/logic/file_block.h"
#include "model/logic/record_fields.h"
#include "model/texture_provider.h"
#include "geometry/geometry.h"

namespace skv {

namespace {

constexpr char kMeshFolder[] = "Meshes\\";

// The order of the reads is the file's layout, so these lines can't be rearranged to match the
// struct.
void ReadPlacement(ByteReader& r, MapPlacement& p) {
  p.position = ReadVec3(r);
  p.height = r.F32();
  for (int i = 0; i < 16; ++i) p.orientation.m[i / 4][i % 4] = r.F32();
  p.fogStart = r.F32();
  p.fogEnd = r.F32();
  p.maxDepth = r.F32();
  p.reserved = r.F32();
  p.keepHeight = r.I32();
  p.animSpeed = r.F32();
  p.trackOffset = ReadVec3(r);
  p.track = r.I32();
  p.startSegment = r.I32();
  p.hidden = r.U8() == 1;
  p.kind = r.I32();
  p.mesh = r.I32();
}

// Walks the file; with a map, stores what it reads.
bool ReadMap(ByteReader& r, SceneMap* map) {
  const std::uint32_t meshes = r.U32();
  if (!r.ok() || meshes > static_cast<std::uint32_t>(kMaxMapMeshes)) return false;
  for (std::uint32_t i = 0; i < meshes; ++i) {
    // The limit of one less than the field size leaves room for the terminator when the name is
    // copied into MapMesh.
    const char* emd = r.ZString(kMapNameField - 1);
    const char* esa = r.ZString(kMapNameField - 1);
    if (!r.ok()) return false;
    if (map) {
      MapMesh& m = map->meshes[i];
      CopyName(m.emdFolder, kMeshFolder);
      CopyName(m.emdName, emd);
      CopyName(m.esaFolder, kMeshFolder);
      CopyName(m.esaName, esa);
    }
  }
  const std::uint32_t placements = r.U32();
  if (placements > static_cast<std::uint32_t>(kMaxMapPlacements) || !r.Fits(placements, kMapPlacementBytes))
    return false;
  for (std::uint32_t i = 0; i < placements; ++i) {
    MapPlacement p;
    ReadPlacement(r, p);
    // UpdateMap and DrawMap index meshes with this value unchecked, so a bad one has to be refused
    // here.
    if (p.mesh < 0 || p.mesh >= static_cast<std::int32_t>(meshes)) return false;
    if (map) map->placements[i] = p;
  }
  if (!r.ok()) return false;
  if (map) {
    map->meshCount = static_cast<std::int32_t>(meshes);
    map->placementCount = static_cast<std::int32_t>(placements);
  }
  return true;
}

void LoadMapMesh(MapMesh& m, AssetSource& source, VertexBufferPool& pool, TextureProvider& textures) {
  void* block = nullptr;
  std::size_t size = 0;
  const std::string emdEntry = std::string(kMeshFolder) + m.emdName;
  if (source.Extract(emdEntry.c_str(), &block, &size)) m.mesh.LoadEmd(emdEntry.c_str(), block, size, pool);
  m.mesh.LoadTextures(textures);
  const std::string esaEntry = std::string(kMeshFolder) + m.esaName;
  if (source.Extract(esaEntry.c_str(), &block, &size)) m.mesh.LoadEsa(esaEntry.c_str(), block, size);
  // Comes last because the clip decides what may go: a mesh with one keeps the arrays that
  // skinning reads, a mesh without one gives them all up.
  m.mesh.ReleaseUploadedArrays();
}

}  // namespace

// Runs ReadMap twice over the same bytes. The first pass has no map and stores nothing, so a file
// that fails halfway leaves the caller's map as it was.
bool ParseMap(const void* data, std::size_t size, SceneMap& map) {
  ByteReader check(data, size);
  if (!ReadMap(check, nullptr)) return false;
  ByteReader build(data, size);
  return ReadMap(build, &map);
}

bool SceneMap::LoadMap(const char* path, const void* block, std::size_t size, AssetSource& source,
                       VertexBufferPool& pool, TextureProvider& textures) {
  void* owned = nullptr;
  if (!block) {
    if (!ReadFileBlock(path, &owned, &size)) return false;
    block = owned;
  }
  const bool ok = ParseMap(block, size, *this);
  // Still null when the caller supplied the block, which makes this a no-op and leaves that block
  // alone.
  std::free(owned);
  if (!ok) return false;
  for (int i = 0; i < meshCount; ++i) LoadMapMesh(meshes[i], source, pool, textures);
  return true;
}

bool SceneMap::LoadVisibility(const void* block, std::size_t size) {
  // The counts come from the loaded meshes, not from the map file, which is why LoadMap has to run
  // first.
  std::uint16_t counts[kMaxMapPlacements];
  for (int i = 0; i < placementCount; ++i)
    counts[i] = static_cast<std::uint16_t>(meshes[placements[i].mesh].mesh.objects.size());
  if (visibility.Parse(block, size) && visibility.Matches(counts, static_cast<std::size_t>(placementCount)))
    return true;
  // Also reached when the file is well formed but made for other counts. Its offsets would then
  // not fit this map's placements and DrawMap would read the wrong bits.
  visibility.Clear();
  return false;
}

void SceneMap::StartTracks(CameraTrackSet& set) {
  for (int i = 0; i < placementCount; ++i) {
    MapPlacement& p = placements[i];
    p.shown = false;
    p.followsTrack = p.track >= 0 && set.HasSegments(p.track) && p.startSegment >= 0 &&
                     p.startSegment < set.tracks[p.track].segmentCount;
    if (!p.followsTrack) continue;
    set.StartTrack(p.track, p.startSegment);
    p.segment = p.startSegment;
    p.distance = 0.0f;
    // The track set is shared, so its pose is copied out before the next placement's StartTrack
    // overwrites it.
    p.yaw = set.yaw;
    p.pitch = set.pitch;
    p.eye = set.eye;
  }
  trackFollowing = true;
  tracks = &set;
}

void SceneMap::UpdateMap(float dt) {
  for (int i = 0; i < placementCount; ++i) {
    MapPlacement& p = placements[i];
    if (trackFollowing && tracks && p.followsTrack) {
      // Lends the shared player to this placement: its saved state goes in, the camera advances by
      // dt, and the result is copied back. After the loop the player still holds the last
      // follower's position.
      CameraTrackSet& player = *tracks;
      player.distance = p.distance;
      player.segment = p.segment;
      player.currentTrack = p.track;
      player.yaw = p.yaw;
      player.pitch = p.pitch;
      player.useTargets = false;
      player.AdvanceCamera(dt);
      player.useTargets = true;
      // A hidden placement the scene showed disappears again when its track wraps.
      if (p.shown && p.hidden) p.shown = player.finished == 0;
      p.yaw = player.yaw;
      p.pitch = player.pitch;
      p.eye = player.eye;
      p.distance = player.distance;
      p.segment = player.segment;
    }
    const EmdMesh& mesh = meshes[p.mesh].mesh;
    // With dt as milliseconds * 0.01, the factor 100 turns a 16 ms frame (dt 0.16) into 16 clip
    // units at speed 1. A zero clip length has nothing to wrap to.
    if (mesh.animLoaded && mesh.clipLength > 0)
      p.animTime = WrapClipTime(p.animTime + dt * 100.0f * p.animSpeed, static_cast<float>(mesh.clipLength));
  }
}

void SceneMap::DrawMap(IDirect3DDevice8* device, const MapDrawInputs& in) {
  if (!device) return;
  D3DMATRIX viewRaw, projectionRaw;
  device->GetTransform(D3DTS_VIEW, &viewRaw);
  device->GetTransform(D3DTS_PROJECTION, &projectionRaw);
  const D3DXMATRIX view(viewRaw), projection(projectionRaw);
  // c0: the light's colour with 0.95 in w; c1-c3: 0.95 throughout.
  float pixelLight[4 * kPsLightRegisters];
  std::fill(std::begin(pixelLight), std::end(pixelLight), kLightColourAlpha);
  pixelLight[0] = in.light.colour.x;
  pixelLight[1] = in.light.colour.y;
  pixelLight[2] = in.light.colour.z;

  for (int i = 0; i < placementCount; ++i) {
    MapPlacement& p = placements[i];
    if (p.hidden && !p.shown) continue;
    EmdMesh& mesh = meshes[p.mesh].mesh;
    // Placements that name the same mesh share one EmdMesh, so scale, position, rotation and
    // animation time are set again before each draw.
    mesh.ScaleToHeight(p.height);
    const float depth = p.position.x * view._13 + p.position.y * view._23 + p.position.z * view._33 + view._43;
    // The limit applies to both sides of the camera plane: with maxDepth 500, depths of 600 and
    // -600 are both skipped.
    if (p.maxDepth != -1.0f && std::fabs(depth) > p.maxDepth) continue;

    const bool following = trackFollowing && p.followsTrack;
    if (following) {
      // The offset is subtracted from the track's eye: an eye x of 100 with an offset of 30 puts
      // the model at 70.
      const float y = p.keepHeight == 1 ? p.position.y : p.eye.y - p.trackOffset.y;
      mesh.SetPosition(p.eye.x - p.trackOffset.x, y, p.eye.z - p.trackOffset.z);
      // Order 5 is z, y, x, so the pitch about z is applied before the yaw about y. It must be set
      // before SetEulerDegrees, which builds the matrix from it.
      mesh.rotationOrder = 5;
      mesh.SetEulerDegrees(0.0f, p.yaw, -p.pitch);
      D3DXMATRIX turned;
      // The file's orientation acts first and the track's turn second, so the model keeps its own
      // stance relative to the track.
      MulMatrix4(&turned, &p.orientation, &mesh.rotation);
      mesh.SetRotationMatrix(turned);
    } else {
      mesh.SetPosition(p.position.x, p.position.y, p.position.z);
      mesh.SetRotationMatrix(p.orientation);
    }
    device->SetPixelShaderConstant(kPsLightColour, pixelLight, kPsLightRegisters);
    mesh.SetAnimTime(p.animTime);
    // Bits belong to a placement, not a mesh, hence the index i. Each way out of the loop body
    // below resets the pointer, or another user of the shared mesh would draw with this
    // placement's mask.
    mesh.drawnObjects = in.visibleTiles ? visibility.PlacementBits(in.visibleTiles, i) : nullptr;

    D3DXMATRIX wvp, transposed;
    MulMatrix4(&wvp, &mesh.world, &view);
    MulMatrix4(&wvp, &wvp, &projection);
    // Matrices here are built for row vectors; transposing puts each column in one register, so
    // the shader gets each output coordinate from one dot product.
    D3DXMatrixTranspose(&transposed, &wvp);
    device->SetVertexShaderConstant(kVsWorldViewProj, &transposed, kVsWorldViewProjRows);

    if (p.kind <= 0) {
      mesh.vertexShader = in.ambientVertexShader;
      mesh.Draw(device, in.frustum);
      mesh.drawnObjects = nullptr;
      continue;
    }
    // Without the bump path, placements of kind 1 and above are not drawn at all, not even their
    // plain pass.
    if (!in.bumpPath) {
      mesh.drawnObjects = nullptr;
      continue;
    }
    if (p.kind == 1) {
      mesh.vertexShader = in.ambientVertexShader;
      device->SetPixelShader(in.ambientPixelShader);
      mesh.Draw(device, in.frustum);
    }
    // The tile mask is still set here, so the bump pass leaves out the same objects as the plain
    // pass before it.
    DrawBumpPasses(device, mesh, in.frustum, in.bump, in.viewerPosition, &in.light, 1);
    mesh.drawnObjects = nullptr;
    device->SetPixelShader(0);
  }
}

}  // namespace skv
