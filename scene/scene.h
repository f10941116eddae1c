// The saver's world: the scene state record and the operations the saver's framework hooks
// forward to. Time and randomness are handed in: FrameMove gets the elapsed milliseconds and
// InitScene the seed, so a run with a fixed seed and fixed steps repeats exactly.
//
// Call order (one thread): RestoreDeviceObjects, InitScene once, then per frame FrameMove and
// Render (the host draws its overlay, ends the scene and presents after Render); RestoreDeviceObjects
// again after a device reset; ReleaseDeviceObjects at shutdown before the device goes.
#pragma once
#include <cstdint>

#include "model/logic/camera_tracks.h"
#include "model/emd_mesh.h"
#include "model/scene_map.h"
#include "report/reporter.h"
#include "scene/logic/army.h"
#include "scene/logic/army_roster.h"
#include "scene/logic/opening_views.h"
#include "scene/logic/close_up.h"
#include "scene/cross_fade.h"
#include "scene/logic/fire_animation.h"
#include "scene/logic/gate_swing.h"
#include "scene/lighting_textures.h"
#include "scene/particle_draw.h"
#include "scene/logic/random.h"
#include "scene/render_passes.h"
#include "scene/road_shadow_span.h"
#include "scene/scene_shaders.h"
#include "scene/logic/shot_sequence.h"
#include "scene/sky_box.h"

namespace skv {

class AssetSource;
class SceneTextureSource;
class VertexBufferPool;

struct PointLight {
  D3DXVECTOR3 position;
  float red, green, blue;
  float range;
};

inline constexpr int kMaxPointLights = 3;

// What the host lends the scene: where assets come from and the shared texture and buffer tables.
struct SceneServices {
  AssetSource* assets = nullptr;
  SceneTextureSource* textures = nullptr;
  VertexBufferPool* pool = nullptr;
  Reporter reporter;  // where the scene's log lines go
};

// The scene's projection: 54 x 44 degrees, near 0.05, and w = z + 1, so scenery far beyond the
// nominal far distance of 300 is still drawn (clipped only beyond about 6299).
D3DXMATRIX SceneProjection();

struct Scene {
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // ---- framework hooks ----
  // Capabilities, the path decision, fixed states, material, light and projection.
  void RestoreDeviceObjects(IDirect3DDevice8* device);
  // Loads everything from the services' assets and puts the scene into its starting state.
  void InitScene(IDirect3DDevice8* device, const SceneServices& services, std::uint32_t seed);
  // Advances the scene by the elapsed milliseconds (never negative) and sets the view.
  void FrameMove(IDirect3DDevice8* device, float elapsedMs);
  // Clears and draws the world and the cross-fade inside the frame's scene, which the host begins
  // before and ends after its overlay.
  void Render(IDirect3DDevice8* device);
  // Releases the buffers and shaders the scene created itself (textures and pool slots belong to
  // their tables).
  void ReleaseDeviceObjects(IDirect3DDevice8* device);

  // ---- the scene's own operations ----
  void DrawWorld(IDirect3DDevice8* device);
  // Draws the world into the cross-fade's capture texture in a scene of its own; false, with nothing
  // drawn, when the pass is skipped or its target is missing or refused.
  bool CaptureFrame(IDirect3DDevice8* device);
  // Draws into the shadow target the silhouettes of the troops whose shadow can darken the road
  // within `visible` (elsewhere the mask is never read); false, with nothing drawn, when the
  // target is missing or refused.
  bool RenderShadowMask(IDirect3DDevice8* device, const RoadSpan& visible);

  // The bump path: supported by the device, asked for by the user, and its shaders built.
  bool BumpPath() const { return BumpPathWanted(bumpSupported, useAdvLight) && !bumpPathFailed; }

  // ---- settings (set by the host before RestoreDeviceObjects) ----
  bool useAdvLight = false;
  // Each pass of a frame named to an observer, and passes left out for measurement.
  RenderPasses passes;

  // ---- services ----
  SceneServices services;

  // ---- randomness ----
  RandomGenerator rng;

  // ---- the army ----
  EmdMesh kindModels[kTroopKindCount];
  EmdMesh shieldModels[kShieldKinds];
  EmdMesh weaponModels[kWeaponKinds];
  EmdMesh wheelModel;
  ArmyRoster roster{};
  Army army{};

  // ---- gates ----
  EmdMesh gateLeft, gateRight, gateLeftBump, gateRightBump;
  GateSwing gates;

  // ---- effects ----
  EmdMesh fireModel;
  TextureRef fireFrames[kFireFrameCount];
  FireAnimation fire;
  float particleClock = 0.0f;  // seconds since the last burst
  ParticleSystem particles;

  // ---- lighting ----
  std::int32_t lightCount = 0;
  PointLight lights[kMaxPointLights]{};
  SkyBox sky;
  int lightShaftSlot = -1;
  bool bumpSupported = false;
  bool bumpPathFailed = false;  // a shader failed: the fixed-function path for the run
  LightingTextures lightingTextures;
  SceneShaders shaders;

  // ---- shadows and cross-fade ----
  TextureRef shadowTarget, shadowDepth;
  int maskEdgeSlot = -1, roadShadowSlot = -1;
  CrossFade crossFade;

  // ---- camera ----
  CameraTrackSet tracks;  // with the one shared track player
  SceneMap map;
  ShotSequence shots{};
  CameraPreset presets[kCameraPresets]{};
  std::int32_t presetIndex = 0;
  CloseUp closeUp;
  D3DXVECTOR3 camEye{};
  float camYaw = 0.0f, camPitch = 0.0f;
  float camDistance = 0.0f;
  std::int32_t camSegment = 0;
  D3DXPLANE frustum[6]{};
  // The map's tiles the camera can see from where it is (SceneMap::visibility); null = all.
  const std::uint8_t* visibleTiles = nullptr;

  // ---- used by the frame update and set-up ----
  void BeginShot(const Shot& shot);
  void NextShot(IDirect3DDevice8* device);
  void ReshuffleShots();
  void StartCut(IDirect3DDevice8* device);  // capture the frame and start a cross-fade
  void DirectCamera(IDirect3DDevice8* device, float dt);
  void SetView(IDirect3DDevice8* device, const D3DXVECTOR3& at);
  void PlaceGates();
  void DrawTroops(IDirect3DDevice8* device, bool bumpPath);
  void DrawSkyBehindTheWorld(IDirect3DDevice8* device);
  // Places each active troop's body, shield, weapon and wheels in slot order and hands each
  // placed model to `draw` (the colour passes and the shadow mask's silhouettes).
  template <class Draw>
  void ForEachPlacedTroopModel(Draw&& draw);
  // The same for one active troop.
  template <class Draw>
  void ForEachPlacedModelOf(const Troop& troop, Draw&& draw);
  void AmbientPass(IDirect3DDevice8* device, EmdMesh& model, const D3DXMATRIX& world);
  void BumpPasses(IDirect3DDevice8* device, EmdMesh& model, int firstLight, int lastLight);
};

}  // namespace skv
