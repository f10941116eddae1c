/*
 * Runs the vertex and index buffer pool against a recording device, which keeps the bound state, a
 * count of live resources and a log of calls. The fixture gives each test a fresh device and a
 * pool initialised from it, so slot numbers start at 0 every time. The tests create buffers
 * through the pool and then check either its slot tables or the state the device recorded. Vertex
 * contents are read back by locking the slot again, after unlocking it so that the pool can write.
 */
#include <gtest/gtest.h>

#include <memory>

#include "gfx/vertex_buffer_pool.h"
#include "platform/com_ptr.h"
#include "platform/native/recording_device.h"
#include "geometry/geometry.h"

namespace skv {

namespace {

class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The viewport has to be set before Init, which copies it from the device. Its origin is 10,
    // 20, so a quad computed without the origin would fail the coordinate checks below.
    D3DVIEWPORT8 vp{10, 20, 800, 600, 0.0f, 1.0f};
    device->SetViewport(&vp);
    pool->Init(device.Get(), nullptr);
  }
  skv::ComPtr<skv::RecordingDevice> device{skv::RecordingDevice::Create()};
  // Declared after the device and so destroyed before it.
  std::unique_ptr<VertexBufferPool> pool = std::make_unique<VertexBufferPool>();
};

TEST_F(PoolTest, InitTakesTheViewport) {
  EXPECT_EQ(pool->viewport.X, 10u);
  EXPECT_EQ(pool->viewport.Height, 600u);
  VertexBufferPool inert;
  inert.Init(nullptr, nullptr);
  EXPECT_EQ(inert.device, nullptr);
}

TEST_F(PoolTest, NewSlotThenReplacementInTheSameSlot) {
  int slot = -1;
  pool->CreateVertexBuffer(slot, 0x152, 4);
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(pool->vertexBufferCount, 1);
  IDirect3DVertexBuffer8* first = pool->vertexSlots[0].buffer;
  // Counted while the first buffer is alive: the replacement adds one resource and drops one, so
  // the number must not change.
  const int live = device->LiveResources();
  pool->CreateVertexBuffer(slot, 0x144, 8);
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(pool->vertexBufferCount, 1);
  EXPECT_EQ(pool->vertexSlots[0].fvf, 0x144u);
  EXPECT_EQ(pool->vertexSlots[0].stride, 28u);
  EXPECT_EQ(device->LiveResources(), live);  // the old buffer was released
  (void)first;
  int other = 7;  // not a slot in use: a new one is taken
  // Only slot 0 is in use, so 7 is out of range and is overwritten with 1, the next number.
  pool->CreateVertexBuffer(other, 0x352, 1);
  EXPECT_EQ(other, 1);
}

struct StrideCase {
  DWORD fvf;
  UINT stride;
};

class PoolStride : public PoolTest, public ::testing::WithParamInterface<StrideCase> {};

TEST_P(PoolStride, SetStreamSelectsFormatAndStride) {
  int slot = -1;
  pool->CreateVertexBuffer(slot, GetParam().fvf, 10);
  D3DVERTEXBUFFER_DESC desc{};
  pool->vertexSlots[slot].buffer->GetDesc(&desc);
  // For 0x152 this is 10 * 36 = 360 bytes.
  EXPECT_EQ(desc.Size, 10 * GetParam().stride);
  EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
  pool->SetStream(0, slot);
  EXPECT_EQ(device->State().vertexShader, GetParam().fvf);
  EXPECT_EQ(device->State().streams[0].stride, GetParam().stride);
  EXPECT_EQ(device->State().streams[0].buffer, pool->vertexSlots[slot].buffer);
}

INSTANTIATE_TEST_SUITE_P(Formats, PoolStride,
                         ::testing::Values(StrideCase{0x144, 28}, StrideCase{0x152, 36}, StrideCase{0x352, 56}));

TEST_F(PoolTest, UnknownFormatTakesNoSlot) {
  int slot = -1;
  // VertexStride gives 0 for this format, and the pool returns before it changes the slot
  // reference or the count.
  pool->CreateVertexBuffer(slot, 0x002, 10);
  EXPECT_EQ(slot, -1);
  EXPECT_EQ(pool->vertexBufferCount, 0);
}

TEST_F(PoolTest, FullViewportQuadFromTheBottomLeft) {
  int slot = -1;
  pool->CreateVertexBuffer(slot, 0x144, 4);
  auto* quad = static_cast<ScreenVertex*>(pool->LockVertexBuffer(slot));
  // The quad writer sets x, y, colour and texture coordinates only, so z and rhw are the owner's
  // to fill in beforehand.
  for (int i = 0; i < 4; ++i) {
    quad[i].z = 0.99f;
    quad[i].rhw = 1.0f;
  }
  pool->UnlockVertexBuffer(slot);
  pool->WriteScreenQuad(slot, 0, 0, 1, 1, 0xFF336699u, 0, 0, 1, 1);
  quad = static_cast<ScreenVertex*>(pool->LockVertexBuffer(slot));
  // Each row is x, y, u, v, in the order bottom left, top left, bottom right, top right. The right
  // edge is 10 + 800 * 1 = 810 and the bottom edge 20 + 600 * 1 = 620; v grows downwards, so the
  // bottom vertices take v1.
  const float expected[4][4] = {{10, 620, 0, 1}, {10, 20, 0, 0}, {810, 620, 1, 1}, {810, 20, 1, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(quad[i].x, expected[i][0]) << i;
    EXPECT_EQ(quad[i].y, expected[i][1]) << i;
    EXPECT_EQ(quad[i].u, expected[i][2]) << i;
    EXPECT_EQ(quad[i].v, expected[i][3]) << i;
    EXPECT_EQ(quad[i].z, 0.99f);  // kept from the owner's first write
    EXPECT_EQ(quad[i].rhw, 1.0f);
    EXPECT_EQ(quad[i].diffuse, 0xFF336699u);
  }
  pool->UnlockVertexBuffer(slot);
}

TEST_F(PoolTest, FillScreenQuadWritesTheSameRectangle) {
  int slot = -1;
  pool->CreateVertexBuffer(slot, 0x144, 4);
  ASSERT_EQ(FillScreenQuad(pool->viewport, pool->vertexSlots[slot].buffer, 0.5f, 0.25f, 0.25f, 0.5f, 0xFFFFFFFFu, 0.1f,
                           0.2f, 0.3f, 0.4f),
            S_OK);
  const auto* quad = static_cast<const ScreenVertex*>(pool->LockVertexBuffer(slot));
  EXPECT_EQ(quad[0].x, 410.0f);  // left = 10 + 800 * 0.5
  EXPECT_EQ(quad[0].y, 470.0f);  // bottom = 20 + 600 * 0.75
  // Vertex 3 is the top right corner: x = 10 + 800 * (0.5 + 0.25) = 610 and y = 20 + 600 * 0.25 =
  // 170.
  EXPECT_EQ(quad[3].x, 610.0f);
  EXPECT_EQ(quad[3].y, 170.0f);
  EXPECT_EQ(quad[0].v, 0.4f);
  EXPECT_EQ(quad[3].u, 0.3f);
  pool->UnlockVertexBuffer(slot);
  EXPECT_EQ(FillScreenQuad(pool->viewport, nullptr, 0, 0, 1, 1, 0, 0, 0, 1, 1), E_FAIL);
}

TEST_F(PoolTest, RefusedBufferFailsQuietly) {
  device->failCreate = [](const skv::ResourceRequest&) { return static_cast<HRESULT>(E_OUTOFMEMORY); };
  int slot = -1;
  pool->CreateVertexBuffer(slot, 0x144, 4);
  // The number is taken before the device is asked, so a refusal does not give it back.
  EXPECT_EQ(slot, 0);
  EXPECT_TRUE(pool->vertexSlots[0].created);  // set whatever the device said
  EXPECT_EQ(pool->LockVertexBuffer(slot), nullptr);
  pool->UnlockVertexBuffer(slot);
  const ScreenVertex data[4] = {};
  pool->FillVertexBuffer(slot, data, sizeof data);
  pool->WriteScreenQuad(slot, 0, 0, 1, 1, 0, 0, 0, 1, 1);
  // Binding and locking return early on a null buffer, so they must add nothing to the log after
  // this point.
  const std::size_t calls = device->CallLog().size();
  pool->SetStream(0, slot);
  const int index = pool->CreateIndexBuffer(6);
  pool->SetIndices(index);
  EXPECT_EQ(pool->LockIndexBuffer(index), nullptr);
  EXPECT_EQ(device->CallLog().size(), calls + 1);  // only the refused CreateIndexBuffer
  // Slots outside the table do nothing either.
  EXPECT_EQ(pool->LockVertexBuffer(5), nullptr);
  EXPECT_EQ(pool->LockVertexBuffer(-1), nullptr);
  pool->SetStream(0, 99);
}

TEST_F(PoolTest, FillIsBoundedByTheBuffer) {
  int slot = -1;
  // Room for 1 * 36 = 36 bytes. A fill with two vertices is refused whole instead of being cut to
  // fit, so x stays 0 until the single vertex is copied.
  pool->CreateVertexBuffer(slot, 0x152, 1);
  SceneVertex two[2] = {};
  two[0].x = 5.0f;
  pool->FillVertexBuffer(slot, two, sizeof two);  // larger than the buffer: refused
  auto* v = static_cast<SceneVertex*>(pool->LockVertexBuffer(slot));
  EXPECT_EQ(v->x, 0.0f);
  pool->UnlockVertexBuffer(slot);
  pool->FillVertexBuffer(slot, two, sizeof two[0]);
  v = static_cast<SceneVertex*>(pool->LockVertexBuffer(slot));
  EXPECT_EQ(v->x, 5.0f);
  pool->UnlockVertexBuffer(slot);
}

TEST_F(PoolTest, ReleaseAllLetsGoOfEveryBuffer) {
  const int before = device->LiveResources();
  int slot = -1;
  pool->CreateVertexBuffer(slot, 0x152, 4);
  pool->CreateIndexBuffer(6);
  EXPECT_EQ(device->LiveResources(), before + 2);
  pool->ReleaseAll();
  EXPECT_EQ(device->LiveResources(), before);
  EXPECT_EQ(pool->vertexBufferCount, 1);  // slot numbers are never given back
  // The slot still passes the range check; the lock fails because ReleaseAll cleared the buffer
  // pointer.
  EXPECT_EQ(pool->LockVertexBuffer(slot), nullptr);
}

TEST_F(PoolTest, IndexBuffersAreSixteenBitAndAlwaysNew) {
  const int a = pool->CreateIndexBuffer(6);
  const int b = pool->CreateIndexBuffer(3);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  D3DINDEXBUFFER_DESC desc{};
  pool->indexSlots[b].buffer->GetDesc(&desc);
  // Three indices of 2 bytes each.
  EXPECT_EQ(desc.Size, 6u);
  EXPECT_EQ(desc.Format, D3DFMT_INDEX16);
  pool->SetIndices(b);
  EXPECT_EQ(device->State().indices, pool->indexSlots[b].buffer);
  EXPECT_EQ(device->State().baseVertexIndex, 0u);
}

}  // namespace

}  // namespace skv
