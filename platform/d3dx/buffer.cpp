// ID3DXBuffer: a heap block with a reference count.
#include <cstring>
#include <new>

#include "platform/d3dx8core.h"

namespace {

// {00000000-0000-0000-C000-000000000046}
constexpr GUID kIidUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

bool SameGuid(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

// Owns the bytes it is given and frees them with delete[], so they must come from new[]. It starts
// with one reference, which belongs to whoever created it.
class MemoryBuffer final : public ID3DXBuffer {
 public:
  MemoryBuffer(BYTE* bytes, DWORD size) : bytes_(bytes), size_(size) {}
  ~MemoryBuffer() { delete[] bytes_; }

  // Answers to IUnknown alone, and a successful query adds a reference that the caller must
  // release. Any other id leaves null in the result.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (SameGuid(riid, kIidUnknown)) {
      AddRef();
      *ppv = this;
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is copied first because refs_ is gone once the object has deleted itself.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  LPVOID STDMETHODCALLTYPE GetBufferPointer() override { return bytes_; }
  DWORD STDMETHODCALLTYPE GetBufferSize() override { return size_; }

 private:
  BYTE* bytes_;
  DWORD size_;
  ULONG refs_ = 1;
};

}  // namespace

HRESULT D3DXCreateBuffer(DWORD NumBytes, LPD3DXBUFFER* ppBuffer) {
  if (!ppBuffer) return D3DERR_INVALIDCALL;
  *ppBuffer = nullptr;
  // A request for 0 bytes still allocates one, so the pointer is not null, while GetBufferSize
  // reports 0. The trailing parentheses zero the block.
  BYTE* bytes = new (std::nothrow) BYTE[NumBytes > 0 ? NumBytes : 1]();
  if (!bytes) return E_OUTOFMEMORY;
  MemoryBuffer* buffer = new (std::nothrow) MemoryBuffer(bytes, NumBytes);
  if (!buffer) {
    // No MemoryBuffer exists to own the bytes yet, so they are freed here.
    delete[] bytes;
    return E_OUTOFMEMORY;
  }
  *ppBuffer = buffer;
  return S_OK;
}
