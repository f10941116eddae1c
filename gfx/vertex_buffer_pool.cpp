/*
 * Holds Direct3D vertex and index buffers in two tables and lets callers name them by slot number.
 * Numbers are handed out in order and stay taken after ReleaseAll. Locking and binding look the
 * buffer up through VertexBuffer or IndexBuffer, whose null result for a bad slot or a refused
 * buffer makes them do nothing. Init has to come before the buffers are created: without a device
 * a slot is taken but its buffer stays null.
 */
#include "gfx/vertex_buffer_pool.h"

#include <cstring>

#include "geometry/geometry.h"

namespace skv {

VertexBufferPool gVertexBufferPool;

UINT VertexStride(DWORD fvf) {
  switch (fvf) {
    case 0x144: return 28;
    case 0x152: return 36;
    case 0x352: return 56;
    // Zero marks an unknown format, and CreateVertexBuffer returns on it before taking a slot.
    default: return 0;
  }
}

void VertexBufferPool::ReleaseAll() {
  for (int i = 0; i < vertexBufferCount; ++i) {
    if (vertexSlots[i].buffer) vertexSlots[i].buffer->Release();
    // Cleared so that a second ReleaseAll does not release the buffer twice and later lookups find
    // null.
    vertexSlots[i].buffer = nullptr;
    vertexSlots[i].created = false;
  }
  for (int i = 0; i < indexBufferCount; ++i) {
    if (indexSlots[i].buffer) indexSlots[i].buffer->Release();
    indexSlots[i].buffer = nullptr;
    indexSlots[i].created = false;
  }
}

void VertexBufferPool::Init(IDirect3DDevice8* d, HWND) {
  if (!d) return;
  device = d;
  d->GetViewport(&viewport);
}

IDirect3DVertexBuffer8* VertexBufferPool::VertexBuffer(int slot) const {
  if (slot < 0 || slot >= vertexBufferCount) return nullptr;
  return vertexSlots[slot].buffer;
}

IDirect3DIndexBuffer8* VertexBufferPool::IndexBuffer(int slot) const {
  if (slot < 0 || slot >= indexBufferCount) return nullptr;
  return indexSlots[slot].buffer;
}

void VertexBufferPool::CreateVertexBuffer(int& slot, DWORD fvf, UINT vertexCount) {
  const UINT stride = VertexStride(fvf);
  if (stride == 0) return;
  // A slot in use is refilled in place. Any other value, such as -1, is replaced by the next
  // number, or left as it is when the table is full.
  if (slot < 0 || slot >= vertexBufferCount) {
    if (vertexBufferCount >= kMaxVertexBufferSlots) return;
    slot = vertexBufferCount++;
  }
  VertexSlot& s = vertexSlots[slot];
  if (s.buffer) s.buffer->Release();
  s.buffer = nullptr;
  s.created = false;
  s.fvf = fvf;
  s.stride = stride;
  s.vertexCount = vertexCount;
  if (device) device->CreateVertexBuffer(vertexCount * stride, 0, fvf, D3DPOOL_MANAGED, &s.buffer);
  // Set even when the device refused, so the buffer pointer, not this flag, tells whether there is
  // something to lock.
  s.created = true;
}

int VertexBufferPool::CreateIndexBuffer(UINT indexCount) {
  if (indexBufferCount >= kMaxIndexBufferSlots) return -1;
  const int slot = indexBufferCount++;
  IndexSlot& s = indexSlots[slot];
  s.buffer = nullptr;
  // Two bytes per 16-bit index: 6 indices take 12 bytes.
  if (device) device->CreateIndexBuffer(indexCount * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &s.buffer);
  s.created = true;
  return slot;
}

void* VertexBufferPool::LockVertexBuffer(int slot) {
  IDirect3DVertexBuffer8* buffer = VertexBuffer(slot);
  BYTE* data = nullptr;
  // Offset 0 and size 0 lock the whole buffer.
  if (!buffer || FAILED(buffer->Lock(0, 0, &data, 0))) return nullptr;
  return data;
}

void VertexBufferPool::UnlockVertexBuffer(int slot) {
  if (IDirect3DVertexBuffer8* buffer = VertexBuffer(slot)) buffer->Unlock();
}

void VertexBufferPool::FillVertexBuffer(int slot, const void* data, UINT byteCount) {
  if (slot < 0 || slot >= vertexBufferCount) return;
  // Too much data is refused whole, since the copy below has no bound of its own.
  if (byteCount > vertexSlots[slot].vertexCount * vertexSlots[slot].stride) return;
  if (void* dst = LockVertexBuffer(slot)) {
    std::memcpy(dst, data, byteCount);
    UnlockVertexBuffer(slot);
  }
}

void* VertexBufferPool::LockIndexBuffer(int slot) {
  IDirect3DIndexBuffer8* buffer = IndexBuffer(slot);
  BYTE* data = nullptr;
  if (!buffer || FAILED(buffer->Lock(0, 0, &data, 0))) return nullptr;
  return data;
}

void VertexBufferPool::UnlockIndexBuffer(int slot) {
  if (IDirect3DIndexBuffer8* buffer = IndexBuffer(slot)) buffer->Unlock();
}

void VertexBufferPool::SetIndices(int slot) {
  IDirect3DIndexBuffer8* buffer = IndexBuffer(slot);
  if (buffer && device) device->SetIndices(buffer, 0);
}

void VertexBufferPool::SetStream(UINT stream, int slot) {
  IDirect3DVertexBuffer8* buffer = VertexBuffer(slot);
  if (!buffer || !device) return;
  device->SetVertexShader(vertexSlots[slot].fvf);
  device->SetStreamSource(stream, buffer, vertexSlots[slot].stride);
}

void VertexBufferPool::WriteScreenQuad(int slot, float x, float y, float width, float height, DWORD colour, float u0,
                                       float v0, float u1, float v1) {
  if (slot < 0 || slot >= vertexBufferCount) return;
  // The quad is four ScreenVertex records, so a different stride or fewer vertices would put the
  // writes in the wrong place or past the end.
  if (vertexSlots[slot].stride != sizeof(ScreenVertex) || vertexSlots[slot].vertexCount < 4) return;
  FillScreenQuad(viewport, VertexBuffer(slot), x, y, width, height, colour, u0, v0, u1, v1);
}

}  // namespace skv
