/*
 * Draws EmdMesh models on a recording Direct3D 8 device and checks the buffers, render states,
 * texture bindings and draw calls that result. The fixture's Load builds a model from a
 * description in memory, fills its buffers and textures, then clears the records, so what a test
 * reads afterwards comes from its own calls and from Draw. The frustum planes passed to Draw
 * decide whether an object is drawn or culled. Later tests cover skinning, the release of the
 * parsed arrays, and failures to create buffers or open a file.
 */
#include <gtest/gtest.h>

#include <memory>

#include "gfx/vertex_buffer_pool.h"
#include "model/emd_mesh.h"
#include "model/tests/model_fakes.h"
#include "platform/com_ptr.h"
#include "platform/native/recording_device.h"

namespace skv {

namespace {

// Planes that keep everything, and planes that keep nothing.
void AllInside(D3DXPLANE* p) {
  // With a zero normal the plane equation gives d for every point, so the sign of d alone settles
  // on which side everything lies.
  for (int i = 0; i < 6; ++i) p[i] = D3DXPLANE(0, 0, 0, 1);
}
void AllOutside(D3DXPLANE* p) {
  for (int i = 0; i < 6; ++i) p[i] = D3DXPLANE(0, 0, 0, -1);
}

class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pool->Init(device.Get(), nullptr);
    AllInside(inside);
    textures.known = {"rock.jpg", "rock_light.jpg", "banner.tga", "banner_blend.jpg"};
  }

  // A failed ASSERT leaves just this helper, not the test that called it; callers that can't go on
  // without a model wrap the call in ASSERT_NO_FATAL_FAILURE.
  void Load(const EmdFileDesc& desc) {
    const std::vector<std::uint8_t> bytes = EmdBytes(desc);
    ASSERT_EQ(mesh->LoadEmd("unused", MallocCopy(bytes), bytes.size(), *pool), S_OK);
    mesh->LoadTextures(textures);
    // Buffer creation and texture loading have been recorded by now; without this the logs
    // compared below would start with them.
    device->ClearRecord();
    textures.bindings.clear();
  }

  // The box with its first corner bound to one root bone, and a one-key clip that moves the bone
  // to (1, 2, 3).
  void LoadSkinnedBox() {
    EmdFileDesc desc = BoxModel();
    desc.bones = {{"root", -1}};
    // Full weight on bone 0 at offset zero makes the skinned corner equal to the bone's own
    // position, so the clip below moves it to exactly (1, 2, 3).
    desc.objects[0].positions[0].influences = {{0, 1.0f, {0, 0, 0}}};
    desc.objects[0].positions[0].normals[0].influences = {{0, 1.0f, {0, 1, 0}}};
    ASSERT_NO_FATAL_FAILURE(Load(desc));
    EsaFileDesc clip;
    // One position key and one rotation key, both at time 0. The rotation (0, 0, 0, 1) is the
    // identity, so the corner's normal stays (0, 1, 0).
    clip.bones.push_back({{{0, {1, 2, 3}}}, {{0, {0, 0, 0, 1}}}});
    const std::vector<std::uint8_t> esa = EsaBytes(clip);
    ASSERT_EQ(mesh->LoadEsa(nullptr, MallocCopy(esa), esa.size()), S_OK);
  }

  // Two objects: the first with an opaque and an alpha group, the second opaque with material 0.
  EmdFileDesc TwoPassModel() {
    EmdFileDesc desc;
    desc.materials = {Material("rock.jpg", "rock_light.jpg"), Material("banner.tga", "banner_blend.jpg")};
    // Makes the second material mirror along U while V still wraps, which lets the addressing
    // checks tell the two axes apart.
    desc.materials[1].wrapU = 0;
    EmdObjectDesc a = BoxObject("a", {0, 0, 0}, {1, 1, 1}, 0);
    EmdFaceGroupDesc alpha = a.faceGroups[0];
    alpha.material = 1;
    // The group is a copy of the box's twelve triangles cut down to two, so its draw call can be
    // recognised by its primitive count.
    alpha.positions.resize(2);
    alpha.normals.resize(2);
    alpha.coords[0].resize(2);
    a.faceGroups.push_back(alpha);
    desc.objects = {a, BoxObject("b", {2, 0, 0}, {3, 1, 1}, 0)};
    return desc;
  }

  // Returns the whole render state log in order, not just the alpha states, so an extra state
  // change of another sort also fails the comparisons.
  std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>> AlphaStateLog() const {
    std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>> out;
    for (const skv::RenderStateChange& c : device->RenderStateLog()) out.emplace_back(c.state, c.value);
    return out;
  }

  // Members are destroyed in reverse order, so the mesh and the pool go before the device that
  // their buffers came from.
  skv::ComPtr<skv::RecordingDevice> device{skv::RecordingDevice::Create()};
  std::unique_ptr<VertexBufferPool> pool = std::make_unique<VertexBufferPool>();
  std::unique_ptr<EmdMesh> mesh = std::make_unique<EmdMesh>();
  FakeTextureProvider textures;
  D3DXPLANE inside[6];
};

TEST_F(DrawTest, LoadFillsTheVertexAndIndexBuffers) {
  Load(BoxModel());
  const EmdObject& obj = mesh->objects[0];
  ASSERT_GE(obj.vertexBuffer, 0);
  D3DVERTEXBUFFER_DESC desc{};
  pool->vertexSlots[obj.vertexBuffer].buffer->GetDesc(&desc);
  // Eight box corners at 56 bytes each, the stride that Draw binds the stream with: 448 bytes.
  EXPECT_EQ(desc.Size, 8u * 56u);
  EXPECT_EQ(desc.FVF, 0x352u);
  const auto* v = static_cast<const MeshVertex*>(pool->LockVertexBuffer(obj.vertexBuffer));
  EXPECT_EQ(v[7].position.y, 12.15f);
  EXPECT_EQ(v[7].diffuse, 0xFFFFFFFFu);
  pool->UnlockVertexBuffer(obj.vertexBuffer);
  const int ib = obj.faceGroups[0].indexBuffer;
  ASSERT_GE(ib, 0);
  const auto* idx = static_cast<const std::uint16_t*>(pool->LockIndexBuffer(ib));
  EXPECT_EQ(idx[2], 3);
  pool->UnlockIndexBuffer(ib);
  // Textures were looked up under "Texture\" and their slots kept beside the materials.
  EXPECT_EQ(textures.requests[0], "Texture\\rock.jpg");
  EXPECT_EQ(mesh->materialTextures[0].colourMap.index, 0);
  EXPECT_EQ(mesh->materialTextures[0].secondMap.index, 1);
}

TEST_F(DrawTest, OnePassStatesAndDrawCalls) {
  Load(TwoPassModel());
  mesh->Draw(device.Get(), inside);
  using S = std::pair<D3DRENDERSTATETYPE, DWORD>;
  // With blendOn off the opaque pass sets no render states, so the log opens with the alpha pass
  // turning the alpha test on. The last two entries are the state that Draw leaves behind.
  const std::vector<S> expected = {{D3DRS_ALPHATESTENABLE, TRUE},
                                   {D3DRS_ALPHAREF, 50},
                                   {D3DRS_ALPHATESTENABLE, FALSE},
                                   {D3DRS_ALPHABLENDENABLE, FALSE},
                                   {D3DRS_DESTBLEND, D3DBLEND_ONE}};
  EXPECT_EQ(AlphaStateLog(), expected);
  const auto& draws = device->Draws();
  // Alpha groups wait until the opaque groups of all objects are drawn, so a's second group comes
  // after b although it belongs to the earlier object.
  ASSERT_EQ(draws.size(), 3u);  // a's opaque group, b's group, then a's alpha group
  EXPECT_EQ(draws[0].kind, skv::DrawCall::Kind::IndexedPrimitive);
  EXPECT_EQ(draws[0].primitiveType, D3DPT_TRIANGLELIST);
  EXPECT_EQ(draws[0].minIndex, 0u);
  EXPECT_EQ(draws[0].numVertices, 8u);
  EXPECT_EQ(draws[0].startIndex, 0u);
  EXPECT_EQ(draws[0].primitiveCount, 12u);
  EXPECT_EQ(draws[2].primitiveCount, 2u);
  EXPECT_EQ(draws[0].state.RenderState(D3DRS_ALPHATESTENABLE), static_cast<DWORD>(FALSE));
  EXPECT_EQ(draws[2].state.RenderState(D3DRS_ALPHATESTENABLE), static_cast<DWORD>(TRUE));
  EXPECT_EQ(draws[2].state.RenderState(D3DRS_ALPHAREF), 50u);
  EXPECT_EQ(draws[0].state.vertexShader, 0x352u);
  EXPECT_EQ(draws[0].state.streams[0].stride, 56u);
  // Addressing follows the material while drawing and is put back to wrap afterwards.
  EXPECT_EQ(draws[0].state.StageState(0, D3DTSS_ADDRESSU), static_cast<DWORD>(D3DTADDRESS_WRAP));
  EXPECT_EQ(draws[2].state.StageState(0, D3DTSS_ADDRESSU), static_cast<DWORD>(D3DTADDRESS_MIRROR));
  EXPECT_EQ(draws[2].state.StageState(0, D3DTSS_ADDRESSV), static_cast<DWORD>(D3DTADDRESS_WRAP));
  EXPECT_EQ(device->State().StageState(0, D3DTSS_ADDRESSU), static_cast<DWORD>(D3DTADDRESS_WRAP));
  // Stage 1 is left empty, so whatever is drawn next doesn't pick up this mesh's second texture.
  EXPECT_EQ(device->State().textures[1], nullptr);
}

TEST_F(DrawTest, BlendOnWrapsBothPasses) {
  Load(TwoPassModel());
  mesh->blendOn = true;
  mesh->Draw(device.Get(), inside);
  using S = std::pair<D3DRENDERSTATETYPE, DWORD>;
  // The first on and off pair surrounds the opaque pass. The second surrounds the alpha pass, with
  // the alpha test nested inside it, and its closing entry is the one that Draw also issues when
  // blendOn is off.
  const std::vector<S> expected = {{D3DRS_ALPHABLENDENABLE, TRUE},
                                   {D3DRS_ALPHABLENDENABLE, FALSE},
                                   {D3DRS_ALPHABLENDENABLE, TRUE},
                                   {D3DRS_ALPHATESTENABLE, TRUE},
                                   {D3DRS_ALPHAREF, 50},
                                   {D3DRS_ALPHATESTENABLE, FALSE},
                                   {D3DRS_ALPHABLENDENABLE, FALSE},
                                   {D3DRS_DESTBLEND, D3DBLEND_ONE}};
  EXPECT_EQ(AlphaStateLog(), expected);
  EXPECT_EQ(device->Draws()[0].state.RenderState(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(TRUE));
}

TEST_F(DrawTest, DestBlendIsOneAfterwardsWhateverItWas) {
  Load(BoxModel());
  // Draw doesn't restore this value, so a caller that needs another destination blend has to set
  // it again afterwards.
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  mesh->Draw(device.Get(), inside);
  EXPECT_EQ(device->State().RenderState(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_ONE));
}

TEST_F(DrawTest, MaterialsBindOnlyWhenTheyChange) {
  Load(TwoPassModel());
  mesh->Draw(device.Get(), inside);
  // a's material 0 (colour, second), b's material 0 again: not rebound; a's alpha material 1.
  const std::vector<std::pair<DWORD, int>> expected = {{0, 0}, {1, 1}, {0, 2}, {1, 3}};
  EXPECT_EQ(textures.bindings, expected);
}

TEST_F(DrawTest, GroupWithoutMaterialUnbindsStageZero) {
  EmdFileDesc desc = TwoPassModel();
  // An index of -1 means no material. The group is still drawn, but it must not inherit whatever
  // texture stage 0 held before.
  desc.objects[0].faceGroups[0].material = -1;
  Load(desc);
  mesh->Draw(device.Get(), inside);
  ASSERT_FALSE(device->TextureLog().empty());
  EXPECT_EQ(device->TextureLog()[0].stage, 0u);
  EXPECT_EQ(device->TextureLog()[0].texture, nullptr);
  // b's group with material 0 binds its texture again.
  ASSERT_GE(textures.bindings.size(), 2u);
  // The group before it emptied stage 0, so material 0 can't be taken as still bound.
  EXPECT_EQ(textures.bindings[0], (std::pair<DWORD, int>{0, 0}));
}

TEST_F(DrawTest, TexturesOffLeavesTheBindings) {
  Load(TwoPassModel());
  mesh->texturesOn = false;
  mesh->Draw(device.Get(), inside);
  EXPECT_TRUE(textures.bindings.empty());
  // Only the final unbinding of stage 1.
  ASSERT_EQ(device->TextureLog().size(), 1u);
  EXPECT_EQ(device->TextureLog()[0].stage, 1u);
}

TEST_F(DrawTest, SecondTextureOffBindsStageZeroOnly) {
  Load(TwoPassModel());
  mesh->secondTextureOn = false;
  mesh->Draw(device.Get(), inside);
  for (const auto& b : textures.bindings) EXPECT_EQ(b.first, 0u);
}

TEST_F(DrawTest, VertexShaderFollowsTheStream) {
  Load(BoxModel());
  // Setting a shader replaces the 0x352 code that Draw otherwise selects, but the stream keeps its
  // 56-byte stride, so the shader has to accept the same vertex layout.
  mesh->vertexShader = 0x112;  // any shader value; an FVF code is one the device accepts
  mesh->Draw(device.Get(), inside);
  ASSERT_EQ(device->Draws().size(), 1u);
  EXPECT_EQ(device->Draws()[0].state.vertexShader, 0x112u);
  EXPECT_EQ(device->Draws()[0].state.streams[0].stride, 56u);
}

TEST_F(DrawTest, WorldTransformIsSetAndRestored) {
  Load(BoxModel());
  D3DXMATRIX before;
  D3DXMatrixIdentity(&before);
  // The 77 marks the caller's own world matrix: the draw call must see the mesh's position
  // instead, and the marker must be back once Draw returns.
  before._42 = 77.0f;
  device->SetTransform(D3DTS_WORLD, &before);
  mesh->SetPosition(5, 6, 7);
  mesh->Draw(device.Get(), inside);
  EXPECT_EQ(device->Draws()[0].state.Transform(D3DTS_WORLD)._41, 5.0f);
  EXPECT_EQ(device->State().Transform(D3DTS_WORLD)._42, 77.0f);
}

TEST_F(DrawTest, CulledObjectsCostNothing) {
  ASSERT_NO_FATAL_FAILURE(LoadSkinnedBox());
  mesh->SetAnimTime(0.0f);
  // SetAnimTime just marks the pose as out of date; the skinning itself waits for a Draw that
  // finds the object in view.
  ASSERT_TRUE(mesh->poseDirty);
  D3DXPLANE outside[6];
  AllOutside(outside);
  mesh->Draw(device.Get(), outside);
  EXPECT_TRUE(device->Draws().empty());
  EXPECT_TRUE(mesh->poseDirty);  // not skinned while out of view
  // The flag outlived the culled draw, so the first visible one catches up and writes the vertices
  // checked below.
  mesh->Draw(device.Get(), inside);
  EXPECT_FALSE(mesh->poseDirty);
  const auto* v = static_cast<const MeshVertex*>(pool->LockVertexBuffer(mesh->objects[0].vertexBuffer));
  EXPECT_EQ(v[0].position.x, 1.0f);  // the skinned position from the pose
  EXPECT_EQ(v[0].position.z, 3.0f);
  EXPECT_EQ(v[1].position.x, 1.0f);  // no influences: the bind position
  pool->UnlockVertexBuffer(mesh->objects[0].vertexBuffer);
}

// A model without a clip gives up every parsed array once its buffers are filled, and draws the
// same calls from what it keeps (vertex count, boxes, face groups and their buffers).
TEST_F(DrawTest, ReleasedStaticModelDrawsTheSameCalls) {
  Load(TwoPassModel());
  mesh->Draw(device.Get(), inside);
  // Copied by value, because ClearRecord empties the device's own list before the second draw.
  const std::vector<skv::DrawCall> before = device->Draws();
  device->ClearRecord();
  mesh->ReleaseUploadedArrays();
  for (const EmdObject& obj : mesh->objects) {
    // Capacity is checked rather than size: a vector that was merely cleared would be empty but
    // still hold its memory.
    EXPECT_EQ(obj.positions.capacity() + obj.influences.capacity() + obj.normals.capacity() + obj.corners.capacity() +
                  obj.coords.capacity(),
              0u);
    for (const EmdFaceGroup& group : obj.faceGroups) EXPECT_EQ(group.indices.capacity(), 0u);
  }
  mesh->Draw(device.Get(), inside);
  const std::vector<skv::DrawCall>& after = device->Draws();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].primitiveCount, before[i].primitiveCount);
    EXPECT_EQ(after[i].numVertices, before[i].numVertices);
  }
  const auto* v = static_cast<const MeshVertex*>(pool->LockVertexBuffer(mesh->objects[0].vertexBuffer));
  EXPECT_EQ(v[0].position.y, 0.0f);  // the bind pose the buffer was filled with
  pool->UnlockVertexBuffer(mesh->objects[0].vertexBuffer);
}

// A model with a clip keeps what skinning reads and skins as before; what only the buffers'
// first fill read (coordinates, indices) is gone.
TEST_F(DrawTest, ReleasedSkinnedModelStillSkins) {
  ASSERT_NO_FATAL_FAILURE(LoadSkinnedBox());
  // Called after the clip is loaded, as in the map loader, so that the mesh knows it still needs
  // its positions and corners.
  mesh->ReleaseUploadedArrays();
  const EmdObject& obj = mesh->objects[0];
  EXPECT_FALSE(obj.positions.empty());
  EXPECT_FALSE(obj.corners.empty());
  EXPECT_EQ(obj.coords.capacity(), 0u);
  EXPECT_EQ(obj.faceGroups[0].indices.capacity(), 0u);
  // The pose is asked for after the release, so the skinning has to work from the arrays that were
  // kept.
  mesh->SetAnimTime(0.0f);
  mesh->Draw(device.Get(), inside);
  EXPECT_FALSE(mesh->poseDirty);
  EXPECT_FALSE(device->Draws().empty());
  const auto* v = static_cast<const MeshVertex*>(pool->LockVertexBuffer(obj.vertexBuffer));
  EXPECT_EQ(v[0].position.x, 1.0f);  // skinned by the pose
  EXPECT_EQ(v[0].position.z, 3.0f);
  EXPECT_EQ(v[0].normal.y, 1.0f);
  EXPECT_EQ(v[1].position.x, 1.0f);  // no influences: the bind position the buffer holds
  pool->UnlockVertexBuffer(obj.vertexBuffer);
}

TEST_F(DrawTest, RefusedBuffersDrawWithoutCrashing) {
  // Set before Load, so the model's buffers can't be created. Load still expects S_OK: a refused
  // buffer doesn't make the load fail.
  device->failCreate = [](const skv::ResourceRequest&) { return static_cast<HRESULT>(E_OUTOFMEMORY); };
  EmdFileDesc desc = BoxModel();
  Load(desc);
  // The box has no clip, so the flag is raised by hand to send Draw through the pose update with
  // no vertex buffer to write to.
  mesh->poseDirty = true;
  mesh->Draw(device.Get(), inside);
  EXPECT_FALSE(mesh->poseDirty);
}

TEST_F(DrawTest, LoadFromDiskReportsAMissingFile) {
  // Capturing has to start before the load, since the message is written during it. The null block
  // makes LoadEmd open the path instead.
  testing::internal::CaptureStderr();
  EXPECT_EQ(mesh->LoadEmd("/nonexistent/Orc_0.EMD", nullptr, 0, *pool), E_FAIL);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Couldn't open the model file.\n");
  // A failed load must leave the mesh without objects, so there is nothing half read to draw.
  EXPECT_EQ(mesh->objectCount, 0);
}

}  // namespace

}  // namespace skv
