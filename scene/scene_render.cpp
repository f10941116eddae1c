// Drawing the scene: device state, the world in its fixed order, and both lighting paths for the
// gates and the army.
#include <cmath>
#include <utility>

#include "gfx/vertex_buffer_pool.h"
#include "scene/army_placement.h"
#include "geometry/geometry.h"
#include "scene/hand_built_meshes.h"
#include "scene/road_shadow.h"
#include "scene/scene.h"
#include "scene/scene_textures.h"

namespace skv {

namespace {

constexpr D3DCOLOR kClearColour = 0xFF003700;
constexpr D3DCOLOR kSceneAmbient = 0xFF191919;
constexpr float kHorizontalFov = 0.942478f;  // 54 degrees
constexpr float kVerticalFov = 0.767945f;    // 44 degrees
constexpr float kNear = 0.05f;
constexpr float kNominalFar = 300.0f;

const D3DXVECTOR3 kFirePositions[2] = {{-339.75f, 246.7f, -415.5f}, {-340.75f, 246.7f, 93.75f}};

void SetStage(IDirect3DDevice8* d, DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  d->SetTextureStageState(stage, type, value);
}

void SetFilters(IDirect3DDevice8* d, DWORD stage, DWORD minMag, DWORD mip, DWORD address) {
  SetStage(d, stage, D3DTSS_MINFILTER, minMag);
  SetStage(d, stage, D3DTSS_MIPFILTER, mip);
  SetStage(d, stage, D3DTSS_MAGFILTER, minMag);
  SetStage(d, stage, D3DTSS_ADDRESSU, address);
  SetStage(d, stage, D3DTSS_ADDRESSV, address);
}

void Modulate(IDirect3DDevice8* d, DWORD stage, DWORD op, DWORD arg2) {
  SetStage(d, stage, D3DTSS_COLOROP, op);
  SetStage(d, stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  SetStage(d, stage, D3DTSS_COLORARG2, arg2);
}

BumpLight BumpLightOf(const PointLight& light) {
  return BumpLight{light.position, D3DXVECTOR3(light.red, light.green, light.blue), light.range};
}

}  // namespace

D3DXMATRIX SceneProjection() {
  D3DXMATRIX p;
  D3DXMatrixIdentity(&p);
  const float q = kNominalFar / (kNominalFar - kNear);
  p._11 = 1.0f / std::tan(kHorizontalFov / 2.0f);
  p._22 = 1.0f / std::tan(kVerticalFov / 2.0f);
  p._33 = q;
  p._34 = 1.0f;
  p._43 = -q * kNear;
  p._44 = 1.0f;
  return p;
}

Scene::Scene() = default;

Scene::~Scene() = default;

void Scene::RestoreDeviceObjects(IDirect3DDevice8* d) {
  D3DCAPS8 caps{};
  d->GetDeviceCaps(&caps);
  bumpSupported = BumpSupported(caps);

  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  d->SetRenderState(D3DRS_ALPHAREF, 48);
  d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
  d->SetRenderState(D3DRS_DITHERENABLE, TRUE);
  d->SetRenderState(D3DRS_ZENABLE, TRUE);
  d->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
  d->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
  d->SetRenderState(D3DRS_FOGENABLE, FALSE);
  d->SetRenderState(D3DRS_LIGHTING, TRUE);
  d->SetRenderState(D3DRS_SPECULARENABLE, FALSE);

  SetStage(d, 1, D3DTSS_TEXCOORDINDEX, 0);
  Modulate(d, 0, D3DTOP_MODULATE, D3DTA_DIFFUSE);
  SetStage(d, 0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  SetStage(d, 0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  SetStage(d, 0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  Modulate(d, 1, D3DTOP_MODULATE, D3DTA_CURRENT);
  SetStage(d, 1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  SetFilters(d, 0, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTADDRESS_WRAP);
  SetFilters(d, 1, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTADDRESS_WRAP);

  D3DMATERIAL8 material{};
  material.Diffuse = {0.95f, 0.95f, 0.95f, 1.0f};
  material.Ambient = {0.65f, 0.65f, 0.65f, 1.0f};
  material.Specular = {0.8f, 0.8f, 0.8f, 1.0f};
  material.Power = 25.0f;
  d->SetMaterial(&material);

  D3DLIGHT8 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
  light.Specular = {0.95f, 0.95f, 0.95f, 0.0f};
  light.Ambient = {0.65f, 0.65f, 0.65f, 0.0f};
  light.Direction = D3DXVECTOR3(-0.55f, -0.65f, 0.05f);
  d->SetLight(0, &light);
  d->LightEnable(0, TRUE);

  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  d->SetTransform(D3DTS_WORLD, &identity);
  const D3DXMATRIX projection = SceneProjection();
  d->SetTransform(D3DTS_PROJECTION, &projection);
}

void Scene::Render(IDirect3DDevice8* d) {
  d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClearColour, 1.0f, 0);
  DrawWorld(d);
  if (crossFade.timing.alpha != 0.0f && passes.Begin(RenderPass::CrossFade)) {
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    DrawCrossFade(crossFade, d, *services.textures);
    passes.End(RenderPass::CrossFade);
  }
}

void Scene::ReleaseDeviceObjects(IDirect3DDevice8* d) {
  ReleaseParticles(particles);
  ReleaseCrossFade(crossFade);
  ReleaseLightingTextures(lightingTextures);
  if (d != nullptr) DeleteSceneShaders(d, shaders);
}

bool Scene::CaptureFrame(IDirect3DDevice8* d) {
  if (!passes.Begin(RenderPass::Capture)) return false;  // skipped: the cut is a plain one
  IDirect3DSurface8* savedTarget = nullptr;
  IDirect3DSurface8* savedDepth = nullptr;
  D3DVIEWPORT8 savedViewport{};
  d->BeginScene();
  const bool capturing = BeginCapture(crossFade, d, *services.textures, savedTarget, savedDepth, savedViewport);
  if (capturing) {
    DrawWorld(d);
    EndCapture(d, savedTarget, savedDepth, savedViewport);
  }
  d->EndScene();
  passes.End(RenderPass::Capture);
  return capturing;
}

// The ambient pass of the bump path: the model drawn once with the ambient vertex shader and
// world * view * projection for the given world matrix.
void Scene::AmbientPass(IDirect3DDevice8* d, EmdMesh& model, const D3DXMATRIX& world) {
  D3DXMATRIX view, projection, wvp;
  d->GetTransform(D3DTS_VIEW, &view);
  d->GetTransform(D3DTS_PROJECTION, &projection);
  D3DXMatrixMultiply(&wvp, &world, &view);
  D3DXMatrixMultiply(&wvp, &wvp, &projection);
  D3DXMatrixTranspose(&wvp, &wvp);
  d->SetVertexShaderConstant(kVsWorldViewProj, &wvp, kVsWorldViewProjRows);
  model.vertexShader = shaders.ambientVertex;
  model.Draw(d, frustum);
}

// One additive bump pass per light from firstLight to lastLight, in the model's own space.
void Scene::BumpPasses(IDirect3DDevice8* d, EmdMesh& model, int firstLight, int lastLight) {
  BumpLight passLights[kMaxPointLights];
  int count = 0;
  for (int i = firstLight; i <= lastLight && count < kMaxPointLights; ++i) passLights[count++] = BumpLightOf(lights[i]);
  DrawBumpPasses(d, model, frustum, BumpShaderPair{shaders.bumpVertex, shaders.bumpPixel}, camEye, passLights, count);
}

template <class Draw>
void Scene::ForEachPlacedTroopModel(Draw&& draw) {
  for (const Troop& t : army.slots) {
    if (!t.active || t.kind < 0 || t.kind >= kTroopKindCount) continue;
    ForEachPlacedModelOf(t, draw);
  }
}

template <class Draw>
void Scene::ForEachPlacedModelOf(const Troop& t, Draw&& draw) {
  EmdMesh& body = kindModels[t.kind];
  PlaceTroop(body, t);
  draw(body);
  const bool armed = t.kind < kOrcKindCount;
  if (armed && t.shield >= 0 && t.shield < kShieldKinds) {
    PlaceShield(shieldModels[t.shield], body, roster.kinds[t.kind], t.shield);
    draw(shieldModels[t.shield]);
  }
  if (armed && t.weapon >= 0 && t.weapon < kWeaponKinds) {
    PlaceWeapon(weaponModels[t.weapon], body, roster.kinds[t.kind], t.weapon);
    draw(weaponModels[t.weapon]);
  }
  for (int i = 0; i < t.wheelCount && i < kMaxWheels; ++i) {
    PlaceWheel(wheelModel, t, i);
    draw(wheelModel);
  }
}

// Every active troop with its equipment and wheels, placed and drawn on the chosen path.
void Scene::DrawTroops(IDirect3DDevice8* d, bool bumpPath) {
  auto draw = [&](EmdMesh& model) {
    if (bumpPath) {
      d->SetPixelShader(shaders.ambientPixel);
      AmbientPass(d, model, model.world);
      BumpPasses(d, model, 1, lightCount - 1);
      d->SetPixelShader(0);
    } else {
      model.Draw(d, frustum);
    }
  };
  ForEachPlacedTroopModel(draw);
}

void Scene::DrawWorld(IDirect3DDevice8* d) {
  SceneTextureSource& textures = *services.textures;
  VertexBufferPool& pool = *services.pool;
  const bool bumpPath = BumpPath();

  // 1. Unlit until the scenery's stages are set; the sky comes after the opaque world (step 7).
  d->SetRenderState(D3DRS_LIGHTING, FALSE);
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  d->SetRenderState(D3DRS_ZENABLE, TRUE);
  d->SetRenderState(D3DRS_AMBIENT, kSceneAmbient);

  // 2. Colour map times the light map (stage 1, set 1), brightened four times.
  SetStage(d, 1, D3DTSS_TEXCOORDINDEX, 1);
  Modulate(d, 0, D3DTOP_MODULATE, D3DTA_DIFFUSE);
  SetStage(d, 0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  SetStage(d, 0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  SetStage(d, 0, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
  Modulate(d, 1, D3DTOP_MODULATE4X, D3DTA_CURRENT);

  // 3. The lighting textures for the bump passes.
  if (bumpPath) {
    SetFilters(d, 0, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTADDRESS_WRAP);
    SetFilters(d, 1, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTADDRESS_WRAP);
    for (DWORD stage = 2; stage <= 5; ++stage) SetFilters(d, stage, D3DTEXF_LINEAR, D3DTEXF_POINT, D3DTADDRESS_CLAMP);
    d->SetTexture(2, lightingTextures.normalisation.Texture());
    d->SetTexture(3, lightingTextures.normalisation.Texture());
    d->SetTexture(4, lightingTextures.falloff.Texture());
    d->SetTexture(5, lightingTextures.specular.Texture());
  }

  // 4. The scenery.
  MapDrawInputs inputs;
  inputs.frustum = frustum;
  inputs.ambientVertexShader = shaders.ambientVertex;
  inputs.ambientPixelShader = shaders.ambientPixel;
  inputs.bump = BumpShaderPair{shaders.bumpVertex, shaders.bumpPixel};
  inputs.bumpPath = bumpPath;
  inputs.viewerPosition = camEye;
  inputs.light = BumpLightOf(lights[0]);
  inputs.visibleTiles = visibleTiles;
  if (passes.Begin(RenderPass::Scenery)) {
    map.DrawMap(d, inputs);
    passes.End(RenderPass::Scenery);
  }

  // 5. Gates and army.
  if (!bumpPath) {
    if (passes.Begin(RenderPass::Gates)) {
      gateLeft.Draw(d, frustum);
      gateRight.Draw(d, frustum);
      passes.End(RenderPass::Gates);
    }
    // The army's second maps are normal maps, read only by the bump passes: no second stage here.
    SetStage(d, 1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d->SetRenderState(D3DRS_LIGHTING, TRUE);
    if (passes.Begin(RenderPass::Army)) {
      DrawTroops(d, false);
      passes.End(RenderPass::Army);
    }
  } else {
    const D3DXVECTOR4 lightColour(lights[0].red, lights[0].green, lights[0].blue, kLightColourAlpha);
    const D3DXVECTOR4 grey(kLightColourAlpha, kLightColourAlpha, kLightColourAlpha, kLightColourAlpha);
    d->SetPixelShaderConstant(kPsLightColour, &lightColour, 1);
    for (DWORD c = kPsLightColour + 1; c < kPsLightRegisters; ++c) d->SetPixelShaderConstant(c, &grey, 1);
    // Each leaf: the plain model's ambient pass (with its twin's world matrix, no pixel shader),
    // then the bump-mapped twin lit by the scenery light. Leaf by leaf, so that the twin's passes
    // find their own transform in c16-c19.
    const std::pair<EmdMesh*, EmdMesh*> leaves[2] = {{&gateLeft, &gateLeftBump}, {&gateRight, &gateRightBump}};
    if (passes.Begin(RenderPass::Gates)) {
      for (const auto& [plain, twin] : leaves) {
        d->SetPixelShader(0);
        AmbientPass(d, *plain, twin->world);
        BumpPasses(d, *twin, 0, 0);
      }
      passes.End(RenderPass::Gates);
    }
    d->SetPixelShader(0);
    if (passes.Begin(RenderPass::Army)) {
      DrawTroops(d, true);
      passes.End(RenderPass::Army);
    }
    for (DWORD stage = 1; stage <= 5; ++stage) d->SetTexture(stage, nullptr);
  }

  // 6. Flat, unlit effects from here on, without depth writes.
  Modulate(d, 1, D3DTOP_MODULATE, D3DTA_CURRENT);
  d->SetRenderState(D3DRS_LIGHTING, FALSE);
  d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);

  // 7. The sky, behind everything: drawn at the far end of the depth range where nothing opaque
  // was drawn, so that only the pixels it shows are shaded (drawn first without depth, it shaded
  // the whole screen once more).
  if (passes.Begin(RenderPass::Sky)) {
    DrawSkyBehindTheWorld(d);
    passes.End(RenderPass::Sky);
  }

  // 8. The army's shadow on the road, when its mask could be drawn, and only when the view sees
  // some of the road: the mask is read nowhere else.
  if (passes.Begin(RenderPass::Shadow)) {
    const RoadSpan visible = VisibleRoadSpan(frustum);
    if (!visible.Empty() && RenderShadowMask(d, visible))
      DrawRoadShadow(d, pool, roadShadowSlot, textures, shadowTarget);
    passes.End(RenderPass::Shadow);
  }

  // 9. Light shafts in the gateway, coloured by the current fire frame.
  textures.SetTexture(0, fireFrames[fire.frame]);
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  if (passes.Begin(RenderPass::LightShafts)) {
    pool.SetStream(0, lightShaftSlot);
    d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2 * kLightShaftStrips);
    passes.End(RenderPass::LightShafts);
  }
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);

  // 10. The two fires, with the fire frame still bound.
  if (passes.Begin(RenderPass::Fires)) {
    for (const D3DXVECTOR3& p : kFirePositions) {
      fireModel.SetPosition(p.x, p.y, p.z);
      fireModel.Draw(d, frustum);
    }
    passes.End(RenderPass::Fires);
  }

  // 11. The particle cloud, added on top.
  d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  Modulate(d, 0, D3DTOP_MODULATE, D3DTA_DIFFUSE);
  if (passes.Begin(RenderPass::Particles)) {
    DrawParticles(particles, d, textures);
    passes.End(RenderPass::Particles);
  }
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  d->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

void Scene::DrawSkyBehindTheWorld(IDirect3DDevice8* d) {
  D3DVIEWPORT8 viewport{};
  d->GetViewport(&viewport);
  D3DVIEWPORT8 farthest = viewport;
  farthest.MinZ = farthest.MaxZ = 1.0f;  // the cleared depth: the test passes only where nothing was drawn
  d->SetViewport(&farthest);
  d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  DrawSkyBox(sky, d, 0, *services.pool, *services.textures);
  d->SetViewport(&viewport);
}

bool Scene::RenderShadowMask(IDirect3DDevice8* d, const RoadSpan& visible) {
  // Without its own target the pass would clear the frame and draw silhouettes over it: skip it.
  SceneTextureSource& textures = *services.textures;
  IDirect3DSurface8* target = textures.Surface(shadowTarget);
  if (target == nullptr) return false;
  IDirect3DSurface8* depth = textures.Surface(shadowDepth);
  IDirect3DSurface8* savedTarget = nullptr;
  IDirect3DSurface8* savedDepth = nullptr;
  D3DVIEWPORT8 savedViewport{};
  d->GetViewport(&savedViewport);
  d->GetRenderTarget(&savedTarget);
  d->GetDepthStencilSurface(&savedDepth);
  const bool set = savedTarget != nullptr && SUCCEEDED(d->SetRenderTarget(target, depth));
  target->Release();
  if (depth != nullptr) depth->Release();
  if (!set) {
    if (savedTarget != nullptr) savedTarget->Release();
    if (savedDepth != nullptr) savedDepth->Release();
    return false;
  }

  D3DXMATRIX savedView, savedProjection;
  d->GetTransform(D3DTS_VIEW, &savedView);
  d->GetTransform(D3DTS_PROJECTION, &savedProjection);
  const D3DXMATRIX shadowView = ShadowCameraView();
  const D3DXMATRIX shadowProjection = ShadowCameraProjection();
  d->SetTransform(D3DTS_VIEW, &shadowView);
  d->SetTransform(D3DTS_PROJECTION, &shadowProjection);
  ExtractFrustumPlanes(d, frustum);
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);

  // White silhouettes: every pixel drawn takes the texture factor.
  d->SetRenderState(D3DRS_ZENABLE, FALSE);
  d->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFF);
  SetStage(d, 0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  SetStage(d, 0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
  auto silhouette = [&](EmdMesh& model) {
    model.vertexShader = 0;
    model.secondTextureOn = false;
    model.Draw(d, frustum);
    model.secondTextureOn = true;
  };
  D3DXMATRIX shadowViewProjection;
  D3DXMatrixMultiply(&shadowViewProjection, &shadowView, &shadowProjection);
  for (const Troop& t : army.slots) {
    if (!t.active || t.kind < 0 || t.kind >= kTroopKindCount) continue;
    // Where the troop's silhouettes fall, posed as they will be drawn (Draw would pose them too).
    RoadSpan lands;
    ForEachPlacedModelOf(t, [&](EmdMesh& model) {
      if (model.poseDirty) model.SkinMesh();
      IncludeSilhouette(lands, model, shadowViewProjection);
    });
    if (!ShadowReaches(lands, visible)) continue;
    ForEachPlacedModelOf(t, silhouette);
  }

  // Fade the mask out towards the far end of the road: mask * quad alpha + quad * (1 - alpha).
  // Where the quad is opaque (x up to 0) that leaves the mask as it is: only its fading part is
  // drawn, and only when the view sees road that reads it.
  Modulate(d, 0, D3DTOP_MODULATE, D3DTA_DIFFUSE);
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_INVSRCALPHA);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_SRCALPHA);
  d->SetTexture(0, nullptr);
  services.pool->SetStream(0, maskEdgeSlot);
  const RoadSpan fading{-kRoadMinX / (kRoadMaxX - kRoadMinX), 1.0f};
  if (ShadowReaches(fading, visible))
    d->DrawPrimitive(D3DPT_TRIANGLELIST, kRoadQuadFadeFirstVertex, kRoadQuadFadeTriangles);
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);

  // Setting a target resets the viewport to the whole target; the capture draws into a part of its own.
  d->SetRenderTarget(savedTarget, savedDepth);
  d->SetViewport(&savedViewport);
  d->SetTransform(D3DTS_VIEW, &savedView);
  d->SetTransform(D3DTS_PROJECTION, &savedProjection);
  ExtractFrustumPlanes(d, frustum);
  savedTarget->Release();
  if (savedDepth != nullptr) savedDepth->Release();
  d->SetRenderState(D3DRS_ZENABLE, TRUE);
  return true;
}

}  // namespace skv
