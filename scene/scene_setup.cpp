// InitScene: loads every asset of the scene and puts the gates, the army, the camera and the
// effects into their starting state. A missing or damaged asset only leaves its object empty.
#include <cstdio>
#include <cstdlib>

#include "gfx/vertex_buffer_pool.h"
#include "model/asset_source.h"
#include "scene/army_march.h"
#include "scene/hand_built_meshes.h"
#include "scene/scene.h"
#include "scene/scene_textures.h"

namespace skv {

namespace {

// The array is sized by kMaxPointLights, so raising that constant without adding a row here leaves
// an entry filled from empty braces, which InitScene still copies and counts as a light.
const PointLight kLights[kMaxPointLights] = {
    {D3DXVECTOR3(13.503f, 1029.73f, -151.133f), 0.904f, 0.768f, 1.0f, 3094.0f},
    {D3DXVECTOR3(41.262f, 358.845f, -90.295f), 0.904f, 0.904f, 1.0f, 2722.0f},
    {D3DXVECTOR3(-311.229f, 249.751f, -183.726f), 1.0f, 1.0f, 0.0f, 850.0f},
};

constexpr float kGateHeight = 296.8f;
constexpr float kFireHeight = 55.7f;
constexpr int kWarmUpRounds = 100;
constexpr float kWarmUpStep = 1.5f;  // seconds

// Loads a mesh (and its animation when given) from the assets; the loaders take the blocks.
void LoadModel(EmdMesh& model, const char* mesh, const char* animation, const SceneServices& s) {
  // The phase lasts until this function returns, so the texture loading and scaling that
  // LoadScaledModel does afterwards fall outside "meshes".
  PhaseScope phase(s.reporter, "meshes");
  void* block = nullptr;
  std::size_t size = 0;
  // Both extractions share one pointer. The second may overwrite it only because LoadEmd has
  // already taken the mesh block, which is also why nothing is freed here, unlike the data files
  // in InitScene.
  if (s.assets->Extract(mesh, &block, &size)) model.LoadEmd(mesh, block, size, *s.pool);
  if (animation != nullptr && s.assets->Extract(animation, &block, &size)) model.LoadEsa(animation, block, size);
  model.ReleaseUploadedArrays();
}

void LoadScaledModel(EmdMesh& model, const char* mesh, const char* animation, float height, const SceneServices& s) {
  LoadModel(model, mesh, animation, s);
  model.LoadTextures(*s.textures);
  model.ScaleToHeight(height);
}

// N is deduced from the array itself, so the vertex count and the byte size passed to the pool
// cannot disagree. A plain pointer does not compile here, which keeps sizeof from measuring a
// pointer.
template <int N>
void FillSlot(VertexBufferPool& pool, int& slot, const SceneVertex (&vertices)[N]) {
  pool.CreateVertexBuffer(slot, kSceneVertexFvf, N);
  pool.FillVertexBuffer(slot, vertices, sizeof vertices);
}

}  // namespace

// Seeding comes first because the particle warm-up, the orc animation times, the camera preset and
// the spawn sequence all take their random numbers from rng, in that order. Adding or moving a
// draw changes everything drawn after it for the same seed.
void Scene::InitScene(IDirect3DDevice8* device, const SceneServices& s, std::uint32_t seed) {
  services = s;
  SeedRandom(rng, seed);

  lightCount = kMaxPointLights;
  for (int i = 0; i < kMaxPointLights; ++i) lights[i] = kLights[i];

  // The depth surface and the colour target have the same size because Direct3D 8 refuses a depth
  // surface smaller than the render target it is used with. Change both together.
  shadowDepth = s.textures->CreateDepthSurface(1024, 256);
  shadowTarget = s.textures->CreateRenderTarget(1024, 256);

  // The fire goes through LoadModel and not LoadScaledModel, so no textures of its own are loaded.
  // Its images are the separate frames loaded into fireFrames below.
  LoadModel(fireModel, "Meshes/fire.EMD", nullptr, s);
  fireModel.blendOn = true;
  fireModel.texturesOn = false;
  fireModel.ScaleToHeight(kFireHeight);

  for (int i = 1; i <= kFireFrameCount; ++i) {
    char file[16];
    // File numbers start at 1 and array indices at 0: i = 1 gives "f01.jpg" and fills
    // fireFrames[0].
    std::snprintf(file, sizeof file, "f%02i.jpg", i);
    fireFrames[i - 1] = s.textures->LoadArchiveTexture("Texture/Fire_Tex/", file);
  }

  InitParticles(particles, device, false);
  particles.texture = s.textures->LoadArchiveTexture("Texture/", "particle.JPG");
  // Runs 100 rounds of 1.5 seconds, 150 simulated seconds, so that the first frame shows a cloud
  // already in motion and not its first burst.
  for (int i = 0; i < kWarmUpRounds; ++i) {
    SpawnParticleBurst(particles.cloud, rng);
    UpdateParticles(particles.cloud, kWarmUpStep);
  }

  if (BumpPath()) {
    PhaseScope phase(s.reporter, "lighting_and_shaders");
    // A lighting texture or a shader that cannot be made turns the bump path off for the run
    // instead of drawing without it.
    // Every texture is made even when one fails, so each failure is reported.
    const bool falloffMade = SUCCEEDED(lightingTextures.falloff.Create(device, s.reporter));
    const bool specularMade = SUCCEEDED(lightingTextures.specular.Create(device, s.reporter));
    const bool normalisationMade = SUCCEEDED(lightingTextures.normalisation.Create(device, s.reporter));
    // One missing texture short-circuits the test, and the shaders are then not even assembled.
    // This block has to stay ahead of the gates, where BumpPath() is asked again before the bump
    // meshes are loaded.
    if (!falloffMade || !specularMade || !normalisationMade || !CreateSceneShaders(device, *s.assets, shaders))
      bumpPathFailed = true;
  }

  InitCrossFade(crossFade, device, *s.textures);

  BuildSkyBox(sky, *s.pool);
  // AddSkySet only records the names, in the order down, up, back, left, right, front. The
  // textures are fetched by LoadSkyTextures, so a set added after that call would have none.
  AddSkySet(sky, "Texture/dam_dn.jpg", "Texture/dam_up.jpg", "Texture/dam_bk.jpg", "Texture/dam_lf.jpg",
            "Texture/dam_rt.jpg", "Texture/dam_ft.jpg");
  LoadSkyTextures(sky, *s.textures);

  for (int k = 0; k < kOrcKindCount; ++k) {
    char mesh[64], animation[64];
    // The path patterns come from kOrcModel and k supplies the number. A path longer than 63
    // characters would be cut by snprintf and then looked up under the wrong name.
    std::snprintf(mesh, sizeof mesh, kOrcModel.mesh, k);
    std::snprintf(animation, sizeof animation, kOrcModel.animation, k);
    LoadScaledModel(kindModels[k], mesh, animation, kOrcModel.height, s);
    kindModels[k].SetAnimTime(1000.0f * Rand01(rng));  // orc kinds do not step together
  }
  for (int k = kOrcKindCount; k < kTroopKindCount; ++k) {
    // The special kinds follow the orcs in kindModels but have a table of their own that starts at
    // 0, so kind kOrcKindCount reads entry 0.
    const TroopKindModel& m = kSpecialKindModels[k - kOrcKindCount];
    LoadScaledModel(kindModels[k], m.mesh, m.animation, m.height, s);
  }
  LoadScaledModel(wheelModel, kWheelMesh, nullptr, kWheelHeight, s);

  LoadScaledModel(gateLeft, "Meshes/Gates_left.EMD", nullptr, kGateHeight, s);
  LoadScaledModel(gateRight, "Meshes/Gates_right.EMD", nullptr, kGateHeight, s);
  gateLeft.SetPosition(kGateX, kGateY, kLeftGateZ);
  gateRight.SetPosition(kRightGateX, kGateY, kRightGateZ);
  if (BumpPath()) {
    LoadScaledModel(gateLeftBump, "Meshes/Gates_left_Bump.EMD", nullptr, kGateHeight, s);
    LoadScaledModel(gateRightBump, "Meshes/Gates_right_Bump.EMD", nullptr, kGateHeight, s);
    // The bump gates stand exactly where the plain ones do, so either pair can be drawn in the
    // other's place. A change to a gate's position or height must be made to both pairs.
    gateLeftBump.SetPosition(kGateX, kGateY, kLeftGateZ);
    gateRightBump.SetPosition(kRightGateX, kGateY, kRightGateZ);
  }

  {
    void* block = nullptr;
    std::size_t size = 0;
    if (s.assets->Extract("Data/Orcs.dat", &block, &size)) {
      LoadArmyRoster(roster, nullptr, static_cast<const std::uint8_t*>(block), size);
      // LoadArmyRoster only reads the block, so it is freed here. The same holds for the camera
      // tracks, the map and the visibility sets below.
      std::free(block);
    }
  }

  for (int i = 0; i < kShieldKinds; ++i) {
    char mesh[64];
    std::snprintf(mesh, sizeof mesh, kShieldMesh, i);
    // The index i selects both the numbered mesh file and its entry in the height table, so the
    // two must stay in the same order. The weapons below work the same way.
    LoadScaledModel(shieldModels[i], mesh, nullptr, kShieldHeights[i], s);
  }
  for (int i = 0; i < kWeaponKinds; ++i) {
    char mesh[64];
    std::snprintf(mesh, sizeof mesh, kWeaponMesh, i);
    LoadScaledModel(weaponModels[i], mesh, nullptr, kWeaponHeights[i], s);
  }

  for (Troop& t : army.slots) t.active = false;

  {
    SceneVertex shafts[kLightShaftVertices];
    BuildLightShaftVertices(shafts);
    FillSlot(*s.pool, lightShaftSlot, shafts);
    SceneVertex quad[kRoadQuadVertices];
    BuildRoadQuadVertices(quad, kMaskEdgeFaded);
    FillSlot(*s.pool, maskEdgeSlot, quad);
    // The quad array is reused for the second slot, so the first fill must be complete before this
    // line overwrites the vertices.
    BuildRoadQuadVertices(quad, kRoadShadowFaded);
    FillSlot(*s.pool, roadShadowSlot, quad);
  }

  {
    void* block = nullptr;
    std::size_t size = 0;
    if (s.assets->Extract("Data/Cam_Tracks.evd", &block, &size)) {
      tracks.LoadTracks(nullptr, block, size);
      std::free(block);
    }
    // This runs even when the track file was not extracted. The tracks are loaded before the map
    // because map.StartTracks below is handed them.
    tracks.StartTrack(kRoadTrack, 0);
  }

  {
    void* block = nullptr;
    std::size_t size = 0;
    PhaseScope phase(s.reporter, "map");
    if (s.assets->Extract("Data/Map.emp", &block, &size)) {
      map.LoadMap(nullptr, block, size, *s.assets, *s.pool, *s.textures);
      std::free(block);
    }
    visibleTiles = nullptr;
    // Without its visibility sets (or with sets made for another map) every tile is drawn.
    if (s.assets->Extract("Data/Map.evs", &block, &size)) {
      // The visibility sets are loaded after the map, since they are only usable if they belong to
      // the map that is in place.
      map.LoadVisibility(block, size);
      std::free(block);
    }
    map.StartTracks(tracks);  // also sets trackFollowing and the map's reference to the tracks
  }

  ReshuffleShots();
  // The check keeps entries[0] from being read when the shuffle leaves no shots.
  if (shots.count > 0) {
    map.StartTracks(tracks);
    BeginShot(shots.entries[0]);
  }
  // Written after BeginShot, so the camera starts at distance 0 in segment 0 whichever shot came
  // first.
  camDistance = 0.0f;
  camSegment = 0;

  for (int i = 0; i < kCameraPresets; ++i) presets[i] = kPresets[i];
  presetIndex = RandomIndex(rng, kCameraPresets);

  ShuffleSpawnSequence(army.sequence, rng);
}

}  // namespace skv
