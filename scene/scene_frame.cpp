// FrameMove: the scene's clock. Close-ups, the gates, particles and fire, the cross-fade, the map,
// the army, and finally the camera with the view matrix and the culling planes.
#include <cmath>

#include "scene/army_march.h"
#include "scene/army_placement.h"
#include "scene/logic/camera_math.h"
#include "geometry/geometry.h"
#include "scene/scene.h"

namespace skv {

namespace {

constexpr float kSceneUnitsPerMs = 0.01f;
constexpr float kSecondsPerUnit = 0.1f;

}  // namespace

void Scene::StartCut(IDirect3DDevice8* device) {
  // Without a captured picture the cut is a plain one: no fade from a stale or empty capture.
  if (CaptureFrame(device))
    StartCrossFade(crossFade.timing);
  else
    crossFade.timing.alpha = 0.0f;
}

void Scene::PlaceGates() {
  const float a = gates.angle;
  auto place = [a](EmdMesh& leaf, bool left) {
    const float w = leaf.halfExtentMax.z;
    const GateLeafPlacement p = left ? LeftGateLeaf(a, w) : RightGateLeaf(a, w);
    leaf.SetPosition(p.x, p.y, p.z);
    leaf.SetEulerDegrees(0.0f, p.yaw, 0.0f);
  };
  place(gateLeft, true);
  place(gateRight, false);
  place(gateLeftBump, true);
  place(gateRightBump, false);
}

void Scene::ReshuffleShots() {
  Shot eligible[kMaxCameraTracks + kMaxMapPlacements];
  int count = 0;
  // Track 0 is the army's road; a track without segments cannot be flown.
  for (int t = 1; t < tracks.trackCount && t < kMaxCameraTracks; ++t) {
    if (!tracks.tracks[t].flagB && tracks.HasSegments(t)) eligible[count++] = Shot{t, false};
  }
  for (int m = 0; m < map.placementCount && m < kMaxMapPlacements; ++m) {
    const MapPlacement& p = map.placements[m];
    if (p.hidden && p.followsTrack) eligible[count++] = Shot{m, true};
  }
  ShuffleShotSequence(shots, rng, eligible, count);
}

void Scene::BeginShot(const Shot& shot) {
  if (shot.isPlacement) {
    MapPlacement& m = map.placements[shot.index];
    m.segment = m.startSegment;
    tracks.useTargets = false;
    tracks.StartTrack(m.track, m.segment);
    tracks.useTargets = true;
    m.yaw = tracks.yaw;
    m.pitch = tracks.pitch;
    m.distance = 0.0f;
    m.shown = true;
  } else {
    tracks.StartTrack(shot.index, 0);
    camYaw = tracks.yaw;
    camPitch = tracks.pitch;
    camDistance = 0.0f;
    camSegment = 0;
  }
}

void Scene::NextShot(IDirect3DDevice8* device) {
  StartCut(device);
  if (++shots.position >= shots.count) ReshuffleShots();
  if (shots.count > 0) BeginShot(shots.entries[shots.position]);
}

void Scene::DirectCamera(IDirect3DDevice8* device, float dt) {
  float yaw = camYaw, pitch = camPitch;
  const bool opening = !GatesOpen(gates);
  if (opening || (!CloseUpRunning(closeUp) && shots.count == 0)) {
    // The opening view; also kept when there is no shot to fly.
    const CameraPreset& p = presets[presetIndex];
    camEye = p.position;
    yaw = p.yaw;
    pitch = p.pitch;
    visibleTiles = map.visibility.Find(VisibilityView::Opening, presetIndex);
  } else if (CloseUpRunning(closeUp)) {
    const Troop& t = army.slots[closeUp.troop];
    int kind = t.kind;
    // The banner carrier is aimed at with the height of the model troop slot 1 holds.
    if (kind == kKindBannerCarrier) kind = army.slots[1].kind;
    const float lift = kind >= 0 && kind < kTroopKindCount ? kindModels[kind].halfExtentMax.y : 0.0f;
    const D3DXVECTOR3 at = TroopCentre(t, lift);
    camEye = CloseUpEye(at, closeUp.elevation, closeUp.azimuth, closeUp.distance);
    visibleTiles = map.visibility.Find(VisibilityView::CloseUp, 0);
    SetView(device, at);
    return;
  } else {
    const Shot shot = shots.entries[shots.position];
    if (!shot.isPlacement) {
      tracks.currentTrack = shot.index;
      tracks.yaw = camYaw;
      tracks.pitch = camPitch;
      tracks.distance = camDistance;
      tracks.segment = camSegment;
      tracks.finished = 0;
      tracks.AdvanceCamera(dt);
      if (tracks.finished != 0) NextShot(device);
      camDistance = tracks.distance;
      camSegment = tracks.segment;
      camYaw = tracks.yaw;
      camPitch = tracks.pitch;
      camEye = tracks.eye;
      const Shot flown = shots.entries[shots.position];  // NextShot may have begun another
      visibleTiles = flown.isPlacement
                         ? nullptr
                         : map.visibility.Find(VisibilityView::TrackStretch, flown.index, camSegment, camDistance);
    } else {
      visibleTiles = nullptr;
      const MapPlacement& m = map.placements[shot.index];
      if (m.shown) {
        // From the start of the segment the object travels on, look at where it is now.
        camEye = tracks.tracks[m.track].keys[3 * m.segment].position;
        D3DXVECTOR3 d = m.eye - camEye;
        const float length = VecLength(d);
        if (length > 0.0f) {
          d /= length;
          DirectionAngles(d, camYaw, camPitch);
        }
      } else {
        NextShot(device);
      }
    }
    yaw = camYaw;
    pitch = camPitch;
  }
  SetView(device, camEye + ViewDirection(yaw, pitch));
}

void Scene::SetView(IDirect3DDevice8* device, const D3DXVECTOR3& at) {
  D3DXMATRIX view;
  BuildLookAtMatrix(&view, camEye, at, D3DXVECTOR3(0.0f, 1.0f, 0.0f));
  device->SetTransform(D3DTS_VIEW, &view);
  ExtractFrustumPlanes(device, frustum);
}

void Scene::FrameMove(IDirect3DDevice8* device, float elapsedMs) {
  const float dt = kSceneUnitsPerMs * elapsedMs;

  if (StepCloseUpStart(closeUp, army, rng, dt)) StartCut(device);
  if (StepCloseUpEnd(closeUp, dt)) StartCut(device);

  const GateStep gateStep = StepGates(gates, dt);
  if (gateStep.opened) StartCut(device);
  if (gateStep.place) PlaceGates();

  particleClock += kSecondsPerUnit * dt;
  if (particleClock > kBurstInterval) {
    particleClock = 0.0f;
    SpawnParticleBurst(particles.cloud, rng);
  }
  UpdateParticles(particles.cloud, kSecondsPerUnit * dt);

  StepFire(fire, dt);

  if (crossFade.timing.direction == 0 && crossFade.timing.alpha > 0.0f) StepCrossFade(crossFade.timing, dt);

  map.UpdateMap(dt);

  // The road must be playable before anyone is sent down it.
  if (GatesOpen(gates) && SpawnAllowed(army) && tracks.HasSegments(kRoadTrack)) SpawnNextGroup(army, rng);
  const std::int32_t cameraTrack = tracks.currentTrack;
  MarchTroops(army, tracks, dt);
  tracks.currentTrack = cameraTrack;
  AdvanceKindAnimations(army, kindModels, 100.0f * dt);

  DirectCamera(device, dt);
}

}  // namespace skv
