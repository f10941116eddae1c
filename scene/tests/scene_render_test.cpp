#include <algorithm>
#include <cmath>

#include "scene/hand_built_meshes.h"
#include "scene/road_shadow.h"
#include "scene/tests/scene_test_base.h"

namespace skv {

namespace {

using skv::DrawCall;

bool IsSurface(IDirect3DSurface8* a, IDirect3DSurface8* b) { return a != nullptr && a == b; }

class SceneRenderTest : public SceneTest {
 protected:
  // Gates open, troops on the road, then one recorded frame.
  void RenderOneFrame() {
    OpenGates();
    for (int i = 0; i < 50; ++i) scene->FrameMove(device.Get(), 100.0f);
    scene->crossFade.timing.alpha = 0.0f;
    firstDraw = device->Draws().size();
    firstClear = device->Clears().size();
    scene->Render(device.Get());
    device->EndScene();
  }
  std::vector<const DrawCall*> FrameDraws() const {
    std::vector<const DrawCall*> out;
    for (size_t i = firstDraw; i < device->Draws().size(); ++i) out.push_back(&device->Draws()[i]);
    return out;
  }
  size_t firstDraw = 0, firstClear = 0;
};

TEST_F(SceneRenderTest, RestoreSetsTheFixedStatesAndTheFarReachingProjection) {
  Init();
  const skv::DeviceState& s = device->State();
  EXPECT_EQ(s.RenderState(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHA));
  EXPECT_EQ(s.RenderState(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_ONE));
  EXPECT_EQ(s.RenderState(D3DRS_ALPHAFUNC), static_cast<DWORD>(D3DCMP_GREATEREQUAL));
  EXPECT_EQ(s.RenderState(D3DRS_NORMALIZENORMALS), static_cast<DWORD>(TRUE));
  EXPECT_EQ(s.RenderState(D3DRS_SPECULARENABLE), static_cast<DWORD>(FALSE));
  EXPECT_EQ(s.StageState(1, D3DTSS_ALPHAOP), static_cast<DWORD>(D3DTOP_DISABLE));
  EXPECT_EQ(s.material.Power, 25.0f);
  const D3DMATRIX p = s.Transform(D3DTS_PROJECTION);
  EXPECT_EQ(p._34, 1.0f);
  EXPECT_EQ(p._44, 1.0f);
  EXPECT_NEAR(p._43, -0.05f * 300.0f / 299.95f, 1e-7f);
  EXPECT_NEAR(p._11, 1.0f / std::tan(0.471239f), 1e-5f);
  ASSERT_EQ(device->Lights().count(0), 1u);
  EXPECT_EQ(device->Lights().at(0).Type, D3DLIGHT_DIRECTIONAL);
  EXPECT_TRUE(device->LightsEnabled().at(0));
  EXPECT_TRUE(scene->bumpSupported);
}

TEST_F(SceneRenderTest, DeviceWithoutPixelShader14HasNoBumpPath) {
  skv::RecordingAdapter adapter = skv::RecordingAdapter::Default();
  adapter.caps.PixelShaderVersion = D3DPS_VERSION(1, 1);
  Init({.shaders = true}, true, 1, adapter);
  EXPECT_FALSE(scene->bumpSupported);
  EXPECT_FALSE(scene->BumpPath());
  EXPECT_TRUE(device->VertexShaders().empty());
  EXPECT_EQ(scene->gateLeftBump.objectCount, 0);
}

TEST_F(SceneRenderTest, FrameDrawsTheWorldInItsOrder) {
  Init();
  RenderOneFrame();
  ASSERT_GT(device->Clears().size(), firstClear);
  const auto& clear = device->Clears()[firstClear];
  EXPECT_EQ(clear.color, 0xFF003700u);
  EXPECT_EQ(clear.flags, static_cast<DWORD>(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER));

  const auto draws = FrameDraws();
  ASSERT_GT(draws.size(), 10u);
  // Troops on the fixed-function path are lit by the directional light.
  int litMeshDraws = 0;
  for (const DrawCall* d : draws)
    litMeshDraws += d->state.vertexShader == 0x352 && d->state.RenderState(D3DRS_LIGHTING) == TRUE ? 1 : 0;
  EXPECT_GT(litMeshDraws, 0);

  // The sky: six unlit faces centred on the eye, after every opaque draw, pinned to the far end of
  // the depth range and tested against it without writing it, so it fills only what is left.
  auto sky = std::find_if(draws.begin(), draws.end(), [](const DrawCall* d) { return d->state.viewport.MinZ == 1.0f; });
  ASSERT_LE(sky + 6, draws.end());
  for (auto d = draws.begin(); d != sky; ++d) EXPECT_EQ((*d)->state.RenderState(D3DRS_ALPHABLENDENABLE), FALSE);
  for (int i = 0; i < 6; ++i) {
    const DrawCall* d = sky[i];
    EXPECT_EQ(d->primitiveCount, 2u);
    EXPECT_EQ(d->startVertex, 6u * i);
    EXPECT_EQ(d->state.viewport.MaxZ, 1.0f);
    EXPECT_EQ(d->state.RenderState(D3DRS_ZENABLE), static_cast<DWORD>(TRUE));
    EXPECT_EQ(d->state.RenderState(D3DRS_ZFUNC), static_cast<DWORD>(D3DCMP_LESSEQUAL));
    EXPECT_EQ(d->state.RenderState(D3DRS_ZWRITEENABLE), static_cast<DWORD>(FALSE));
    EXPECT_EQ(d->state.RenderState(D3DRS_LIGHTING), static_cast<DWORD>(FALSE));
    EXPECT_EQ(d->state.RenderState(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(FALSE));
    const D3DMATRIX v = d->state.Transform(D3DTS_VIEW);
    EXPECT_EQ(v._41, 0.0f);
    EXPECT_EQ(v._43, 0.0f);
  }
  EXPECT_EQ(sky[6]->state.viewport.MinZ, 0.0f);  // the frame's own depth range back for the rest

  // Light shafts: 16 triangles blended over the frame with the current fire frame.
  auto shafts = std::find_if(draws.begin(), draws.end(), [](const DrawCall* d) {
    return d->primitiveCount == 2 * kLightShaftStrips && d->state.RenderState(D3DRS_DESTBLEND) == D3DBLEND_INVSRCALPHA;
  });
  ASSERT_NE(shafts, draws.end());
  EXPECT_EQ((*shafts)->state.RenderState(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHA));
  EXPECT_EQ((*shafts)->state.RenderState(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
  EXPECT_EQ((*shafts)->state.textures[0], textures->Texture(scene->fireFrames[scene->fire.frame].index));

  // Particles last: additive, no depth writes, one call for every live particle.
  const DrawCall* last = draws.back();
  EXPECT_EQ(scene->particles.drawnCount, ActiveParticleCount(scene->particles.cloud));
  EXPECT_EQ(last->primitiveCount, 2u * static_cast<UINT>(ActiveParticleCount(scene->particles.cloud)));
  EXPECT_EQ(last->state.RenderState(D3DRS_ZWRITEENABLE), static_cast<DWORD>(FALSE));
  EXPECT_EQ(last->state.RenderState(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_ONE));
  EXPECT_EQ(last->state.textures[0], textures->Texture(scene->particles.texture.index));
  // No cross-fade while its alpha is 0.
  for (const DrawCall* d : draws) EXPECT_NE(d->primitiveType, D3DPT_TRIANGLESTRIP);
}

TEST_F(SceneRenderTest, ArmyShadowIsDrawnIntoTheMaskAndLaidOverTheRoad) {
  Init();
  RenderOneFrame();
  IDirect3DSurface8* mask = textures->SurfaceOf(scene->shadowTarget.index);
  const auto draws = FrameDraws();
  int silhouettes = 0;
  const DrawCall* edge = nullptr;
  const DrawCall* road = nullptr;
  for (const DrawCall* d : draws) {
    if (IsSurface(d->state.renderTarget, mask)) {
      if (d->state.vertexShader == 0x352) {
        ++silhouettes;
        EXPECT_EQ(d->state.StageState(0, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_SELECTARG2));
        EXPECT_EQ(d->state.StageState(0, D3DTSS_COLORARG2), static_cast<DWORD>(D3DTA_TFACTOR));
        EXPECT_EQ(d->state.RenderState(D3DRS_TEXTUREFACTOR), 0xFFFFFFFFu);
      } else {
        edge = d;
      }
    } else if (d->state.RenderState(D3DRS_DESTBLEND) == D3DBLEND_INVSRCCOLOR) {
      road = d;
    }
  }
  EXPECT_GT(silhouettes, 0);
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(edge->primitiveCount, 4u);
  EXPECT_EQ(edge->state.RenderState(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
  EXPECT_EQ(edge->state.RenderState(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHA));
  EXPECT_EQ(edge->state.textures[0], nullptr);
  ASSERT_NE(road, nullptr);
  EXPECT_EQ(road->primitiveCount, 4u);
  EXPECT_EQ(road->state.RenderState(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_ZERO));
  EXPECT_EQ(road->state.textures[0], textures->Texture(scene->shadowTarget.index));
  // Lying in the road's plane, the quad needs a depth bias to win over the road; nothing else has one.
  EXPECT_EQ(road->state.RenderState(D3DRS_ZBIAS), kRoadShadowDepthBias);
  int biased = 0;
  for (const DrawCall* d : draws) biased += d->state.RenderState(D3DRS_ZBIAS) != 0 ? 1 : 0;
  EXPECT_EQ(biased, 1);
  // The mask's own clear: black, target only.
  bool maskCleared = false;
  for (const auto& c : device->Clears()) maskCleared |= c.flags == D3DCLEAR_TARGET && c.color == 0xFF000000u;
  EXPECT_TRUE(maskCleared);
  // The frame's own view and target are back afterwards.
  EXPECT_FALSE(IsSurface(device->State().renderTarget, mask));
}

// The shadow mask and the capture need their own targets: when a target is missing (its texture
// refused) or the device will not draw into it, the pass is skipped instead of clearing the frame
// and drawing silhouettes over it, and a cut without its picture is a plain one.
TEST_F(SceneRenderTest, PassesWithoutTheirTargetsAreSkipped) {
  for (const char* why : {"missing", "refused"}) {
    Init();
    IDirect3DSurface8* backBuffer = device->State().renderTarget;
    if (why[0] == 'm') {
      scene->shadowTarget.index = -1;
      scene->crossFade.capture.index = -1;
    } else {
      device->failSetRenderTarget = [backBuffer](IDirect3DSurface8* target) {
        return target == backBuffer ? D3D_OK : D3DERR_INVALIDCALL;
      };
    }
    RenderOneFrame();
    for (const DrawCall* d : FrameDraws()) {
      EXPECT_EQ(d->state.renderTarget, backBuffer) << why;
      EXPECT_NE(d->state.StageState(0, D3DTSS_COLORARG2), static_cast<DWORD>(D3DTA_TFACTOR)) << why << ": a silhouette";
      EXPECT_NE(d->state.RenderState(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_INVSRCCOLOR))
          << why << ": road shadow";
    }
    ASSERT_EQ(device->Clears().size(), firstClear + 1) << why << ": only the frame's own clear";

    const size_t draws = device->Draws().size();
    scene->crossFade.timing.alpha = 100.0f;  // an earlier fade still running
    scene->StartCut(device.Get());
    EXPECT_EQ(device->Draws().size(), draws) << why;
    EXPECT_EQ(scene->crossFade.timing.alpha, 0.0f) << why;
    EXPECT_EQ(device->State().renderTarget, backBuffer) << why;
  }
}

TEST_F(SceneRenderTest, CrossFadeDarkensTheFrameThenAddsTheCapture) {
  Init();
  OpenGates();
  scene->crossFade.timing.alpha = 128.0f;
  const size_t first = device->Draws().size();
  scene->Render(device.Get());
  device->EndScene();
  std::vector<const DrawCall*> strips;
  for (size_t i = first; i < device->Draws().size(); ++i)
    if (device->Draws()[i].primitiveType == D3DPT_TRIANGLESTRIP) strips.push_back(&device->Draws()[i]);
  ASSERT_EQ(strips.size(), 2u);
  EXPECT_EQ(strips[0]->state.RenderState(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_ZERO));
  EXPECT_EQ(strips[0]->state.RenderState(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
  EXPECT_EQ(strips[0]->state.textures[0], nullptr);
  EXPECT_EQ(strips[0]->state.RenderState(D3DRS_ZENABLE), static_cast<DWORD>(FALSE));
  EXPECT_EQ(strips[1]->state.RenderState(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHA));
  EXPECT_EQ(strips[1]->state.RenderState(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_ONE));
  EXPECT_EQ(strips[1]->state.RenderState(D3DRS_ALPHAREF), 0u);
  EXPECT_EQ(strips[1]->state.RenderState(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(TRUE));
  EXPECT_EQ(strips[1]->state.textures[0], textures->Texture(scene->crossFade.capture.index));
  EXPECT_EQ(strips[1]->state.vertexShader, 0x144u);
  EXPECT_EQ(device->State().RenderState(D3DRS_ZENABLE), static_cast<DWORD>(TRUE));
}

TEST_F(SceneRenderTest, CaptureDrawsTheWorldIntoTheCaptureTexture) {
  Init();
  IDirect3DSurface8* backBuffer = device->State().renderTarget;
  const size_t first = device->Draws().size();
  const size_t firstClear = device->Clears().size();
  scene->CaptureFrame(device.Get());
  IDirect3DSurface8* capture = textures->SurfaceOf(scene->crossFade.capture.index);
  ASSERT_GT(device->Draws().size(), first);
  EXPECT_TRUE(IsSurface(device->Draws()[first].state.renderTarget, capture));
  EXPECT_TRUE(device->Draws()[first].insideScene);
  EXPECT_EQ(device->State().renderTarget, backBuffer);
  ASSERT_GT(device->Clears().size(), firstClear);
  EXPECT_EQ(device->Clears()[firstClear].flags, static_cast<DWORD>(D3DCLEAR_ZBUFFER));
}

TEST_F(SceneRenderTest, NoLiveParticleDrawsNothingAndBindsNothing) {
  Init();
  for (Particle& p : scene->particles.cloud.slots) p.active = false;
  const size_t draws = device->Draws().size(), textureChanges = device->TextureLog().size();
  DrawParticles(scene->particles, device.Get(), *textures);
  EXPECT_EQ(device->Draws().size(), draws);
  EXPECT_EQ(device->TextureLog().size(), textureChanges);
  EXPECT_EQ(scene->particles.drawnCount, 0);
}

TEST_F(SceneRenderTest, ParticleSpritesFaceTheCamera) {
  Init();
  ParticleSystem& ps = scene->particles;
  for (Particle& p : ps.cloud.slots) p.active = false;
  ParticleSpawn s{};
  s.position = {10, 20, 30};
  s.startSize = s.endSize = 5;
  s.lifetime = 8;
  s.maxAlpha = 200;
  s.fadeStart = kSymmetricFade;
  s.red = s.green = s.blue = 70;
  SpawnParticle(ps.cloud, s);
  ps.cloud.slots[0].age = 4.0f;
  // A camera looking along +x: its inverse view turns the template quad into the y-z plane.
  D3DXMATRIX view, inverse;
  BuildLookAtMatrix(&view, D3DXVECTOR3(0, 20, 30), D3DXVECTOR3(1, 20, 30), D3DXVECTOR3(0, 1, 0));
  D3DXMatrixInverse(&inverse, nullptr, &view);
  SceneVertex out[6];
  ASSERT_EQ(BuildParticleSprites(ps, inverse, out), 1);
  for (const SceneVertex& v : out) {
    EXPECT_NEAR(v.x, 10.0f, 1e-4f);
    EXPECT_NEAR(std::abs(v.y - 20.0f), 5.0f, 1e-4f);
    EXPECT_NEAR(std::abs(v.z - 30.0f), 5.0f, 1e-4f);
    EXPECT_EQ(v.diffuse, 0xC8464646u);  // alpha 200 at half life, grey 70
  }
}

}  // namespace

}  // namespace skv
