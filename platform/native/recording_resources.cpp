// Memory-backed resources of the recording device.
#include "platform/native/recording_resources.h"

#include <cstring>

#include "platform/d3d8_format.h"

namespace skv {

// Keeps textures, cube textures and surfaces as ordinary byte vectors that can be locked, written
// and read back. ImageLevel holds the pixels and the lock state of one image, and textures own
// their levels through shared pointers. A surface obtained from a texture wraps the same
// ImageLevel, so writes and locks made through either are seen by both. Private data is kept per
// object, and a shared tracker counts live resources as they are constructed and destroyed.
ImageLevel::ImageLevel(UINT w, UINT h, D3DFORMAT f)
    : width(w), height(h), format(f), pitch(FormatRowPitch(f, w)), rows(FormatRowCount(f, h)) {
  // Unknown formats still get 32 bits per pixel so that a lock never hands out too little memory.
  if (pitch == 0) pitch = w * 4;
  // Starts zero-filled. The cast widens the product before the multiplication so that it is not
  // computed in 32 bits.
  bytes.assign(static_cast<size_t>(pitch) * rows, 0);
}

HRESULT ImageLevel::Lock(D3DLOCKED_RECT* out, const RECT* rect) {
  // An image allows one lock at a time, even for rectangles that do not overlap.
  if (!out || locked) return D3DERR_INVALIDCALL;
  size_t offset = 0;
  if (rect) {
    // Empty and inverted rectangles are refused. With left and top known to be non-negative and
    // smaller than right and bottom, the casts to UINT cannot wrap.
    if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
        static_cast<UINT>(rect->right) > width || static_cast<UINT>(rect->bottom) > height)
      return D3DERR_INVALIDCALL;
    if (IsBlockCompressed(format)) {
      if (rect->left % 4 != 0 || rect->top % 4 != 0) return D3DERR_INVALIDCALL;
      // Compressed images are addressed in blocks, so the corner must lie on a multiple of 4. With
      // 8-byte DXT1 blocks, left 8 and top 4 give one pitch plus 2 x 8 = 16 bytes.
      offset = static_cast<size_t>(rect->top / 4) * pitch + static_cast<size_t>(rect->left / 4) * BlockBytes(format);
    } else {
      // The fallback of 32 bits must agree with the constructor's fallback pitch, or offsets would
      // not fit the rows.
      const UINT bpp = FormatBitsPerPixel(format) ? FormatBitsPerPixel(format) : 32;
      // Multiplies before dividing by 8: left 3 at 16 bits per pixel is 6 bytes into the row.
      offset = static_cast<size_t>(rect->top) * pitch + static_cast<size_t>(rect->left) * bpp / 8;
    }
  }
  // State changes only after all checks pass, so a refused lock neither blocks later ones nor
  // counts in lockCount.
  locked = true;
  ++lockCount;
  out->Pitch = static_cast<INT>(pitch);
  // Points straight into the vector, so bytes must not be resized while the image is locked.
  out->pBits = bytes.data() + offset;
  return D3D_OK;
}

HRESULT ImageLevel::Unlock() {
  if (!locked) return D3DERR_INVALIDCALL;
  locked = false;
  return D3D_OK;
}

HRESULT PrivateDataStore::Set(REFGUID guid, const void* data, DWORD size) {
  if (!data && size) return D3DERR_INVALIDCALL;
  // Drops an earlier value first, which keeps at most one entry per GUID; not finding one is fine,
  // so the result is ignored.
  Free(guid);
  Entry e{guid, std::vector<BYTE>(size)};
  if (size) std::memcpy(e.bytes.data(), data, size);
  entries_.push_back(std::move(e));
  return D3D_OK;
}

HRESULT PrivateDataStore::Get(REFGUID guid, void* data, DWORD* size) const {
  if (!size) return D3DERR_INVALIDCALL;
  for (const Entry& e : entries_) {
    if (std::memcmp(&e.guid, &guid, sizeof(GUID)) != 0) continue;
    const DWORD needed = static_cast<DWORD>(e.bytes.size());
    // Passing null data asks for the size. A 16-byte entry read into a 4-byte buffer sets *size to
    // 16, copies nothing and returns D3DERR_MOREDATA.
    if (!data || *size < needed) {
      *size = needed;
      return D3DERR_MOREDATA;
    }
    if (needed) std::memcpy(data, e.bytes.data(), needed);
    *size = needed;
    return D3D_OK;
  }
  return D3DERR_NOTFOUND;
}

HRESULT PrivateDataStore::Free(REFGUID guid) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (std::memcmp(&it->guid, &guid, sizeof(GUID)) == 0) {
      entries_.erase(it);
      // Returns at once because erase invalidates the iterator.
      return D3D_OK;
    }
  }
  return D3DERR_NOTFOUND;
}

namespace {

D3DSURFACE_DESC DescribeImage(const ImageLevel& image, D3DRESOURCETYPE type, DWORD usage, D3DPOOL pool,
                              D3DMULTISAMPLE_TYPE multiSample) {
  D3DSURFACE_DESC d{};
  d.Format = image.format;
  d.Type = type;
  d.Usage = usage;
  d.Pool = pool;
  d.Size = static_cast<UINT>(image.bytes.size());
  d.MultiSampleType = multiSample;
  d.Width = image.width;
  d.Height = image.height;
  return d;
}

// Zero asks for the full mip chain, and larger requests are clamped to it. For 256 x 256, with 9
// levels in full, 0 and 20 both give 9 while 3 stays 3.
UINT LevelCountFor(UINT width, UINT height, UINT requested) {
  const UINT full = FullMipCount(width, height);
  return (requested == 0 || requested > full) ? full : requested;
}

}  // namespace

RecordingSurface::RecordingSurface(IDirect3DDevice8* device, std::shared_ptr<ImageLevel> image, DWORD usage,
                                   D3DPOOL pool, D3DMULTISAMPLE_TYPE multiSample, IUnknown* container,
                                   std::shared_ptr<ResourceTracker> tracker)
    : device_(device),
      image_(std::move(image)),
      usage_(usage),
      pool_(pool),
      multiSample_(multiSample),
      container_(container),
      tracker_(std::move(tracker)) {
  // Keeps the parent texture alive while the surface exists; the destructor gives this reference
  // back. The device pointer is stored without a reference.
  if (container_) container_->AddRef();
  if (tracker_) {
    ++tracker_->liveResources;
    if (pool_ == D3DPOOL_DEFAULT) ++tracker_->liveDefaultPool;
  }
}

RecordingSurface::~RecordingSurface() {
  if (container_) container_->Release();
  if (tracker_) {
    // Must mirror the constructor's increments exactly, or the shared counts would drift.
    --tracker_->liveResources;
    if (pool_ == D3DPOOL_DEFAULT) --tracker_->liveDefaultPool;
  }
}

HRESULT RecordingSurface::GetDevice(IDirect3DDevice8** ppDevice) {
  if (!ppDevice || !device_) return D3DERR_INVALIDCALL;
  device_->AddRef();
  *ppDevice = device_;
  return D3D_OK;
}

HRESULT RecordingSurface::GetContainer(REFIID, void** ppContainer) {
  if (!ppContainer) return D3DERR_INVALIDCALL;
  // A surface without a parent texture reports the device as its container. The returned pointer
  // carries a reference that the caller must release.
  IUnknown* owner = container_ ? container_ : device_;
  if (!owner) return E_NOINTERFACE;
  owner->AddRef();
  *ppContainer = owner;
  return D3D_OK;
}

HRESULT RecordingSurface::GetDesc(D3DSURFACE_DESC* pDesc) {
  if (!pDesc) return D3DERR_INVALIDCALL;
  *pDesc = DescribeImage(*image_, D3DRTYPE_SURFACE, usage_, pool_, multiSample_);
  return D3D_OK;
}

HRESULT RecordingSurface::LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD) {
  // The lock belongs to the shared image, so a level locked through its texture cannot also be
  // locked through a surface.
  return image_->Lock(pLockedRect, pRect);
}

HRESULT RecordingSurface::UnlockRect() { return image_->Unlock(); }

RecordingTexture::RecordingTexture(IDirect3DDevice8* device, std::shared_ptr<ResourceTracker> tracker, UINT width,
                                   UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : ResourceBase(device, std::move(tracker), pool), usage_(usage), format_(format) {
  const UINT count = LevelCountFor(width, height, levels);
  for (UINT i = 0; i < count; ++i) {
    levels_.push_back(std::make_shared<ImageLevel>(width, height, format));
    // Halves with rounding down but never below 1, so 8 x 2 continues as 4 x 1, 2 x 1 and 1 x 1.
    width = width > 1 ? width / 2 : 1;
    height = height > 1 ? height / 2 : 1;
  }
}

HRESULT RecordingTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* pDesc) {
  if (!pDesc || level >= levels_.size()) return D3DERR_INVALIDCALL;
  *pDesc = DescribeImage(*levels_[level], D3DRTYPE_SURFACE, usage_, Pool(), D3DMULTISAMPLE_NONE);
  return D3D_OK;
}

// Each call creates a new surface object over the same level: pixels and lock state are shared,
// private data is not.
HRESULT RecordingTexture::GetSurfaceLevel(UINT level, IDirect3DSurface8** ppSurface) {
  if (!ppSurface || level >= levels_.size()) return D3DERR_INVALIDCALL;
  IDirect3DDevice8* device = nullptr;
  GetDevice(&device);
  *ppSurface = new RecordingSurface(device, levels_[level], usage_, Pool(), D3DMULTISAMPLE_NONE, this);
  // GetDevice added a reference just for this call; the surface does not take it over, so it is
  // released here.
  if (device) device->Release();
  return D3D_OK;
}

HRESULT RecordingTexture::LockRect(UINT level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD) {
  if (level >= levels_.size()) return D3DERR_INVALIDCALL;
  return levels_[level]->Lock(pLockedRect, pRect);
}

HRESULT RecordingTexture::UnlockRect(UINT level) {
  if (level >= levels_.size()) return D3DERR_INVALIDCALL;
  return levels_[level]->Unlock();
}

RecordingCubeTexture::RecordingCubeTexture(IDirect3DDevice8* device, std::shared_ptr<ResourceTracker> tracker,
                                           UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : ResourceBase(device, std::move(tracker), pool),
      usage_(usage),
      format_(format),
      levelCount_(LevelCountFor(edge, edge, levels)) {
  for (int face = 0; face < 6; ++face) {
    UINT size = edge;
    // Storing all levels of one face before the next gives the order that Level relies on.
    for (UINT level = 0; level < levelCount_; ++level) {
      images_.push_back(std::make_shared<ImageLevel>(size, size, format));
      size = size > 1 ? size / 2 : 1;
    }
  }
}

ImageLevel* RecordingCubeTexture::Level(D3DCUBEMAP_FACES face, UINT level) {
  if (static_cast<int>(face) < 0 || static_cast<int>(face) >= 6 || level >= levelCount_) return nullptr;
  // With 3 levels, face 2 level 1 is image 2 x 3 + 1 = 7.
  return images_[static_cast<size_t>(face) * levelCount_ + level].get();
}

HRESULT RecordingCubeTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* pDesc) {
  // All six faces have the same sizes and format, so one face can describe the level for all.
  ImageLevel* image = Level(D3DCUBEMAP_FACE_POSITIVE_X, level);
  if (!pDesc || !image) return D3DERR_INVALIDCALL;
  *pDesc = DescribeImage(*image, D3DRTYPE_SURFACE, usage_, Pool(), D3DMULTISAMPLE_NONE);
  return D3D_OK;
}

HRESULT RecordingCubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface8** ppSurface) {
  // Level serves only as the range check here; the surface needs the shared pointer from images_
  // to share ownership of the pixels.
  if (!ppSurface || !Level(face, level)) return D3DERR_INVALIDCALL;
  IDirect3DDevice8* device = nullptr;
  GetDevice(&device);
  *ppSurface = new RecordingSurface(device, images_[static_cast<size_t>(face) * levelCount_ + level], usage_, Pool(),
                                    D3DMULTISAMPLE_NONE, this);
  if (device) device->Release();
  return D3D_OK;
}

HRESULT RecordingCubeTexture::LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* pLockedRect,
                                       const RECT* pRect, DWORD) {
  // Each face and level has its own lock, so different faces can be locked at the same time.
  ImageLevel* image = Level(face, level);
  return image ? image->Lock(pLockedRect, pRect) : D3DERR_INVALIDCALL;
}

HRESULT RecordingCubeTexture::UnlockRect(D3DCUBEMAP_FACES face, UINT level) {
  ImageLevel* image = Level(face, level);
  return image ? image->Unlock() : D3DERR_INVALIDCALL;
}

}  // namespace skv
