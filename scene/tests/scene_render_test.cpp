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
    RenderFrame();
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

  // The sky: five unlit faces (no bottom) centred on the eye, after every opaque draw, pinned to
  // the far end of the depth range and tested against it without writing it, so it fills only
  // what is left.
  auto sky = std::find_if(draws.begin(), draws.end(), [](const DrawCall* d) { return d->state.viewport.MinZ == 1.0f; });
  ASSERT_LE(sky + kSkyBoxFaces + 1, draws.end());
  for (auto d = draws.begin(); d != sky; ++d) EXPECT_EQ((*d)->state.RenderState(D3DRS_ALPHABLENDENABLE), FALSE);
  for (int i = 0; i < kSkyBoxFaces; ++i) {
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
  EXPECT_EQ(sky[kSkyBoxFaces]->state.viewport.MinZ, 0.0f);  // the frame's own depth range back for the rest

  // Light shafts: 16 triangles blended over the frame with the current fire frame.
  auto shafts = std::find_if(draws.begin(), draws.end(), [](const DrawCall* d) {
    return d->primitiveCount == 2 * kLightShaftStrips && d->state.RenderState(D3DRS_DESTBLEND) == D3DBLEND_INVSRCALPHA;
  });
  ASSERT_NE(shafts, draws.end());
  EXPECT_EQ((*shafts)->state.RenderState(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHA));
  EXPECT_EQ((*shafts)->state.RenderState(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
  EXPECT_EQ((*shafts)->state.textures[0], textures->Texture(scene->fireFrames[scene->fire.frame].index));

  // Particles last: additive, no depth writes, one call for the sprites that add something.
  const DrawCall* last = draws.back();
  EXPECT_GT(scene->particles.drawnCount, 0);
  EXPECT_LE(scene->particles.drawnCount, ActiveParticleCount(scene->particles.cloud));
  EXPECT_EQ(last->primitiveCount, static_cast<UINT>(kParticleSpriteTriangles * scene->particles.drawnCount));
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
  // Only the fading part: where the quad is opaque the blend leaves the mask as it was.
  EXPECT_EQ(edge->startVertex, static_cast<UINT>(kRoadQuadFadeFirstVertex));
  EXPECT_EQ(edge->primitiveCount, static_cast<UINT>(kRoadQuadFadeTriangles));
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

TEST_F(SceneRenderTest, CrossFadeBlendsTheCaptureOverTheFrameInOneLayer) {
  Init();
  OpenGates();
  scene->crossFade.timing.alpha = 128.0f;
  scene->crossFade.captureU = 0.75f;  // a capture drawn at 768 x 600
  scene->crossFade.captureV = 600.0f / 1024.0f;
  const size_t first = device->Draws().size();
  RenderFrame();
  std::vector<const DrawCall*> strips;
  for (size_t i = first; i < device->Draws().size(); ++i)
    if (device->Draws()[i].primitiveType == D3DPT_TRIANGLESTRIP) strips.push_back(&device->Draws()[i]);
  ASSERT_EQ(strips.size(), 1u);
  const DrawCall& fade = *strips[0];
  // new * (1 - a) + old * a
  EXPECT_EQ(fade.state.RenderState(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHA));
  EXPECT_EQ(fade.state.RenderState(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
  EXPECT_EQ(fade.state.RenderState(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(TRUE));
  EXPECT_EQ(fade.state.RenderState(D3DRS_ZENABLE), static_cast<DWORD>(FALSE));
  EXPECT_EQ(fade.state.RenderState(D3DRS_ALPHAREF), 0u);
  EXPECT_EQ(fade.state.textures[0], textures->Texture(scene->crossFade.capture.index));
  // The weight is the diffuse alpha: the capture's own alpha channel must not enter it.
  EXPECT_EQ(fade.state.StageState(0, D3DTSS_ALPHAOP), static_cast<DWORD>(D3DTOP_SELECTARG1));
  EXPECT_EQ(fade.state.StageState(0, D3DTSS_ALPHAARG1), static_cast<DWORD>(D3DTA_DIFFUSE));
  EXPECT_EQ(fade.state.vertexShader, 0x144u);
  EXPECT_EQ(device->State().RenderState(D3DRS_ZENABLE), static_cast<DWORD>(TRUE));
  // The quad shows exactly the part of the texture the capture drew into, texel centres on pixels.
  auto* quad = static_cast<skv::RecordingVertexBuffer*>(scene->crossFade.quad);
  const auto* v = reinterpret_cast<const ScreenVertex*>(quad->Bytes().data());
  const float half = 0.5f / 1024.0f;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(v[i].diffuse, 0x80FFFFFFu) << i;
    EXPECT_FLOAT_EQ(v[i].u, v[i].x == 0.0f ? half : 0.75f + half) << i;
    EXPECT_FLOAT_EQ(v[i].v, v[i].y == 0.0f ? half : 600.0f / 1024.0f + half) << i;
  }
}

TEST_F(SceneRenderTest, CaptureDrawsTheWorldIntoTheCaptureTextureAtTheFramesSize) {
  Init();
  IDirect3DSurface8* backBuffer = device->State().renderTarget;
  struct Case {
    DWORD width, height;  // the frame's viewport
    DWORD captureWidth, captureHeight;
  };
  for (const Case c : {Case{640, 480, 640, 480}, Case{1024, 768, 1024, 768}, Case{1920, 1080, 1024, 1024}}) {
    D3DVIEWPORT8 frame{0, 0, c.width, c.height, 0.0f, 1.0f};
    device->SetViewport(&frame);
    const size_t first = device->Draws().size();
    const size_t firstClear = device->Clears().size();
    ASSERT_TRUE(scene->CaptureFrame(device.Get()));
    IDirect3DSurface8* capture = textures->SurfaceOf(scene->crossFade.capture.index);
    ASSERT_GT(device->Draws().size(), first);
    EXPECT_TRUE(device->Draws()[first].insideScene);
    // Every draw into the capture, also those after the shadow mask's own target, at that size.
    int drawsIntoCapture = 0;
    for (size_t i = first; i < device->Draws().size(); ++i) {
      const DrawCall& d = device->Draws()[i];
      if (!IsSurface(d.state.renderTarget, capture)) continue;
      ++drawsIntoCapture;
      EXPECT_EQ(d.state.viewport.Width, c.captureWidth) << c.width << " draw " << i - first;
      EXPECT_EQ(d.state.viewport.Height, c.captureHeight) << c.width << " draw " << i - first;
    }
    EXPECT_GT(drawsIntoCapture, 0);
    EXPECT_FLOAT_EQ(scene->crossFade.captureU, static_cast<float>(c.captureWidth) / 1024.0f);
    EXPECT_FLOAT_EQ(scene->crossFade.captureV, static_cast<float>(c.captureHeight) / 1024.0f);
    // The frame's target and viewport are back afterwards.
    EXPECT_EQ(device->State().renderTarget, backBuffer);
    EXPECT_EQ(device->State().viewport.Width, c.width);
    EXPECT_EQ(device->State().viewport.Height, c.height);
    ASSERT_GT(device->Clears().size(), firstClear);
    EXPECT_EQ(device->Clears()[firstClear].flags, static_cast<DWORD>(D3DCLEAR_ZBUFFER));
  }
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

// A camera at (0, 20, 30) looking along +x, and a particle of half-size 5 in front of it.
class ParticleSpriteTest : public SceneRenderTest {
 protected:
  void SetUp() override {
    Init();
    for (Particle& p : scene->particles.cloud.slots) p.active = false;
    D3DXMATRIX projection = SceneProjection();
    BuildLookAtMatrix(&view, D3DXVECTOR3(0, 20, 30), D3DXVECTOR3(1, 20, 30), D3DXVECTOR3(0, 1, 0));
    D3DXMatrixInverse(&inverse, nullptr, &view);
    FrustumPlanesFromMatrices(view, projection, planes);
  }
  Particle& Spawn(D3DXVECTOR3 position, float age, std::uint8_t grey = 70) {
    ParticleSpawn s{};
    s.position = position;
    s.startSize = s.endSize = 5;
    s.lifetime = 8;
    s.maxAlpha = 200;  // 50 per second of age up to half life
    s.fadeStart = kSymmetricFade;
    s.red = s.green = s.blue = grey;
    SpawnParticle(scene->particles.cloud, s);
    Particle& p = scene->particles.cloud.slots[ActiveParticleCount(scene->particles.cloud) - 1];
    p.age = age;
    return p;
  }
  D3DXMATRIX view, inverse;
  D3DXPLANE planes[6];
  SceneVertex out[kParticleSlots * kParticleSpriteVertices];
};

TEST_F(ParticleSpriteTest, SpritesAreOctagonsAroundThePuffFacingTheCamera) {
  Spawn({10, 20, 30}, 4.0f);
  ASSERT_EQ(BuildParticleSprites(scene->particles, inverse, planes, out), 1);
  const float outer = kParticleSpriteInnerRadius / std::cos(3.14159265f / 8.0f);
  for (int i = 0; i < kParticleSpriteVertices; ++i) {
    const SceneVertex& v = out[i];
    EXPECT_NEAR(v.x, 10.0f, 1e-4f);  // in the plane facing the camera
    EXPECT_NEAR(std::hypot(v.y - 20.0f, v.z - 30.0f), 5.0f * outer, 1e-4f) << i;
    // The texture coordinates say where in the puff's square the corner lies.
    EXPECT_NEAR(std::hypot(2.0f * v.u - 1.0f, 1.0f - 2.0f * v.v), outer, 1e-5f) << i;
    EXPECT_NEAR(v.y - 20.0f, 5.0f * (1.0f - 2.0f * v.v), 1e-4f) << i;
    EXPECT_EQ(v.diffuse, 0xC8464646u);  // alpha 200 at half life, grey 70
  }
  // Every triangle clockwise on the screen, as the device's default culling keeps them.
  D3DXMATRIX viewProjection, projection = SceneProjection();
  D3DXMatrixMultiply(&viewProjection, &view, &projection);
  for (int t = 0; t < kParticleSpriteTriangles; ++t) {
    D3DXVECTOR3 screen[3];
    for (int k = 0; k < 3; ++k) {
      const SceneVertex& v = out[3 * t + k];
      const D3DXVECTOR3 p(v.x, v.y, v.z);
      D3DXVec3TransformCoord(&screen[k], &p, &viewProjection);
    }
    // Clip space has y up: clockwise on screen is a negative signed area here.
    const float area = (screen[1].x - screen[0].x) * (screen[2].y - screen[0].y) -
                       (screen[2].x - screen[0].x) * (screen[1].y - screen[0].y);
    EXPECT_LT(area, 0.0f) << "triangle " << t;
  }
}

TEST_F(ParticleSpriteTest, SpritesThatAddNothingAreLeftOut) {
  const struct {
    const char* what;
    D3DXVECTOR3 position;
    float age;
    std::uint8_t grey;
    bool drawn;
  } cases[] = {
      {"just born: alpha 0", {10, 20, 30}, 0.0f, 70, false},
      {"alpha 1 of grey 70: below half a step", {10, 20, 30}, 0.03f, 70, false},
      {"alpha 2 of grey 70: one step", {10, 20, 30}, 0.045f, 70, true},
      {"black at full alpha", {10, 20, 30}, 4.0f, 0, false},
      {"behind the camera", {-10, 20, 30}, 4.0f, 70, false},
      {"beside the view", {10, 20, 60}, 4.0f, 70, false},
      {"centre beside the view, sprite reaching in", {10, 20, 30 + 10 * 0.5095f + 4}, 4.0f, 70, true},
  };
  for (const auto& c : cases) {
    for (Particle& p : scene->particles.cloud.slots) p.active = false;
    Spawn(c.position, c.age, c.grey);
    EXPECT_EQ(BuildParticleSprites(scene->particles, inverse, planes, out), c.drawn ? 1 : 0) << c.what;
  }
  // Without view planes only what adds nothing is left out.
  for (Particle& p : scene->particles.cloud.slots) p.active = false;
  Spawn({-10, 20, 30}, 4.0f);
  Spawn({10, 20, 30}, 0.0f);
  EXPECT_EQ(BuildParticleSprites(scene->particles, inverse, nullptr, out), 1);
}

}  // namespace

}  // namespace skv
