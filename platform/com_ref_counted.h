// RefCounted: IUnknown with a reference count for the Direct3D 8 objects we implement ourselves
// (the GL device's and the recording device's), so both fronts count and answer the same way. The
// object deletes itself when the count reaches zero; QueryInterface hands out the object itself.
#pragma once
#include "platform/d3d8.h"

namespace skv {

template <class Interface>
class RefCounted : public Interface {
 public:
  virtual ~RefCounted() = default;
  HRESULT QueryInterface(REFIID, void** out) override {
    if (!out) return E_POINTER;
    this->AddRef();
    *out = this;
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  ULONG RefCount() const { return refs_; }

 private:
  ULONG refs_ = 1;
};

}  // namespace skv
