// The whole scene over the content the saver ships: what only the real models, clips, textures
// and tracks can show. Both braziers burn in the opening view and from the
// side, every bump pass reads a normal map, the marching troops' clips move their vertices, the
// machines' wheels roll about their axles, and a close-up hands the camera back to the shot it
// interrupted, where that shot was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "gfx/vertex_buffer_pool.h"
#include "platform/d3dx/image_decode.h"
#include "scene/army_placement.h"
#include "scene/particle_draw.h"
#include "geometry/geometry.h"
#include "scene/scene.h"
#include "scene/tests/shipped_content_fixture.h"

namespace skv {

namespace {

// The particle sprites are octagons cut around the puff: every texel of the shipped texture that
// can add a step to the frame in the bursts' grey at full alpha lies inside, a texel in from the
// edges (what the JPEG's ringing leaves outside is darker).
TEST_F(ShippedContentScene, ParticlePuffLiesInsideTheSpriteOctagon) {
  void* data = nullptr;
  std::size_t size = 0;
  ASSERT_TRUE(assets->Extract("Texture\\particle.JPG", &data, &size));
  skv::d3dx::DecodedImage image;
  const HRESULT decoded = skv::d3dx::DecodeImage(data, static_cast<UINT>(size), &image);
  std::free(data);
  ASSERT_EQ(decoded, S_OK);
  const float texel = 2.0f / static_cast<float>(image.width);
  int lit = 0;
  for (UINT y = 0; y < image.height; ++y) {
    for (UINT x = 0; x < image.width; ++x) {
      const BYTE* rgba = &image.rgba[4 * (y * image.width + x)];
      // Added: texel * grey / 255 steps, which round to nothing below half a step.
      if (2 * std::max({rgba[0], rgba[1], rgba[2]}) * kParticleBurstGrey < 255) continue;
      ++lit;
      const float u = std::abs((static_cast<float>(x) + 0.5f) * texel - 1.0f);
      const float v = std::abs((static_cast<float>(y) + 0.5f) * texel - 1.0f);
      const float octagonDistance = std::max({u, v, (u + v) / std::sqrt(2.0f)});
      EXPECT_LE(octagonDistance, kParticleSpriteInnerRadius - texel) << "texel " << x << ", " << y;
    }
  }
  EXPECT_GT(lit, 0);
}

TEST_F(ShippedContentScene, BothBraziersBurnInTheOpeningView) {
  Step();
  ASSERT_FALSE(GatesOpen(scene->gates));
  RenderFrame();
  IDirect3DBaseTexture8* frame = textures->Texture(scene->fireFrames[scene->fire.frame].index);
  ASSERT_NE(frame, nullptr);
  std::set<float> fireDepths;
  for (const skv::DrawCall& d : device->Draws())
    if (d.kind == skv::DrawCall::Kind::IndexedPrimitive && d.state.textures[0] == frame)
      fireDepths.insert(d.state.Transform(D3DTS_WORLD)._43);
  EXPECT_EQ(fireDepths, (std::set<float>{-415.5f, 93.75f})) << "opening view " << scene->presetIndex;
}

// While the army marches, on the bump-lit path every pass reads a normal map from stage 1 (an
// unbound stage reads differently on every driver), and both braziers' fires are drawn when the
// camera sees them from the side.
TEST_F(ShippedContentScene, BumpPassesReadANormalMapAndBothFiresBurnSeenFromTheSide) {
  ASSERT_NE(MarchUntilAMachineRolls(), nullptr) << "no machine came down the road";
  // A view from the side over the gateway, where both braziers stand.
  scene->camEye = D3DXVECTOR3(-1000.0f, 900.0f, -160.0f);
  scene->SetView(device.Get(), D3DXVECTOR3(-340.0f, 246.0f, -160.0f));
  scene->crossFade.timing.alpha = 0.0f;
  RenderFrame();

  int bumpDraws = 0;
  std::set<float> firePlaces;  // world z of each fire drawn
  IDirect3DVertexBuffer8* fire = pool->vertexSlots[scene->fireModel.objects.at(0).vertexBuffer].buffer;
  for (const skv::DrawCall& d : device->Draws()) {
    if (d.state.pixelShader == scene->shaders.bumpPixel) {
      ++bumpDraws;
      EXPECT_NE(d.state.textures[1], nullptr) << "a bump pass with no normal map in stage 1";
    }
    if (d.state.streams[0].buffer == fire) firePlaces.insert(d.state.Transform(D3DTS_WORLD)._43);
  }
  EXPECT_GT(bumpDraws, 0);
  EXPECT_EQ(firePlaces.size(), 2u);
}

TEST_F(ShippedContentScene, MarchingTroopsAnimateAndWheelsRollAboutTheirAxles) {
  const Army& army = scene->army;
  auto wheeled = [&army] {
    for (int i = 0; i < kTroopSlots; ++i)
      if (army.slots[i].active && army.slots[i].wheelCount > 0) return i;
    return -1;
  };
  ASSERT_TRUE(StepUntil([&] { return wheeled() >= 0; })) << "no machine came out";

  // Every kind on the road that has a clip (the machines are rigid): the clip moves on and the
  // skinned vertices with it.
  std::set<int> kinds;
  for (const Troop& t : army.slots)
    if (t.active && (t.kind < kOrcKindCount || kSpecialKindModels[t.kind - kOrcKindCount].animation != nullptr))
      kinds.insert(t.kind);
  ASSERT_FALSE(kinds.empty());
  auto vertices = [this](int kind) {
    EmdMesh& body = scene->kindModels[kind];
    body.SkinMesh();
    const int slot = body.objects[0].vertexBuffer;
    const auto* v = static_cast<const std::uint8_t*>(pool->LockVertexBuffer(slot));
    std::vector<std::uint8_t> copy(v, v + body.objects[0].vertexCount * sizeof(MeshVertex));
    pool->UnlockVertexBuffer(slot);
    return copy;
  };
  std::vector<float> times;
  std::vector<std::vector<std::uint8_t>> before;
  for (int k : kinds) {
    EXPECT_TRUE(scene->kindModels[k].animLoaded) << "kind " << k;
    times.push_back(scene->kindModels[k].animTime);
    before.push_back(vertices(k));
  }

  const Troop& machine = army.slots[wheeled()];
  const int machineSlot = wheeled();
  const float spin = machine.wheels[0].spin;
  PlaceWheel(scene->wheelModel, machine, 0);
  const D3DXMATRIX wheelBefore = scene->wheelModel.world;

  Step();
  int i = 0;
  for (int k : kinds) {
    EXPECT_NE(scene->kindModels[k].animTime, times[i]) << "kind " << k;
    EXPECT_NE(vertices(k), before[i]) << "kind " << k << ": the pose did not change";
    ++i;
  }

  ASSERT_TRUE(army.slots[machineSlot].active);
  EXPECT_GT(machine.wheels[0].spin, spin);
  PlaceWheel(scene->wheelModel, machine, 0);
  const D3DXMATRIX& wheelAfter = scene->wheelModel.world;
  // The wheel is a disc across its own x axis: that axis (the axle) keeps its direction while
  // the wheel's other axes turn.
  const EmdMesh& wheel = scene->wheelModel;
  const D3DXVECTOR3 size = wheel.boundsMax - wheel.boundsMin;
  EXPECT_LT(size.x, std::min(size.y, size.z)) << "the wheel's axle is not its x axis";
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(wheelAfter.m[0][c], wheelBefore.m[0][c], 1e-4f) << c;
  float turned = 0.0f;
  for (int c = 0; c < 3; ++c) turned += std::fabs(wheelAfter.m[1][c] - wheelBefore.m[1][c]);
  EXPECT_GT(turned, 1e-3f) << "the wheel did not roll";
}

// A close-up as the saver starts one by itself hands the camera back to the shot it interrupted,
// one frame on from where that shot stood.
TEST_F(ShippedContentScene, CloseUpHandsTheCameraBackToItsShot) {
  ASSERT_TRUE(StepUntil([&] { return GatesOpen(scene->gates); }));
  // The last frame before the close-up: which shot, how far along, where the eye was and how far
  // it moved in one frame.
  int shot = -1, segment = -1;
  float distance = 0.0f, stride = 0.0f;
  D3DXVECTOR3 eye{};
  ASSERT_TRUE(StepUntil([&] {
    if (CloseUpRunning(scene->closeUp)) return true;
    stride = VecLength(scene->camEye - eye);
    shot = scene->shots.position;
    segment = scene->camSegment;
    distance = scene->camDistance;
    eye = scene->camEye;
    return false;
  })) << "no close-up started";
  ASSERT_FALSE(scene->shots.entries[shot].isPlacement) << "the close-up interrupted a placement shot";

  ASSERT_TRUE(StepUntil([&] { return !CloseUpRunning(scene->closeUp); }, 200));
  EXPECT_EQ(scene->shots.position, shot);
  EXPECT_EQ(scene->tracks.currentTrack, scene->shots.entries[shot].index);
  EXPECT_GE(scene->camSegment, segment);
  if (scene->camSegment == segment) {
    EXPECT_GE(scene->camDistance, distance);
  }
  // One frame on from where the shot stood, not back at its start.
  EXPECT_LE(VecLength(scene->camEye - eye), 2.0f * stride + 1.0f);
}

// A close-up that cuts into a track shot past its first segment leaves the flight where it was,
// and the flight goes on from there after it, neither started over nor flown on meanwhile.
TEST_F(ShippedContentScene, CloseUpInTheMiddleOfATrackShotResumesItThere) {
  ASSERT_NE(MarchUntilAMachineRolls(), nullptr);
  // Into a track shot, past its first segment.
  auto midTrackShot = [&] { return !scene->shots.entries[scene->shots.position].isPlacement && scene->camSegment > 0; };
  for (int i = 0; i < 4000 && !midTrackShot(); ++i) scene->FrameMove(device.Get(), 100.0f);
  ASSERT_TRUE(midTrackShot()) << "never in the middle of a track shot";

  // A troop where close-ups pick one, and the countdown run out.
  Troop& subject = scene->army.slots[kTroopSlots - 1];
  subject = Troop{};
  subject.active = true;
  subject.kind = 0;
  subject.shield = subject.weapon = -1;
  subject.segment = 0;
  subject.distance = 400.0f;
  const int position = scene->shots.position;
  const int track = scene->shots.entries[position].index;
  float distance = 0.0f;
  int segment = 0;
  for (int i = 0; i < 100 && !CloseUpRunning(scene->closeUp); ++i) {
    subject.distance = 400.0f;
    scene->closeUp.countdown = 0.01f;
    distance = scene->camDistance;
    segment = scene->camSegment;
    scene->FrameMove(device.Get(), 100.0f);
  }
  ASSERT_TRUE(CloseUpRunning(scene->closeUp)) << "the close-up did not start";
  ASSERT_EQ(scene->shots.position, position);
  for (int i = 0; i < 400 && CloseUpRunning(scene->closeUp); ++i) scene->FrameMove(device.Get(), 100.0f);
  ASSERT_FALSE(CloseUpRunning(scene->closeUp));
  // The same shot, from where it was: one frame further at most, neither started over nor flown on
  // while the close-up ran.
  EXPECT_EQ(scene->shots.position, position);
  EXPECT_EQ(scene->tracks.currentTrack, track);
  const bool notBack = scene->camSegment > segment || (scene->camSegment == segment && scene->camDistance >= distance);
  EXPECT_TRUE(notBack) << "segment " << scene->camSegment << " at " << scene->camDistance << ", was " << segment
                       << " at " << distance;
  EXPECT_LE(scene->camSegment, segment + 1);
}

}  // namespace

}  // namespace skv
