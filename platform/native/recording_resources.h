// Memory-backed Direct3D 8 resources for the recording device: textures with mip levels, cube
// textures, surfaces, vertex and index buffers. Lock hands out real memory, so code under test
// can fill resources and tests can read back what was written.
#pragma once
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/com_ref_counted.h"
#include "platform/d3d8.h"

namespace skv {

// Counts that the device and its resources share; outlives whichever goes first.
struct ResourceTracker {
  int liveResources = 0;
  int liveDefaultPool = 0;  // a real device refuses Reset while any of these exist
};

// One image: a surface, one mip level of a texture or one face level of a cube texture.
struct ImageLevel {
  ImageLevel(UINT width, UINT height, D3DFORMAT format);

  HRESULT Lock(D3DLOCKED_RECT* locked, const RECT* rect);
  HRESULT Unlock();

  UINT width;
  UINT height;
  D3DFORMAT format;
  UINT pitch;  // bytes per row (per row of 4 x 4 blocks for DXT)
  UINT rows;
  std::vector<BYTE> bytes;
  bool locked = false;
  int lockCount = 0;  // how many times it was locked, for tests
};

// Private data storage shared by resources and surfaces.
class PrivateDataStore {
 public:
  HRESULT Set(REFGUID guid, const void* data, DWORD size);
  HRESULT Get(REFGUID guid, void* data, DWORD* size) const;
  HRESULT Free(REFGUID guid);

 private:
  struct Entry {
    GUID guid;
    std::vector<BYTE> bytes;
  };
  std::vector<Entry> entries_;
};

// The parts every IDirect3DResource8 shares.
template <class Interface>
class ResourceBase : public RefCounted<Interface> {
 public:
  ResourceBase(IDirect3DDevice8* device, std::shared_ptr<ResourceTracker> tracker, D3DPOOL pool)
      : device_(device), tracker_(std::move(tracker)), pool_(pool) {
    ++tracker_->liveResources;
    if (pool_ == D3DPOOL_DEFAULT) ++tracker_->liveDefaultPool;
  }
  ~ResourceBase() override {
    --tracker_->liveResources;
    if (pool_ == D3DPOOL_DEFAULT) --tracker_->liveDefaultPool;
  }
  HRESULT GetDevice(IDirect3DDevice8** ppDevice) override {
    if (!ppDevice) return D3DERR_INVALIDCALL;
    *ppDevice = device_;
    if (device_) device_->AddRef();
    return device_ ? D3D_OK : D3DERR_INVALIDCALL;
  }
  HRESULT SetPrivateData(REFGUID g, const void* d, DWORD s, DWORD) override { return data_.Set(g, d, s); }
  HRESULT GetPrivateData(REFGUID g, void* d, DWORD* s) override { return data_.Get(g, d, s); }
  HRESULT FreePrivateData(REFGUID g) override { return data_.Free(g); }
  DWORD SetPriority(DWORD p) override { return std::exchange(priority_, p); }
  DWORD GetPriority() override { return priority_; }
  void PreLoad() override {}
  D3DPOOL Pool() const { return pool_; }

 private:
  IDirect3DDevice8* device_;
  std::shared_ptr<ResourceTracker> tracker_;
  D3DPOOL pool_;
  PrivateDataStore data_;
  DWORD priority_ = 0;
};

class RecordingSurface final : public RefCounted<IDirect3DSurface8> {
 public:
  // container: the texture this surface is a level of (held while the surface lives), or null.
  // tracker: set for surfaces the application creates on its own (render targets, depth
  // surfaces), which count as live resources; null for texture levels and the device's own.
  RecordingSurface(IDirect3DDevice8* device, std::shared_ptr<ImageLevel> image, DWORD usage, D3DPOOL pool,
                   D3DMULTISAMPLE_TYPE multiSample, IUnknown* container,
                   std::shared_ptr<ResourceTracker> tracker = nullptr);
  ~RecordingSurface() override;

  HRESULT GetDevice(IDirect3DDevice8** ppDevice) override;
  HRESULT SetPrivateData(REFGUID g, const void* d, DWORD s, DWORD) override { return data_.Set(g, d, s); }
  HRESULT GetPrivateData(REFGUID g, void* d, DWORD* s) override { return data_.Get(g, d, s); }
  HRESULT FreePrivateData(REFGUID g) override { return data_.Free(g); }
  HRESULT GetContainer(REFIID riid, void** ppContainer) override;
  HRESULT GetDesc(D3DSURFACE_DESC* pDesc) override;
  HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
  HRESULT UnlockRect() override;

  ImageLevel& Image() { return *image_; }
  IUnknown* Container() const { return container_; }

 private:
  IDirect3DDevice8* device_;
  std::shared_ptr<ImageLevel> image_;
  DWORD usage_;
  D3DPOOL pool_;
  D3DMULTISAMPLE_TYPE multiSample_;
  IUnknown* container_;
  std::shared_ptr<ResourceTracker> tracker_;
  PrivateDataStore data_;
};

class RecordingTexture final : public ResourceBase<IDirect3DTexture8> {
 public:
  RecordingTexture(IDirect3DDevice8* device, std::shared_ptr<ResourceTracker> tracker, UINT width, UINT height,
                   UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);

  D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
  DWORD SetLOD(DWORD lod) override { return std::exchange(lod_, lod); }
  DWORD GetLOD() override { return lod_; }
  DWORD GetLevelCount() override { return static_cast<DWORD>(levels_.size()); }
  HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override;
  HRESULT GetSurfaceLevel(UINT Level, IDirect3DSurface8** ppSurfaceLevel) override;
  HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
  HRESULT UnlockRect(UINT Level) override;
  HRESULT AddDirtyRect(const RECT*) override { return D3D_OK; }

  ImageLevel& Level(UINT level) { return *levels_.at(level); }
  DWORD Usage() const { return usage_; }
  D3DFORMAT Format() const { return format_; }

 private:
  DWORD usage_;
  D3DFORMAT format_;
  DWORD lod_ = 0;
  std::vector<std::shared_ptr<ImageLevel>> levels_;
};

class RecordingCubeTexture final : public ResourceBase<IDirect3DCubeTexture8> {
 public:
  RecordingCubeTexture(IDirect3DDevice8* device, std::shared_ptr<ResourceTracker> tracker, UINT edge, UINT levels,
                       DWORD usage, D3DFORMAT format, D3DPOOL pool);

  D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
  DWORD SetLOD(DWORD lod) override { return std::exchange(lod_, lod); }
  DWORD GetLOD() override { return lod_; }
  DWORD GetLevelCount() override { return levelCount_; }
  HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override;
  HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES FaceType, UINT Level, IDirect3DSurface8** ppCubeMapSurface) override;
  HRESULT LockRect(D3DCUBEMAP_FACES FaceType, UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect,
                   DWORD Flags) override;
  HRESULT UnlockRect(D3DCUBEMAP_FACES FaceType, UINT Level) override;
  HRESULT AddDirtyRect(D3DCUBEMAP_FACES, const RECT*) override { return D3D_OK; }

  // Null for a face or level out of range.
  ImageLevel* Level(D3DCUBEMAP_FACES face, UINT level);
  D3DFORMAT Format() const { return format_; }

 private:
  DWORD usage_;
  D3DFORMAT format_;
  DWORD lod_ = 0;
  DWORD levelCount_;
  std::vector<std::shared_ptr<ImageLevel>> images_;  // face-major: face * levelCount_ + level
};

// Vertex and index buffers: a block of bytes with a description.
template <class Interface, class Desc>
class RecordingBuffer final : public ResourceBase<Interface> {
 public:
  RecordingBuffer(IDirect3DDevice8* device, std::shared_ptr<ResourceTracker> tracker, UINT length, DWORD usage,
                  D3DFORMAT format, DWORD fvf, D3DPOOL pool, D3DRESOURCETYPE type)
      : ResourceBase<Interface>(device, std::move(tracker), pool), bytes_(length), type_(type) {
    desc_ = {};
    desc_.Format = format;
    desc_.Type = type;
    desc_.Usage = usage;
    desc_.Pool = pool;
    desc_.Size = length;
    if constexpr (requires { desc_.FVF; }) desc_.FVF = fvf;
  }

  D3DRESOURCETYPE GetType() override { return type_; }
  HRESULT Lock(UINT offset, UINT size, BYTE** ppbData, DWORD flags) override {
    if (!ppbData || locked_ || offset > bytes_.size() || size > bytes_.size() - offset) return D3DERR_INVALIDCALL;
    locked_ = true;
    ++lockCount_;
    lastLockFlags_ = flags;
    *ppbData = bytes_.data() + offset;
    return D3D_OK;
  }
  HRESULT Unlock() override {
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    return D3D_OK;
  }
  HRESULT GetDesc(Desc* pDesc) override {
    if (!pDesc) return D3DERR_INVALIDCALL;
    *pDesc = desc_;
    return D3D_OK;
  }

  std::vector<BYTE>& Bytes() { return bytes_; }
  bool Locked() const { return locked_; }
  int LockCount() const { return lockCount_; }
  DWORD LastLockFlags() const { return lastLockFlags_; }

 private:
  std::vector<BYTE> bytes_;
  D3DRESOURCETYPE type_;
  Desc desc_;
  bool locked_ = false;
  int lockCount_ = 0;
  DWORD lastLockFlags_ = 0;
};

using RecordingVertexBuffer = RecordingBuffer<IDirect3DVertexBuffer8, D3DVERTEXBUFFER_DESC>;
using RecordingIndexBuffer = RecordingBuffer<IDirect3DIndexBuffer8, D3DINDEXBUFFER_DESC>;

}  // namespace skv
