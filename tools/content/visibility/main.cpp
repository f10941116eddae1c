// Generates the scene map's visibility sets, Data\Map.evs: for every opening view, every stretch of
// every flown track and the close-ups, which tiles (the objects of the map's placements) can be
// seen from some eye the camera has there, in any direction. Reads what the world generator
// staged: the map, its meshes and the camera tracks.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/logic/camera_tracks.h"
#include "model/logic/emd_model.h"
#include "model/logic/file_block.h"
#include "model/scene_map.h"
#include "scene/logic/army_kinds.h"
#include "tools/assetlib/asset_writers.h"
#include "tools/content/core/staging.h"
#include "tools/content/visibility/tile_raster.h"
#include "tools/content/visibility/view_samples.h"

namespace skv {

namespace {

using namespace skv::content;

// A stretch of track takes in the eyes this far beyond its ends too.
constexpr float kStretchLength = 100.0f;
constexpr float kStretchMargin = 20.0f;
constexpr float kOpeningMargin = 4.0f;
constexpr int kFaceSize = 96;
constexpr float kRidingHeight = 57.0f;

std::vector<std::uint8_t> ReadStaged(const Staging& out, const std::string& entry) {
  std::string path = out.ContentDir() + "/staging/media/" + entry;
  std::replace(path.begin(), path.end(), '\\', '/');
  void* block = nullptr;
  std::size_t size = 0;
  if (!ReadFileBlock(path.c_str(), &block, &size)) throw std::runtime_error("cannot read " + path);
  std::vector<std::uint8_t> bytes(static_cast<std::uint8_t*>(block), static_cast<std::uint8_t*>(block) + size);
  std::free(block);
  return bytes;
}

std::unique_ptr<EmdModel> ParseStagedModel(const Staging& out, const std::string& entry) {
  const std::vector<std::uint8_t> bytes = ReadStaged(out, entry);
  auto model = std::make_unique<EmdModel>();
  if (FAILED(ParseEmd(bytes.data(), bytes.size(), *model))) throw std::runtime_error("cannot parse " + entry);
  return model;
}

// A placement the camera can be sure of: it stands still, is always drawn and is not a bump pass
// alone. Only its tiles are ever left out, and only its opaque faces hide anything.
bool Standing(const MapPlacement& p) { return !p.hidden && p.track < 0 && p.maxDepth == -1.0f; }

struct Tiles {
  std::vector<std::uint16_t> objectCounts;  // per placement
  std::vector<std::uint32_t> first;         // the placement's first tile
  std::vector<bool> culled;                 // per tile: may be left out
  std::vector<TileTriangle> triangles;
  std::uint32_t count = 0;
};

Tiles MapTiles(const Staging& out, const SceneMap& map) {
  Tiles tiles;
  for (int i = 0; i < map.placementCount; ++i) {
    const MapPlacement& p = map.placements[i];
    std::unique_ptr<EmdModel> model = ParseStagedModel(out, std::string("Meshes\\") + map.meshes[p.mesh].emdName);
    model->ScaleToHeight(p.height);
    model->SetPosition(p.position.x, p.position.y, p.position.z);
    model->SetRotationMatrix(p.orientation);
    tiles.objectCounts.push_back(static_cast<std::uint16_t>(model->objects.size()));
    tiles.first.push_back(tiles.count);
    for (const EmdObject& object : model->objects) {
      const std::uint32_t tile = tiles.count++;
      tiles.culled.push_back(Standing(p));
      std::vector<MeshVertex> vertices(static_cast<std::size_t>(object.vertexCount));
      WriteBindVertices(object, vertices.data());
      std::vector<D3DXVECTOR3> world(vertices.size());
      for (std::size_t v = 0; v < vertices.size(); ++v)
        D3DXVec3TransformCoord(&world[v], &vertices[v].position, &model->world);
      for (const EmdFaceGroup& group : object.faceGroups) {
        const std::size_t corners = std::min(group.indices.size(), 3 * static_cast<std::size_t>(group.faceCount));
        for (std::size_t f = 0; f + 2 < corners; f += 3)
          tiles.triangles.push_back({world[group.indices[f]], world[group.indices[f + 1]], world[group.indices[f + 2]],
                                     tile, Standing(p) && p.kind <= 1 && !group.alphaTextured});
      }
    }
  }
  return tiles;
}

// The highest a close-up's aim can lie above the road: a drummer's riding height plus the tallest
// troop's full height (its centre is at half of it).
float HighestTroopCentre() {
  float tallest = kOrcModel.height;
  for (const TroopKindModel& kind : kSpecialKindModels) tallest = std::max(tallest, kind.height);
  return kRidingHeight + tallest;
}

void Generate(Staging& out) {
  auto map = std::make_unique<SceneMap>();
  const std::vector<std::uint8_t> mapBytes = ReadStaged(out, "Data\\Map.emp");
  if (!ParseMap(mapBytes.data(), mapBytes.size(), *map)) throw std::runtime_error("cannot parse the map");
  auto tracks = std::make_unique<CameraTrackSet>();
  const std::vector<std::uint8_t> trackBytes = ReadStaged(out, "Data\\Cam_Tracks.evd");
  if (FAILED(tracks->LoadTracks(nullptr, trackBytes.data(), trackBytes.size())))
    throw std::runtime_error("cannot parse the camera tracks");

  Tiles tiles = MapTiles(out, *map);
  const TileRaster raster(tiles.triangles, tiles.count, kFaceSize);

  std::vector<EyeSample> eyes = OpeningEyes(kOpeningMargin);
  const std::size_t trackFirst = eyes.size();
  std::vector<EyeSample> flown = TrackEyes(*tracks, kStretchLength);
  eyes.insert(eyes.end(), flown.begin(), flown.end());
  const std::size_t trackEnd = eyes.size();
  std::vector<EyeSample> closeUps = CloseUpEyes(*tracks, HighestTroopCentre());
  eyes.insert(eyes.end(), closeUps.begin(), closeUps.end());

  std::vector<std::vector<std::uint8_t>> seen(eyes.size());
  for (std::size_t e = 0; e < eyes.size(); ++e) {
    seen[e].assign(tiles.count, 0);
    raster.MarkVisible(eyes[e].eye, seen[e]);
  }

  std::map<ViewKey, std::vector<std::uint8_t>> sets;
  auto take = [&](const ViewKey& key, const std::vector<std::uint8_t>& from) {
    std::vector<std::uint8_t>& set = sets[key];
    set.resize(tiles.count, 0);
    for (std::uint32_t t = 0; t < tiles.count; ++t) set[t] |= from[t];
  };
  for (std::size_t e = 0; e < eyes.size(); ++e) {
    take(eyes[e].key, seen[e]);
    if (e < trackFirst || e >= trackEnd) continue;
    // The eyes of the same track just before and after belong to this stretch too.
    for (std::size_t o = e;
         o-- > trackFirst && eyes[o].key.index == eyes[e].key.index && eyes[e].along - eyes[o].along <= kStretchMargin;)
      take(eyes[e].key, seen[o]);
    for (std::size_t o = e + 1;
         o < trackEnd && eyes[o].key.index == eyes[e].key.index && eyes[o].along - eyes[e].along <= kStretchMargin; ++o)
      take(eyes[e].key, seen[o]);
  }

  EvsFileDesc desc;
  desc.objectCounts = tiles.objectCounts;
  desc.stretchLength = kStretchLength;
  std::size_t kept = 0, all = 0;
  for (const auto& [key, set] : sets) {
    EvsSetDesc s;
    s.view = key.view;
    s.index = key.index;
    s.segment = key.segment;
    s.stretch = key.stretch;
    for (std::size_t p = 0; p < tiles.objectCounts.size(); ++p) {
      std::vector<bool> objects(tiles.objectCounts[p]);
      for (std::size_t o = 0; o < objects.size(); ++o) {
        const std::uint32_t tile = tiles.first[p] + static_cast<std::uint32_t>(o);
        objects[o] = !tiles.culled[tile] || set[tile] != 0;
        kept += objects[o] ? 1 : 0;
        ++all;
      }
      s.visible.push_back(std::move(objects));
    }
    desc.sets.push_back(std::move(s));
  }
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!WriteEvs(desc, bytes, &error)) throw std::runtime_error("visibility sets: " + error);
  out.AddEntry("media", "Data\\Map.evs", bytes);
  std::printf(
      "visibility sets: %zu sets from %zu eyes (%zu on tracks), %u tiles, %.1f %% of the tiles kept on average\n",
      desc.sets.size(), eyes.size(), trackEnd - trackFirst, tiles.count,
      all ? 100.0 * static_cast<double>(kept) / static_cast<double>(all) : 0.0);
}

}  // namespace

}  // namespace skv

int main(int argc, char** argv) { return skv::content::RunGenerator("visibility", argc, argv, skv::Generate); }
