// The recording Direct3D 8: what it records, the memory its resources hand out, and the
// failures tests can inject.
#include "platform/native/recording_device.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/com_ptr.h"

namespace {

using skv::ComPtr;
using skv::RecordingDevice;
using skv::RecordingDirect3D;

// Every state is read before anything is set, so a device that started from zeroed memory would
// fail here.
TEST(RecordingDevice, StartsWithDirect3DsDefaultStates) {
  ComPtr<RecordingDevice> device(RecordingDevice::Create());
  const skv::DeviceState& s = device->State();
  EXPECT_EQ(s.RenderState(D3DRS_ZENABLE), static_cast<DWORD>(D3DZB_TRUE));  // auto depth buffer
  EXPECT_EQ(s.RenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CCW));
  EXPECT_EQ(s.RenderState(D3DRS_LIGHTING), static_cast<DWORD>(TRUE));
  EXPECT_EQ(s.StageState(0, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_MODULATE));
  // Only stage 0 combines by default. Stage 1 is off, which ends the texture cascade there.
  EXPECT_EQ(s.StageState(1, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_DISABLE));
  // The default coordinate set is the stage's own number, hence 3 for stage 3 and not 0.
  EXPECT_EQ(s.StageState(3, D3DTSS_TEXCOORDINDEX), 3u);
  EXPECT_EQ(s.viewport.Width, 640u);
  // A zeroed matrix would give 0 here; the identity gives 1.
  EXPECT_EQ(s.Transform(D3DTS_WORLD).m[3][3], 1.0f);
}

// Both draws are inspected only after the states have changed again, so a draw that pointed at the
// live state instead of keeping its own copy would show the later values.
TEST(RecordingDevice, DrawsKeepTheStatesCurrentAtTheCall) {
  ComPtr<RecordingDevice> device(RecordingDevice::Create());
  ComPtr<IDirect3DTexture8> texture;
  ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.Put()), D3D_OK);
  ComPtr<IDirect3DVertexBuffer8> vb;
  // Room for three vertices of 36 bytes, 108 in all. The same 36 is passed as the stride to
  // SetStreamSource and expected back from the recorded stream.
  ASSERT_EQ(device->CreateVertexBuffer(36 * 3, 0, 0x152, D3DPOOL_MANAGED, vb.Put()), D3D_OK);

  device->BeginScene();
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetTexture(0, texture.Get());
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetStreamSource(0, vb.Get(), 36);
  device->SetVertexShader(0x152);
  device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
  // These two changes fall between the draws: the first draw must still show blending on and the
  // texture bound, the second blending off and no texture.
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  device->SetTexture(0, nullptr);
  device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 3, 2);
  device->EndScene();

  ASSERT_EQ(device->Draws().size(), 2u);
  const skv::DrawCall& first = device->Draws()[0];
  EXPECT_TRUE(first.insideScene);
  EXPECT_EQ(first.primitiveType, D3DPT_TRIANGLELIST);
  EXPECT_EQ(first.state.RenderState(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(TRUE));
  EXPECT_EQ(first.state.textures[0], texture.Get());
  EXPECT_EQ(first.state.StageState(0, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_SELECTARG1));
  EXPECT_EQ(first.state.streams[0].buffer, vb.Get());
  EXPECT_EQ(first.state.streams[0].stride, 36u);
  EXPECT_EQ(first.state.vertexShader, 0x152u);
  const skv::DrawCall& second = device->Draws()[1];
  EXPECT_EQ(second.startVertex, 3u);
  EXPECT_EQ(second.primitiveCount, 2u);
  EXPECT_EQ(second.state.RenderState(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(FALSE));
  EXPECT_EQ(second.state.textures[0], nullptr);

  // The log keeps each call and not just the last value per state: TRUE is entry 0 and FALSE entry
  // 1. Unbinding with null counts as a texture call too, so that log also has two entries.
  ASSERT_EQ(device->RenderStateLog().size(), 2u);
  EXPECT_EQ(device->RenderStateLog()[1].value, static_cast<DWORD>(FALSE));
  EXPECT_EQ(device->TextureLog().size(), 2u);
  // The creation of the texture is the first entry, so RecordingDevice::Create leaves nothing in
  // the call log. Reading the logs adds nothing either, or EndScene would not be last.
  EXPECT_EQ(device->CallLog().front(), "CreateTexture");
  EXPECT_EQ(device->CallLog().back(), "EndScene");
}

TEST(RecordingDevice, SceneCallsOutOfPairAreRefusedAndCounted) {
  ComPtr<RecordingDevice> device(RecordingDevice::Create());
  EXPECT_EQ(device->EndScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->BeginScene(), D3D_OK);
  // The nested call is refused without closing the scene already open, which is why the EndScene
  // below still succeeds.
  EXPECT_EQ(device->BeginScene(), D3DERR_INVALIDCALL);
  EXPECT_TRUE(device->InsideScene());
  EXPECT_EQ(device->EndScene(), D3D_OK);
  EXPECT_FALSE(device->InsideScene());
  // Only accepted calls enter these two counts. The early EndScene and the nested BeginScene go to
  // the refused count instead, giving 1, 1 and 2.
  EXPECT_EQ(device->BeginSceneCount(), 1);
  EXPECT_EQ(device->EndSceneCount(), 1);
  EXPECT_EQ(device->RefusedSceneCalls(), 2);
}

// The values the GL device cannot draw are refused here too, leave the state as it was and are
// counted, so a scene test fails on a state no device of ours would take.
TEST(RecordingDevice, StatesTheGlDeviceRefusesAreRefusedAndCounted) {
  struct Case {
    D3DRENDERSTATETYPE state;
    DWORD value;
    bool taken;
  };
  // One device runs through the rows in order, so a state carries over from row to row. The
  // Z-enable rows, for example, first leave D3DZB_TRUE in place after the refusal and then change
  // it to D3DZB_FALSE.
  const Case renderCases[] = {
      {D3DRS_ZENABLE, D3DZB_USEW, false},
      {D3DRS_ZENABLE, D3DZB_FALSE, true},
      {D3DRS_SHADEMODE, D3DSHADE_FLAT, false},
      {D3DRS_SHADEMODE, D3DSHADE_GOURAUD, true},
      {D3DRS_FOGENABLE, TRUE, false},
      {D3DRS_FOGENABLE, FALSE, true},
      {D3DRS_SRCBLEND, 99, false},
      {D3DRS_SRCBLEND, D3DBLEND_INVSRCALPHA, true},
      {D3DRS_ALPHAFUNC, 0, false},
      {D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL, true},
      {D3DRS_POINTSPRITEENABLE, TRUE, false},
      {D3DRS_PATCHSEGMENTS, 0, false},
  };
  ComPtr<RecordingDevice> device(RecordingDevice::Create());
  int refused = 0;
  for (const Case& c : renderCases) {
    // Read before the call, because a refused value must leave exactly this one behind.
    const DWORD before = device->State().RenderState(c.state);
    EXPECT_EQ(device->SetRenderState(c.state, c.value) == D3D_OK, c.taken) << c.state << " = " << c.value;
    EXPECT_EQ(device->State().RenderState(c.state), c.taken ? c.value : before) << c.state << " = " << c.value;
    if (!c.taken) ++refused;
  }
  // Seven of the twelve rows are refused, so the count stands at 7 here; accepted calls must not
  // raise it.
  EXPECT_EQ(device->RefusedStateCalls(), refused);

  struct StageCase {
    D3DTEXTURESTAGESTATETYPE type;
    DWORD value;
    bool taken;
  };
  // Applied to stage 1. Unlike the render states, these rows check only the result of the call and
  // the count, not the value left in the stage.
  const StageCase stageCases[] = {
      {D3DTSS_COLOROP, D3DTOP_BUMPENVMAP, false},
      {D3DTSS_COLOROP, D3DTOP_MODULATE4X, true},
      {D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL, false},
      {D3DTSS_TEXCOORDINDEX, 1, true},
      {D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2, false},
      {D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP, true},
  };
  for (const StageCase& c : stageCases) {
    EXPECT_EQ(device->SetTextureStageState(1, c.type, c.value) == D3D_OK, c.taken) << c.type << " = " << c.value;
    if (!c.taken) ++refused;
  }
  // The counter is shared by render and stage states and runs on: 7 from the first table and 3
  // from the second make 10.
  EXPECT_EQ(device->RefusedStateCalls(), refused);
}

TEST(RecordingDevice, UserPointerDrawsCopyTheirVertices) {
  ComPtr<RecordingDevice> device(RecordingDevice::Create());
  const float quad[4][7] = {{0, 0, 0, 1, 0, 0, 0}, {1, 0, 0, 1, 0, 1, 0}, {0, 1, 0, 1, 0, 0, 1}, {1, 1, 0, 1, 0, 1, 1}};
  // The size of the copy follows from the primitive type and count: a strip of 2 triangles uses 2
  // + 2 = 4 vertices, and 4 times the 28-byte stride is 112 bytes, the whole array. No scene is
  // open, yet the draw is recorded, marked as outside one.
  device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]);
  ASSERT_EQ(device->Draws().size(), 1u);
  const skv::DrawCall& draw = device->Draws()[0];
  EXPECT_EQ(draw.kind, skv::DrawCall::Kind::PrimitiveUP);
  ASSERT_EQ(draw.userVertices.size(), sizeof quad);
  EXPECT_EQ(std::memcmp(draw.userVertices.data(), quad, sizeof quad), 0);
  EXPECT_FALSE(draw.insideScene);
}

TEST(RecordingDevice, TexturesHaveRealMipLevels) {
  ComPtr<RecordingDevice> device(RecordingDevice::Create());
  struct Case {
    UINT width, height, levels;
    D3DFORMAT format;
    UINT expectedLevels, lastWidth, lastHeight;
    INT pitch0;
  };
  // Zero levels asks for the full chain down to 1x1: 256 halves eight times, so 9 levels, with the
  // height staying at 1 once it gets there. With 3 levels the last is 64x16. Row pitches are 256 *
  // 4 = 1024 and 256 * 2 = 512; for DXT5 it is 4 blocks of 16 bytes, 64.
  const Case cases[] = {
      {256, 64, 0, D3DFMT_A8R8G8B8, 9, 1, 1, 1024},
      {256, 64, 3, D3DFMT_R5G6B5, 3, 64, 16, 512},
      {64, 64, 0, D3DFMT_DXT1, 7, 1, 1, 128},  // 16 blocks of 8 bytes per block row
      {16, 16, 0, D3DFMT_DXT5, 5, 1, 1, 64},
  };
  for (const Case& c : cases) {
    ComPtr<IDirect3DTexture8> texture;
    ASSERT_EQ(device->CreateTexture(c.width, c.height, c.levels, 0, c.format, D3DPOOL_MANAGED, texture.Put()), D3D_OK);
    EXPECT_EQ(texture->GetLevelCount(), c.expectedLevels);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(texture->GetLevelDesc(c.expectedLevels - 1, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, c.lastWidth);
    EXPECT_EQ(desc.Height, c.lastHeight);
    EXPECT_EQ(desc.Format, c.format);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(locked.Pitch, c.pitch0);
    // One pitch is one row of pixels, or one row of blocks in the compressed formats, so this
    // write stays inside level 0 for every case.
    std::memset(locked.pBits, 0xab, static_cast<size_t>(locked.Pitch));
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);  // already locked
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    auto* recorded = static_cast<skv::RecordingTexture*>(texture.Get());
    // Read through the recorded texture after the unlock, to show that bytes written through the
    // lock end up in the level itself.
    EXPECT_EQ(recorded->Level(0).bytes[0], 0xab);
    // Levels count from 0, so the level count is the first index out of range. Level 0 has been
    // unlocked by now, so only the index can cause the refusal.
    EXPECT_EQ(texture->LockRect(c.expectedLevels, &locked, nullptr, 0), D3DERR_INVALIDCALL);
  }
}

TEST(RecordingDevice, SurfaceLevelsShareTheTexturesMemory) {
  ComPtr<RecordingDevice> device(RecordingDevice::Create());
  ComPtr<IDirect3DTexture8> texture;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, texture.Put()),
            D3D_OK);
  ComPtr<IDirect3DSurface8> surface;
  ASSERT_EQ(texture->GetSurfaceLevel(0, surface.Put()), D3D_OK);
  D3DLOCKED_RECT locked;
  // Left, top, right, bottom, with right and bottom exclusive: the single pixel at x = 1, y = 2.
  const RECT cell = {1, 2, 2, 3};
  ASSERT_EQ(surface->LockRect(&locked, &cell, 0), D3D_OK);
  *static_cast<DWORD*>(locked.pBits) = 0x11223344u;
  surface->UnlockRect();
  const auto& bytes = static_cast<skv::RecordingTexture*>(texture.Get())->Level(0).bytes;
  DWORD pixel;
  // The pitch is 4 pixels * 4 bytes = 16, so the pixel lies at 2 * 16 + 1 * 4 = 36. Finding it
  // there shows both that the lock pointer was moved to the rectangle's corner and that the
  // surface writes into the texture's own bytes.
  std::memcpy(&pixel, &bytes[2 * 16 + 1 * 4], 4);
  EXPECT_EQ(pixel, 0x11223344u);
  // The level's surface is still held here but is not counted beside its texture.
  EXPECT_EQ(device->LiveDefaultPoolResources(), 1);
}

TEST(RecordingDevice, BuffersLockRealMemoryWithinBounds) {
  ComPtr<RecordingDevice> device(RecordingDevice::Create());
  ComPtr<IDirect3DIndexBuffer8> ib;
  ASSERT_EQ(device->CreateIndexBuffer(12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, ib.Put()), D3D_OK);
  BYTE* data = nullptr;
  // Offset 4 plus 8 bytes ends exactly at the buffer's 12, the furthest a lock may reach.
  ASSERT_EQ(ib->Lock(4, 8, &data, 0), D3D_OK);
  const WORD indices[4] = {0, 1, 2, 3};
  std::memcpy(data, indices, sizeof indices);
  ib->Unlock();
  auto* recorded = static_cast<skv::RecordingIndexBuffer*>(ib.Get());
  // The second index starts 2 bytes into the locked range, at byte 6, and its low byte comes
  // first.
  EXPECT_EQ(recorded->Bytes()[4 + 2], 1);
  // 8 + 8 = 16 exceeds 12. The earlier lock has been released, so the range alone is the reason
  // for the refusal.
  EXPECT_EQ(ib->Lock(8, 8, &data, 0), D3DERR_INVALIDCALL);  // past the end
  D3DINDEXBUFFER_DESC desc;
  ib->GetDesc(&desc);
  EXPECT_EQ(desc.Format, D3DFMT_INDEX16);
  EXPECT_EQ(desc.Size, 12u);
}

TEST(RecordingDevice, CreationFailuresCanBeInjected) {
  ComPtr<RecordingDevice> device(RecordingDevice::Create());
  // The hook sees each request that reaches it and returns the result to fail with; D3D_OK lets
  // the creation go ahead.
  device->failCreate = [](const skv::ResourceRequest& r) {
    return r.type == D3DRTYPE_TEXTURE && r.width > 256 ? D3DERR_OUTOFVIDEOMEMORY : D3D_OK;
  };
  ComPtr<IDirect3DTexture8> texture;
  EXPECT_EQ(device->CreateTexture(512, 512, 0, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, texture.Put()),
            D3DERR_OUTOFVIDEOMEMORY);
  // A failed creation must leave the pointer empty, since callers test it.
  EXPECT_FALSE(texture);
  EXPECT_EQ(device->CreateTexture(256, 256, 0, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, texture.Put()), D3D_OK);
  // The hook would answer out of video memory for this width. Getting an invalid call instead
  // shows that the caps are checked before the hook is asked.
  EXPECT_EQ(device->CreateTexture(4096, 16, 1, 0, D3DFMT_L8, D3DPOOL_MANAGED, texture.Put()), D3DERR_INVALIDCALL)
      << "larger than the caps allow";
}

TEST(RecordingDevice, LostDeviceRecoversThroughReset) {
  ComPtr<RecordingDevice> device(RecordingDevice::Create());
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  // Sets what TestCooperativeLevel reports and makes Present fail with the same code, standing in
  // for a real loss of the device.
  device->SetCooperativeLevel(D3DERR_DEVICELOST);
  EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  device->SetCooperativeLevel(D3DERR_DEVICENOTRESET);
  D3DPRESENT_PARAMETERS params = device->PresentParameters();
  // Queued results are used up one per Reset: the first call takes this failure, and the second
  // finds none left and succeeds.
  device->resetResults.push_back(D3DERR_INVALIDCALL);
  EXPECT_EQ(device->Reset(&params), D3DERR_INVALIDCALL);
  // A failed Reset changes nothing about the level, so a caller polling it knows to try again.
  EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  EXPECT_EQ(device->Reset(&params), D3D_OK);
  EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
  EXPECT_EQ(device->State().RenderState(D3DRS_LIGHTING), static_cast<DWORD>(TRUE)) << "states back to defaults";
  // Both attempts are logged, the refused one included. Presents differ: the one made while the
  // device was lost is missing from the count below, which is 1.
  EXPECT_EQ(device->ResetLog().size(), 2u);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  EXPECT_EQ(device->PresentCount(), 1);
}

TEST(RecordingDevice, ResetCanRefuseWhileDefaultPoolResourcesLive) {
  ComPtr<RecordingDevice> device(RecordingDevice::Create());
  device->refuseResetWithDefaultPoolResources = true;
  ComPtr<IDirect3DTexture8> target;
  device->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, target.Put());
  D3DPRESENT_PARAMETERS params = device->PresentParameters();
  EXPECT_EQ(device->Reset(&params), D3DERR_INVALIDCALL);
  // This is the smart pointer's Reset, which drops the last reference to the texture, not the
  // device's. With no default-pool resource left alive, the same device Reset is accepted.
  target.Reset();
  EXPECT_EQ(device->Reset(&params), D3D_OK);
}

TEST(RecordingDevice, ShadersKeepTheirTokensAndConstantsTheirValues) {
  ComPtr<RecordingDevice> device(RecordingDevice::Create());
  const DWORD declaration[] = {D3DVSD_STREAM(0), D3DVSD_REG(0, D3DVSDT_FLOAT3), D3DVSD_REG(3, D3DVSDT_FLOAT3),
                               D3DVSD_END()};
  // vs.1.1: def c0 with a value that looks like an end token, then mov oPos, v0; end.
  const DWORD function[] = {D3DVS_VERSION(1, 1), D3DSIO_DEF,  0xA00F0000u, 0x0000FFFFu, 0, 0, 0,
                            D3DSIO_MOV,          0xC00F0000u, 0x90E40000u, 0x0000FFFFu};
  DWORD handle = 0;
  ASSERT_EQ(device->CreateVertexShader(declaration, function, &handle, 0), D3D_OK);
  // Direct3D 8 passes shader handles and fixed vertex formats through the same SetVertexShader
  // argument; the low bit set is what tells a handle from a format.
  EXPECT_EQ(handle & 1u, 1u);
  const skv::VertexShaderRecord& record = device->VertexShaders().at(handle);
  EXPECT_EQ(record.declaration.size(), 4u);
  // All 11 tokens must be kept. A scan that stopped at the first end-like value would keep only 4,
  // so the length has to be found instruction by instruction, stepping over the constant's
  // operands.
  EXPECT_EQ(record.function.size(), sizeof function / sizeof function[0]);
  EXPECT_EQ(device->SetVertexShader(handle), D3D_OK);
  // Adding 2 keeps the low bit set, so the value still reads as a shader handle, but one that was
  // never created.
  EXPECT_EQ(device->SetVertexShader(handle + 2), D3DERR_INVALIDCALL);

  const float c[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(device->SetVertexShaderConstant(10, c, 2), D3D_OK);
  // Two registers of four floats starting at 10: the second half of the array fills register 11,
  // whose last component is c[7], 8.
  EXPECT_EQ(device->State().vsConstants[11][3], 8.0f);
  // Registers 95 and 96 would be written, and the second lies beyond the 96 that are numbered from
  // 0.
  EXPECT_EQ(device->SetVertexShaderConstant(95, c, 2), D3DERR_INVALIDCALL);

  const DWORD pixel[] = {D3DPS_VERSION(1, 4), D3DSIO_MOV, 0x800F0000u, 0xB0E40000u, 0x0000FFFFu};
  DWORD ps = 0;
  ASSERT_EQ(device->CreatePixelShader(pixel, &ps), D3D_OK);
  EXPECT_EQ(device->PixelShaders().at(ps).size(), 5u);
  EXPECT_EQ(device->SetPixelShaderConstant(0, c, 1), D3D_OK);
  EXPECT_EQ(device->PixelConstantLog().size(), 1u);
}

TEST(RecordingDevice, ClearPaintsTheBackBufferThatCopyRectsCanRead) {
  ComPtr<RecordingDevice> device(RecordingDevice::Create());
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff0000ffu, 1.0f, 0);
  ComPtr<IDirect3DSurface8> back, copy;
  ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, back.Put()), D3D_OK);
  ASSERT_EQ(device->CreateImageSurface(640, 480, D3DFMT_X8R8G8B8, copy.Put()), D3D_OK);
  // With no rectangles the whole surface is copied. The image surface above matches the back
  // buffer in size and format.
  ASSERT_EQ(device->CopyRects(back.Get(), nullptr, 0, copy.Get(), nullptr), D3D_OK);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  DWORD pixel;
  // The last pixel of the last row, so a clear or copy that stopped early would be caught. All
  // four bytes are compared, so the unused top byte of X8R8G8B8 has to carry the clear colour's ff
  // as well.
  std::memcpy(&pixel, static_cast<BYTE*>(locked.pBits) + 479 * locked.Pitch + 639 * 4, 4);
  EXPECT_EQ(pixel, 0xff0000ffu);
  copy->UnlockRect();
  ASSERT_EQ(device->Clears().size(), 1u);
  EXPECT_EQ(device->Clears()[0].color, 0xff0000ffu);
}

TEST(RecordingDevice, GammaLightsAndMaterialsAreRecorded) {
  ComPtr<RecordingDevice> device(RecordingDevice::Create());
  D3DGAMMARAMP ramp{};
  ramp.red[255] = 0xffff;
  device->SetGammaRamp(D3DSGR_NO_CALIBRATION, &ramp);
  ASSERT_EQ(device->GammaLog().size(), 1u);
  EXPECT_EQ(device->GammaLog()[0].ramp.red[255], 0xffff);
  D3DLIGHT8 light{};
  light.Type = D3DLIGHT_POINT;
  light.Range = 50.0f;
  // Slot 2 is filled while 0 and 1 stay unset; lights are looked up by their index, not by the
  // order they were set in.
  device->SetLight(2, &light);
  device->LightEnable(2, TRUE);
  EXPECT_EQ(device->Lights().at(2).Range, 50.0f);
  EXPECT_EQ(device->LightsEnabled().at(2), TRUE);
  D3DMATERIAL8 material{};
  material.Power = 12.0f;
  device->SetMaterial(&material);
  EXPECT_EQ(device->State().material.Power, 12.0f);
}

TEST(RecordingDirect3D, ReportsTheConfiguredAdapter) {
  skv::RecordingAdapter adapter = skv::RecordingAdapter::Default();
  adapter.modes = {{1024, 768, 60, D3DFMT_X8R8G8B8}, {1024, 768, 60, D3DFMT_R5G6B5}};
  // The two lists work in opposite directions. Multisampling is available only for the pairs
  // listed, so 4 samples is refused below; depth formats match unless the pair is listed, so D24S8
  // is refused with R5G6B5 while D16 passes.
  adapter.multiSampleTypes = {{D3DFMT_X8R8G8B8, D3DMULTISAMPLE_2_SAMPLES}};
  adapter.depthMismatches = {{D3DFMT_R5G6B5, D3DFMT_D24S8}};
  ComPtr<RecordingDirect3D> d3d(new RecordingDirect3D({adapter}));
  EXPECT_EQ(d3d->GetAdapterCount(), 1u);
  EXPECT_EQ(d3d->GetAdapterModeCount(0), 2u);
  D3DDISPLAYMODE mode;
  ASSERT_EQ(d3d->EnumAdapterModes(0, 1, &mode), D3D_OK);
  EXPECT_EQ(mode.Format, D3DFMT_R5G6B5);
  // Modes count from 0, so with two modes index 2 is the first past the end.
  EXPECT_EQ(d3d->EnumAdapterModes(0, 2, &mode), D3DERR_INVALIDCALL);
  EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, FALSE, D3DMULTISAMPLE_4_SAMPLES),
            D3DERR_NOTAVAILABLE);
  EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, FALSE, D3DMULTISAMPLE_2_SAMPLES),
            D3D_OK);
  EXPECT_EQ(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, D3DFMT_D24S8),
            D3DERR_NOTAVAILABLE);
  EXPECT_EQ(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, D3DFMT_D16), D3D_OK);
  EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT5), D3D_OK);
  EXPECT_EQ(
      d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D32),
      D3DERR_NOTAVAILABLE);
  D3DCAPS8 caps;
  ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
  EXPECT_EQ(caps.PixelShaderVersion, D3DPS_VERSION(1, 4));
}

TEST(RecordingDirect3D, CreateDeviceRecordsAndCanFail) {
  ComPtr<RecordingDirect3D> d3d(new RecordingDirect3D());
  // Refuses hardware vertex processing only, so a caller that falls back to software processing
  // can be exercised.
  d3d->failCreateDevice = [](const skv::CreateDeviceCall& call) {
    return (call.behaviorFlags & D3DCREATE_HARDWARE_VERTEXPROCESSING) ? D3DERR_NOTAVAILABLE : D3D_OK;
  };
  D3DPRESENT_PARAMETERS params{};
  params.Windowed = FALSE;
  params.BackBufferWidth = 800;
  params.BackBufferHeight = 600;
  params.BackBufferFormat = D3DFMT_R5G6B5;
  params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  ComPtr<IDirect3DDevice8> device;
  EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, device.Put()),
            D3DERR_NOTAVAILABLE);
  EXPECT_FALSE(device);
  ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, device.Put()),
            D3D_OK);
  // The refused attempt is logged too, which puts the successful call at index 1.
  ASSERT_EQ(d3d->CreateDeviceLog().size(), 2u);
  EXPECT_EQ(d3d->CreateDeviceLog()[1].params.BackBufferWidth, 800u);
  EXPECT_EQ(d3d->LastDevice(), device.Get());
  D3DDISPLAYMODE mode;
  device->GetDisplayMode(&mode);
  // The device is full screen, and its display mode takes the back buffer's format.
  EXPECT_EQ(mode.Format, D3DFMT_R5G6B5);
  device.Reset();
  // LastDevice holds no reference of its own: releasing the caller's pointer destroys the device,
  // and the Direct3D object then reports null instead of a dangling pointer.
  EXPECT_EQ(d3d->LastDevice(), nullptr);
}

TEST(RecordingDirect3D, Direct3DCreate8UsesTheInstalledFactory) {
  ComPtr<IDirect3D8> plain(Direct3DCreate8(D3D_SDK_VERSION));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->GetAdapterCount(), 1u);
  // Any SDK version other than the one the headers define gets null, as with the real function.
  EXPECT_EQ(Direct3DCreate8(D3D_SDK_VERSION + 1), nullptr);
  skv::SetDirect3DCreate8Factory([](UINT) -> IDirect3D8* { return nullptr; });
  // An EXPECT and not an ASSERT, so that a failure still goes on to the line that removes the
  // factory.
  EXPECT_EQ(Direct3DCreate8(D3D_SDK_VERSION), nullptr);
  // An empty function brings the built-in behaviour back. The factory is global to the process, so
  // leaving the null one installed would break later tests that call Direct3DCreate8.
  skv::SetDirect3DCreate8Factory({});
  ComPtr<IDirect3D8> again(Direct3DCreate8(D3D_SDK_VERSION));
  EXPECT_TRUE(again);
}

}  // namespace
