// VertexBufferPool: the one owner of the saver's Direct3D vertex and index buffers. Callers hold
// plain slot numbers; slots are handed out in order and never given back, and a slot is reused
// only when its number is handed back to CreateVertexBuffer.
//
// Every operation checks its slot: a number outside the slots in use, or a slot whose buffer the
// device refused to create, makes lock return null and the other operations do nothing. The pool
// also keeps the viewport taken at Init, for screen rectangles given in fractions of the screen.
#pragma once
#include "platform/d3d8.h"

namespace skv {

inline constexpr int kMaxVertexBufferSlots = 10000;
inline constexpr int kMaxIndexBufferSlots = 10000;

struct VertexSlot {
  DWORD fvf = 0;
  UINT stride = 0;
  IDirect3DVertexBuffer8* buffer = nullptr;
  bool created = false;
  UINT vertexCount = 0;  // as asked for; bounds fills and screen quads
};

struct IndexSlot {
  IDirect3DIndexBuffer8* buffer = nullptr;
  bool created = false;
};

// Bytes per vertex of the three formats the saver uses (0x144 screen, 0x152 scene, 0x352 mesh:
// 56 bytes, the size of the mesh vertex with its three-float tangent); 0 for any other format.
UINT VertexStride(DWORD fvf);

class VertexBufferPool {
 public:
  int vertexBufferCount = 0;
  VertexSlot vertexSlots[kMaxVertexBufferSlots];
  int indexBufferCount = 0;
  IndexSlot indexSlots[kMaxIndexBufferSlots];
  IDirect3DDevice8* device = nullptr;
  D3DVIEWPORT8 viewport{};

  VertexBufferPool() = default;
  VertexBufferPool(const VertexBufferPool&) = delete;
  VertexBufferPool& operator=(const VertexBufferPool&) = delete;
  // Releases every buffer still held.
  ~VertexBufferPool() { ReleaseAll(); }

  // Releases every buffer at shutdown; slot numbers stay taken.
  void ReleaseAll();

  // Stores the device and reads its viewport; a null device does nothing.
  void Init(IDirect3DDevice8* device, HWND window);

  // Creates a managed buffer of vertexCount vertices of the format into slot. A slot of -1 (or
  // not in use) takes a new slot number and writes it back; a slot in use is refilled, its old
  // buffer released. A format without a stride, or a full table, leaves slot untouched.
  void CreateVertexBuffer(int& slot, DWORD fvf, UINT vertexCount);
  // Always a new slot of indexCount 16-bit indices; -1 when the table is full.
  int CreateIndexBuffer(UINT indexCount);

  void* LockVertexBuffer(int slot);
  void UnlockVertexBuffer(int slot);
  void FillVertexBuffer(int slot, const void* data, UINT byteCount);
  void* LockIndexBuffer(int slot);
  void UnlockIndexBuffer(int slot);

  // True when the slot holds a buffer the device made (a refused one leaves it empty).
  bool HasVertexBuffer(int slot) const { return VertexBuffer(slot) != nullptr; }

  void SetIndices(int slot);
  // Selects the slot's vertex format and binds it to the stream with its stride.
  void SetStream(UINT stream, int slot);

  // Writes a rectangle (fractions of the viewport) into the slot's first four screen vertices as
  // a triangle strip: bottom-left, top-left, bottom-right, top-right. z and rhw are left as the
  // buffer holds them.
  void WriteScreenQuad(int slot, float x, float y, float width, float height, DWORD colour, float u0, float v0,
                       float u1, float v1);

 private:
  IDirect3DVertexBuffer8* VertexBuffer(int slot) const;
  IDirect3DIndexBuffer8* IndexBuffer(int slot) const;
};

// The saver's single pool.
extern VertexBufferPool gVertexBufferPool;

}  // namespace skv
