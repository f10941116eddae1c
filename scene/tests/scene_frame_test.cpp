/*
 * Drives a scene through time with FrameMove and checks the state it reaches, mostly without
 * looking at what is drawn. The tests cover the opening state, the gates, the army, the particle
 * cloud, the shot list, close-ups and the fallback from shader lighting. Init builds the small
 * in-memory world, with options that vary it, and OpenGates brings a test to the point where
 * troops and camera shots run. Elapsed time is passed to each step explicitly, so a test can take
 * one long step, many short ones or a step of zero.
 */
#include <algorithm>

#include "scene/army_placement.h"
#include "scene/tests/scene_test_base.h"

namespace skv {

namespace {

// Searches the log of requested textures, whose entries join folder and file name with a bar. The
// match is exact, including case and the folder's trailing slash.
bool Loaded(const RecordingTextures& t, const std::string& entry) {
  return std::find(t.loaded.begin(), t.loaded.end(), entry) != t.loaded.end();
}

TEST_F(SceneTest, SetUpStartsTheOpeningState) {
  Init();
  EXPECT_EQ(scene->gates.angle, -40.0f);
  EXPECT_EQ(scene->closeUp.countdown, 50.0f);
  EXPECT_EQ(scene->closeUp.troop, -1);
  EXPECT_EQ(scene->lightCount, 3);
  EXPECT_EQ(scene->lights[2].range, 850.0f);
  EXPECT_GE(scene->presetIndex, 0);
  EXPECT_LT(scene->presetIndex, kCameraPresets);
  EXPECT_EQ(ActiveTroopCount(scene->army), 0);
  EXPECT_EQ(scene->army.sequence.length, kSpawnSequenceLength);
  EXPECT_EQ(scene->crossFade.timing.rate, 30.0f);
  EXPECT_EQ(scene->crossFade.timing.direction, 0);
  EXPECT_EQ(scene->crossFade.timing.alpha, 0.0f);
  // Three camera flights give three shots. The road is a track too, so the track count below is 4,
  // but it is not used as a shot.
  EXPECT_EQ(scene->shots.count, 3);
  EXPECT_TRUE(scene->fireModel.blendOn);
  EXPECT_FALSE(scene->fireModel.texturesOn);
  EXPECT_EQ(scene->tracks.trackCount, 4);
  EXPECT_EQ(scene->map.placementCount, 1);
  EXPECT_TRUE(scene->map.trackFollowing);
}

TEST_F(SceneTest, FireFramesAreF01ToF32) {
  Init();
  // Guards the numbering: the frames start at 01, and numbers below ten are padded to two digits.
  EXPECT_FALSE(Loaded(*textures, "Texture/Fire_Tex/|f00.jpg"));
  EXPECT_TRUE(Loaded(*textures, "Texture/Fire_Tex/|f01.jpg"));
  EXPECT_TRUE(Loaded(*textures, "Texture/Fire_Tex/|f09.jpg"));
  EXPECT_TRUE(Loaded(*textures, "Texture/Fire_Tex/|f10.jpg"));
  EXPECT_TRUE(Loaded(*textures, "Texture/Fire_Tex/|f32.jpg"));
  EXPECT_TRUE(Loaded(*textures, "Texture/|particle.JPG"));
  EXPECT_TRUE(Loaded(*textures, "Texture/|dam_ft.jpg"));
  for (const TextureRef& f : scene->fireFrames) EXPECT_GE(f.index, 0);
}

TEST_F(SceneTest, ParticleCloudIsSettledBeforeTheFirstFrame) {
  Init();
  const int live = ActiveParticleCount(scene->particles.cloud);
  EXPECT_GT(live, 140);
  EXPECT_LT(live, kParticleSlots);
  int visible = 0;
  // Counts particles that are both live and clearly visible, so a cloud of newly born, still
  // transparent ones would not pass.
  for (const Particle& p : scene->particles.cloud.slots) visible += p.active && ParticleAlpha(p) > 10.0f ? 1 : 0;
  EXPECT_GT(visible, 100);
}

TEST_F(SceneTest, FixedFunctionRunLoadsNoShadersOrBumpModels) {
  // The shader sources are supplied on purpose: it is the flag, not a missing asset, that keeps
  // them from being loaded.
  Init({.shaders = true}, false);
  EXPECT_TRUE(device->VertexShaders().empty());
  EXPECT_TRUE(device->PixelShaders().empty());
  EXPECT_EQ(scene->gateLeftBump.objectCount, 0);
  EXPECT_EQ(scene->lightingTextures.falloff.Texture(), nullptr);
  EXPECT_FALSE(scene->BumpPath());
}

// Separates what the device can do from what the run achieved: support stays true while the
// failure flag turns the path off.
TEST_F(SceneTest, MissingShaderTurnsTheBumpPathOffForTheRun) {
  Init({.shaders = false}, true);
  EXPECT_TRUE(scene->bumpSupported);
  EXPECT_TRUE(scene->bumpPathFailed);
  EXPECT_FALSE(scene->BumpPath());
  EXPECT_TRUE(device->VertexShaders().empty());
}

TEST_F(SceneTest, OneLongFrameOpensTheGatesWithOneCrossFade) {
  Init();
  ASSERT_EQ(Captures(), 0);
  // A single step longer than the whole opening must still pass through its end exactly once. The
  // short step after it shows that the open gates do not start a second capture.
  scene->FrameMove(device.Get(), 20000.0f);
  EXPECT_TRUE(GatesOpen(scene->gates));
  EXPECT_EQ(Captures(), 1);
  scene->FrameMove(device.Get(), 20.0f);
  EXPECT_EQ(Captures(), 1);
  // Fully open: each leaf turned 80 degrees about its outer edge.
  EXPECT_NEAR(scene->gateLeft.angles.y, 80.0f, 1e-4f);
  EXPECT_NEAR(scene->gateRight.angles.y, -80.0f, 1e-4f);
}

TEST_F(SceneTest, ZeroFrameChangesNoCounter) {
  Init();
  // Moves the scene off its opening state first, so the zero step is tested on counters already in
  // use. The comparisons after it are exact because no time passed.
  scene->FrameMove(device.Get(), 1234.0f);
  const CloseUp closeUp = scene->closeUp;
  const float gate = scene->gates.angle, particleClock = scene->particleClock, fireClock = scene->fire.clock;
  const int fireFrame = scene->fire.frame, sequence = scene->army.sequence.position;
  const float alpha = scene->crossFade.timing.alpha;
  const int live = ActiveParticleCount(scene->particles.cloud);
  scene->FrameMove(device.Get(), 0.0f);
  EXPECT_EQ(scene->closeUp.countdown, closeUp.countdown);
  EXPECT_EQ(scene->closeUp.timer, closeUp.timer);
  EXPECT_EQ(scene->gates.angle, gate);
  EXPECT_EQ(scene->particleClock, particleClock);
  EXPECT_EQ(scene->fire.clock, fireClock);
  EXPECT_EQ(scene->fire.frame, fireFrame);
  EXPECT_EQ(scene->army.sequence.position, sequence);
  EXPECT_EQ(scene->crossFade.timing.alpha, alpha);
  EXPECT_EQ(ActiveParticleCount(scene->particles.cloud), live);
}

TEST_F(SceneTest, PresetViewHoldsUntilTheGatesOpen) {
  Init();
  scene->FrameMove(device.Get(), 100.0f);
  const CameraPreset& p = scene->presets[scene->presetIndex];
  EXPECT_EQ(scene->camEye, p.position);
  const D3DMATRIX view = device->State().Transform(D3DTS_VIEW);
  // The view's translation row is -eye in view space: the eye maps to the origin.
  D3DXVECTOR3 eyeInView;
  // Transforming the eye by the view matrix has to give the origin whatever way the camera looks,
  // so its distance from zero checks the position without knowing the direction.
  D3DXVec3TransformCoord(&eyeInView, &p.position, reinterpret_cast<const D3DXMATRIX*>(&view));
  EXPECT_NEAR(VecLength(eyeInView), 0.0f, 1e-2f);
}

TEST_F(SceneTest, ArmyMarchesOutOnceTheGatesAreOpen) {
  Init();
  // These steps add up to 12000, less than the single step of 20000 that opens the gates in an
  // earlier test.
  for (int i = 0; i < 120; ++i) scene->FrameMove(device.Get(), 100.0f);
  EXPECT_EQ(ActiveTroopCount(scene->army), 0) << "nothing spawns before the gates are open";
  OpenGates();
  EXPECT_GT(ActiveTroopCount(scene->army), 0);
  const Troop* first = nullptr;
  // The loop does not stop at a match, so the pointer ends on the active troop in the highest
  // slot. Any active troop would do.
  for (const Troop& t : scene->army.slots)
    if (t.active) first = &t;
  ASSERT_NE(first, nullptr);
  const float before = first->distance;
  scene->FrameMove(device.Get(), 100.0f);
  EXPECT_GT(first->distance, before);
  // 34 is the constant height of the test world's road track.
  EXPECT_NEAR(first->position.y, 34.0f, 1e-3f);
}

TEST_F(SceneTest, TroopsLeaveAtTheEndOfTheRoad) {
  // Ten times the default road speed, so that troops can cover the 1100 long road within the 400
  // steps below.
  Init({.roadSpeed = 20.0f});
  OpenGates();
  int seen = 0;
  for (int i = 0; i < 400; ++i) {
    scene->FrameMove(device.Get(), 100.0f);
    seen = std::max(seen, ActiveTroopCount(scene->army));
    ASSERT_LE(ActiveTroopCount(scene->army), kTroopSlots);
  }
  EXPECT_GT(seen, 0);
  // At least one slot has to be free at the end, and the peak count above shows that the army did
  // appear.
  EXPECT_LT(ActiveTroopCount(scene->army), kTroopSlots) << "slots are freed and reused";
}

TEST_F(SceneTest, TrackWithoutSegmentsIsNeverAShot) {
  Init({.emptyTrack = true});
  EXPECT_EQ(scene->tracks.trackCount, 5);
  EXPECT_EQ(scene->shots.count, 3);
  // The road is track 0, the flights are 1 to 3 and the empty track is 4. The track count includes
  // it, the shot list must not.
  for (int i = 0; i < scene->shots.count; ++i) EXPECT_NE(scene->shots.entries[i].index, 4);
}

TEST_F(SceneTest, HiddenFollowerBecomesAPlacementShot) {
  Init({.hiddenFollower = true});
  // Three flights and the one hidden placement that follows a track.
  ASSERT_EQ(scene->shots.count, 4);
  int placements = 0;
  for (int i = 0; i < scene->shots.count; ++i) placements += scene->shots.entries[i].isPlacement ? 1 : 0;
  EXPECT_EQ(placements, 1);
}

TEST_F(SceneTest, ShotsFollowEachOtherBehindCrossFades) {
  Init({.cameraTracks = 2});
  OpenGates(1000.0f);
  const int afterOpening = Captures();
  // The first flight covers 400 in x, 40 in y and 400 in z, about 567 in all, which takes about
  // 1134 units at 0.5 per unit. The loop ends early once the shot position changes.
  const int firstShot = scene->shots.position;
  // The flights are about 570 long at 0.5 per unit: one ends within 1200 units.
  for (int i = 0; i < 1300 && scene->shots.position == firstShot; ++i) {
    if (CloseUpRunning(scene->closeUp)) scene->closeUp.timer = 0.0f;  // keep to the shot list
    scene->FrameMove(device.Get(), 100.0f);
  }
  EXPECT_GT(Captures(), afterOpening);
}

TEST_F(SceneTest, CloseUpShowsATroopAndEndsWithACrossFade) {
  Init({}, false, 7);
  OpenGates();
  int started = 0;
  // Stores the step number counted from 1, so 0 still means that no close-up has begun.
  for (int i = 0; i < 3000 && started == 0; ++i) {
    scene->FrameMove(device.Get(), 100.0f);
    if (CloseUpRunning(scene->closeUp)) started = i + 1;
  }
  ASSERT_GT(started, 0) << "a troop passed 380..430 on the first segment";
  const Troop& t = scene->army.slots[scene->closeUp.troop];
  EXPECT_NE(t.kind, kKindWagon);
  EXPECT_NE(t.kind, kKindBallista);
  EXPECT_EQ(scene->crossFade.timing.alpha > 0.0f, true);
  // Checked in the very step that began the close-up: the camera stands at the chosen distance
  // from the troop's centre. Banner carriers are left out of the comparison.
  const float distance = VecLength(scene->camEye - TroopCentre(t, scene->kindModels[t.kind].halfExtentMax.y));
  if (t.kind != kKindBannerCarrier) {
    EXPECT_NEAR(distance, scene->closeUp.distance, 1e-2f);
  }
  const int captures = Captures();
  // 126 steps of 100 make 12600, enough for the close-up to run out. The capture count is compared
  // with "at least" because another cut may fall in the same stretch.
  for (int i = 0; i < 126; ++i) scene->FrameMove(device.Get(), 100.0f);
  EXPECT_FALSE(CloseUpRunning(scene->closeUp));
  EXPECT_GE(Captures(), captures + 1);
}

}  // namespace

}  // namespace skv
