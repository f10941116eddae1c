/*
 * Runs a scene with shader lighting switched on against a recording device, then reads the
 * recorded draw calls back. The tests that need a frame open the gates and render one, and the
 * assertions look at the state stored with each draw: shaders, textures, constants and blending.
 * Draws are told apart by the vertex buffer on stream 0, which is looked up through the pool.
 * Tests that walk the draws note the draw count before rendering, so that earlier draws are left
 * out.
 */
#include <cmath>

#include "scene/tests/scene_test_base.h"

namespace skv {

namespace {

using skv::DrawCall;

class SceneBumpTest : public SceneTest {
 protected:
  // Both arguments matter: the option puts the shader sources among the assets, and the flag asks
  // for the lighting that uses them. With either one missing, BumpPath() is false.
  void SetUp() override { Init({.shaders = true}, true); }
  // Follows the first object's slot number into the pool. at(0) throws for a mesh without objects,
  // which is why IsMap tests for an empty mesh first.
  IDirect3DVertexBuffer8* BufferOf(const EmdMesh& model) const {
    return pool->vertexSlots[model.objects.at(0).vertexBuffer].buffer;
  }
  bool IsGate(const DrawCall& d) const {
    return d.state.streams[0].buffer == BufferOf(scene->gateLeft) ||
           d.state.streams[0].buffer == BufferOf(scene->gateRight);
  }
  bool IsMap(const DrawCall& d) const {
    for (int m = 0; m < scene->map.meshCount; ++m)
      if (!scene->map.meshes[m].mesh.objects.empty() &&
          d.state.streams[0].buffer == BufferOf(scene->map.meshes[m].mesh))
        return true;
    return false;
  }
};

TEST_F(SceneBumpTest, SetUpBuildsShadersTexturesAndBumpGates) {
  ASSERT_FALSE(scene->bumpPathFailed);
  EXPECT_TRUE(scene->BumpPath());
  EXPECT_EQ(device->VertexShaders().size(), 2u);
  EXPECT_EQ(device->PixelShaders().size(), 2u);
  const auto& vs = device->VertexShaders().at(scene->shaders.bumpVertex);
  ASSERT_EQ(vs.declaration.size(), 8u);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(vs.declaration[i], kMeshVertexDeclaration[i]);
  EXPECT_GT(scene->gateLeftBump.objectCount, 0);
  // Methods are called through two of these pointers below, so a null has to end the test here.
  ASSERT_NE(scene->lightingTextures.normalisation.Texture(), nullptr);
  ASSERT_NE(scene->lightingTextures.falloff.Texture(), nullptr);
  ASSERT_NE(scene->lightingTextures.specular.Texture(), nullptr);
  EXPECT_EQ(scene->lightingTextures.normalisation.Texture()->GetType(), D3DRTYPE_CUBETEXTURE);
  auto* specular = static_cast<IDirect3DTexture8*>(scene->lightingTextures.specular.Texture());
  D3DSURFACE_DESC desc{};
  specular->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Format, D3DFMT_L8);
  EXPECT_EQ(desc.Width, 512u);
  // A full mip chain from 512 down to 1 halves nine times, which makes ten levels.
  EXPECT_EQ(specular->GetLevelCount(), 10u);
}

// The host's release sequence (textures, the scene's own objects, the buffer pool) leaves nothing
// made on the device alive when the device itself goes.
TEST_F(SceneBumpTest, ReleaseSequenceLeavesNothingOnTheDevice) {
  // A frame is drawn first so that the count at the end covers a scene that has used its
  // resources, not just created them.
  OpenGates();
  RenderFrame();
  textures.reset();
  scene->ReleaseDeviceObjects(device.Get());
  pool->ReleaseAll();
  for (DWORD stage = 0; stage < 8; ++stage) device->SetTexture(stage, nullptr);  // bindings hold a reference
  device->SetStreamSource(0, nullptr, 0);
  device->SetIndices(nullptr, 0);
  EXPECT_EQ(device->LiveResources(), 0);
}

TEST_F(SceneBumpTest, ArmyGetsAnAmbientPassAndOneAdditivePassPerArmyLight) {
  OpenGates();
  for (int i = 0; i < 30; ++i) scene->FrameMove(device.Get(), 100.0f);
  // With alpha at 0 no cross-fade quad is laid over the frame.
  scene->crossFade.timing.alpha = 0.0f;
  const size_t first = device->Draws().size();
  RenderFrame();

  int ambient = 0, bump = 0, gateAmbient = 0;
  for (size_t i = first; i < device->Draws().size(); ++i) {
    const DrawCall& d = device->Draws()[i];
    // The frame's first draw serves as the sample of the frame's own target; a draw into another
    // target is skipped.
    if (d.state.renderTarget != device->Draws()[first].state.renderTarget) continue;  // shadow mask
    if (IsMap(d)) continue;
    if (d.state.vertexShader == scene->shaders.ambientVertex) {
      if (IsGate(d)) {
        ++gateAmbient;
        EXPECT_EQ(d.state.pixelShader, 0u);
      } else {
        ++ambient;
        EXPECT_EQ(d.state.pixelShader, scene->shaders.ambientPixel);
      }
    }
    if (d.state.vertexShader == scene->shaders.bumpVertex && d.state.pixelShader == scene->shaders.bumpPixel) {
      ++bump;
      EXPECT_EQ(d.state.RenderState(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(TRUE));
      EXPECT_EQ(d.state.textures[2], scene->lightingTextures.normalisation.Texture());
      EXPECT_EQ(d.state.textures[3], scene->lightingTextures.normalisation.Texture());
      EXPECT_EQ(d.state.textures[4], scene->lightingTextures.falloff.Texture());
      EXPECT_EQ(d.state.textures[5], scene->lightingTextures.specular.Texture());
      EXPECT_EQ(d.state.StageState(4, D3DTSS_ADDRESSU), static_cast<DWORD>(D3DTADDRESS_CLAMP));
      EXPECT_EQ(d.state.StageState(4, D3DTSS_MIPFILTER), static_cast<DWORD>(D3DTEXF_POINT));
      EXPECT_FLOAT_EQ(d.state.psConstants[0][3], 0.95f);
      // c33 = (1/t, t, t^2, 1/t^2)
      const auto& c33 = d.state.vsConstants[33];
      EXPECT_NEAR(c33[0] * c33[1], 1.0f, 1e-4f);
      // The tolerance is scaled by the value itself because a square can be large. With t = 4 the
      // constant is (0.25, 4, 16, 0.0625): the first two multiply to 1 and the third is the second
      // squared.
      EXPECT_NEAR(c33[2], c33[1] * c33[1], c33[2] * 1e-5f);
      EXPECT_EQ(d.state.vsConstants[32][3], 1.0f);
      EXPECT_EQ(d.state.vsConstants[35][3], 1.0f);
    }
  }
  // Without this check the bump count below could match for an army that drew nothing. With 5 army
  // ambient draws, for example, 2 * 5 + 2 = 12 bump draws are expected.
  EXPECT_GT(ambient, 0);
  EXPECT_EQ(gateAmbient, 2);
  // Army: lights 1 and 2 for every ambient pass; gates: light 0 for each twin.
  EXPECT_EQ(bump, 2 * ambient + 2);
  for (DWORD stage = 1; stage <= 5; ++stage) EXPECT_EQ(device->State().textures[stage], nullptr);
  EXPECT_EQ(device->State().pixelShader, 0u);
}

// D3DX matrices multiply row vectors, so a shader that forms each output component with one dot
// product needs the matrix columns in its registers. Constants 16 to 19 therefore hold columns 0
// to 3, and the comparison swaps the row and column indices.
TEST_F(SceneBumpTest, ProjectionConstantIsTheTransposedWorldViewProjection) {
  OpenGates();
  scene->FrameMove(device.Get(), 100.0f);
  const size_t first = device->Draws().size();
  RenderFrame();
  for (size_t i = first; i < device->Draws().size(); ++i) {
    const DrawCall& d = device->Draws()[i];
    if (d.state.vertexShader != scene->shaders.ambientVertex || !IsGate(d)) continue;
    D3DXMATRIX wvp;
    const D3DMATRIX view = d.state.Transform(D3DTS_VIEW), projection = d.state.Transform(D3DTS_PROJECTION);
    const D3DXMATRIX& w = scene->gateLeftBump.world;
    D3DXMatrixMultiply(&wvp, &w, reinterpret_cast<const D3DXMATRIX*>(&view));
    D3DXMatrixMultiply(&wvp, &wvp, reinterpret_cast<const D3DXMATRIX*>(&projection));
    // The first ambient draw is the left gate, placed with its twin's world matrix.
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(d.state.vsConstants[16 + r][c], wvp.m[c][r], 1e-3f);
    // Only the first matching draw is compared, because the world matrix above belongs to the left
    // gate alone.
    return;
  }
  // Reached when the loop found no gate drawn with the ambient shader, so the test cannot pass
  // without comparing anything.
  FAIL() << "no ambient pass";
}

}  // namespace

}  // namespace skv
