// Resources of our Direct3D 8 on OpenGL: vertex and index buffers, textures and cube textures with
// their levels, and surfaces (texture levels, render targets, depth buffers, system-memory images).
// Lockable resources keep their bytes in Direct3D's layout and upload a level or range on unlock.
#pragma once

#include "platform/gl/gl_api.h"

#include <memory>
#include <vector>

#include "platform/com_ref_counted.h"
#include "platform/d3d8.h"
#include "platform/gl/gl_formats.h"

namespace skv::gl {

class GlDevice;

// What the device and its resources share; lives as long as the longest of them.
struct DeviceLink {
  GlDevice* device = nullptr;  // null once the device is gone
  int liveDefaultPool = 0;     // Reset is refused while any of these exist
  void Log(const char* line) const;
};
using LinkPtr = std::shared_ptr<DeviceLink>;

using skv::RefCounted;

// The IDirect3DResource8 methods every resource shares. Private data and priorities are not used
// by the product: they are refused with a log line.
template <class Interface>
class Resource : public RefCounted<Interface> {
 public:
  Resource(LinkPtr link, D3DPOOL pool, D3DRESOURCETYPE type) : link_(std::move(link)), pool_(pool), type_(type) {
    if (pool_ == D3DPOOL_DEFAULT) ++link_->liveDefaultPool;
  }
  ~Resource() override {
    if (pool_ == D3DPOOL_DEFAULT) --link_->liveDefaultPool;
  }
  HRESULT GetDevice(IDirect3DDevice8** device) override;
  HRESULT SetPrivateData(REFGUID, const void*, DWORD, DWORD) override { return Refuse("SetPrivateData"); }
  HRESULT GetPrivateData(REFGUID, void*, DWORD*) override { return Refuse("GetPrivateData"); }
  HRESULT FreePrivateData(REFGUID) override { return Refuse("FreePrivateData"); }
  DWORD SetPriority(DWORD) override { return 0; }
  DWORD GetPriority() override { return 0; }
  void PreLoad() override {}
  D3DRESOURCETYPE GetType() override { return type_; }

 protected:
  HRESULT Refuse(const char* call) const;
  LinkPtr link_;
  D3DPOOL pool_;
  D3DRESOURCETYPE type_;
};

// A GL buffer object with a copy of its bytes in memory, which Lock hands out. A static buffer
// gives its copy up after its first fill (the driver holds the bytes); locked again, it reads them
// back and keeps a copy from then on, as buffers that are rewritten need one.
struct BufferStore {
  BufferStore(GLenum target, UINT length, DWORD usage);
  ~BufferStore();
  HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags);
  HRESULT Unlock();
  bool HoldsCopy() const { return !bytes.empty(); }

  GLuint name = 0;
  UINT length;
  std::vector<BYTE> bytes;  // empty while the copy is given up
  DWORD usage;
  bool filled = false;    // unlocked once
  bool keepCopy = false;  // locked after its first fill
  bool locked = false;
  UINT lockOffset = 0;
  UINT lockSize = 0;
  DWORD lockFlags = 0;
};

class GlVertexBuffer final : public Resource<IDirect3DVertexBuffer8> {
 public:
  GlVertexBuffer(LinkPtr link, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
  HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override;
  HRESULT Unlock() override;
  HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;
  GLuint Name() const { return store_.name; }
  UINT Length() const { return store_.length; }

 private:
  BufferStore store_;
  DWORD fvf_;
};

class GlIndexBuffer final : public Resource<IDirect3DIndexBuffer8> {
 public:
  GlIndexBuffer(LinkPtr link, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override;
  HRESULT Unlock() override;
  HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;
  GLuint Name() const { return store_.name; }
  D3DFORMAT Format() const { return format_; }
  UINT Length() const { return store_.length; }

 private:
  BufferStore store_;
  D3DFORMAT format_;
};

class GlSurface;

// The levels (and cube faces) of a texture: one GL texture object, and in the managed and
// system-memory pools the bytes of every level in Direct3D's layout.
class TextureStore {
 public:
  TextureStore(const LinkPtr& link, IUnknown* owner, GLenum target, UINT width, UINT height, UINT levels, DWORD usage,
               D3DFORMAT format, D3DPOOL pool);
  ~TextureStore();

  struct Image {
    UINT width = 0;
    UINT height = 0;
    std::vector<BYTE> bytes;  // a managed level's are given up once it is uploaded
    bool locked = false;
    bool uploaded = false;  // GL holds what was written to the level
    bool keepCopy = false;  // locked again after its upload: the copy stays
  };

  HRESULT Describe(UINT level, D3DSURFACE_DESC* desc) const;
  HRESULT Lock(UINT face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
  HRESULT Unlock(UINT face, UINT level);
  HRESULT Surface(UINT face, UINT level, IDirect3DSurface8** surface);
  // Copies every level's bytes from `source` (same size, format and level count or more) and uploads them.
  HRESULT CopyFrom(const TextureStore& source);

  GLuint name = 0;
  GLenum target;
  D3DFORMAT format;
  const GlFormat* gl;
  UINT levels;
  DWORD usage;
  D3DPOOL pool;
  int faces;
  bool IsRenderTarget() const { return (usage & D3DUSAGE_RENDERTARGET) != 0; }
  const Image& At(UINT face, UINT level) const { return images_[face * levels + level]; }

 private:
  // Managed textures give a level's bytes up once it is uploaded: GL keeps the texture, and a
  // later lock reads the level back. Most are filled once at set-up and never locked again.
  // Without a way to read a level back (ES), every level keeps its bytes.
  bool GivesBytesUp() const { return !kGlEs && pool == D3DPOOL_MANAGED && !(usage & D3DUSAGE_DYNAMIC) && name != 0; }
  void Upload(UINT face, UINT level);
  void ReadBack(UINT face, UINT level);
  LinkPtr link_;
  IUnknown* owner_;
  std::vector<Image> images_;
  std::vector<std::unique_ptr<GlSurface>> surfaces_;
};

class GlTexture final : public Resource<IDirect3DTexture8> {
 public:
  GlTexture(LinkPtr link, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  DWORD SetLOD(DWORD) override { return 0; }
  DWORD GetLOD() override { return 0; }
  DWORD GetLevelCount() override { return store.levels; }
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override { return store.Describe(level, desc); }
  HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) override { return store.Surface(0, level, surface); }
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override {
    return store.Lock(0, level, locked, rect, flags);
  }
  HRESULT UnlockRect(UINT level) override { return store.Unlock(0, level); }
  HRESULT AddDirtyRect(const RECT*) override { return D3D_OK; }
  TextureStore store;
};

class GlCubeTexture final : public Resource<IDirect3DCubeTexture8> {
 public:
  GlCubeTexture(LinkPtr link, UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  DWORD SetLOD(DWORD) override { return 0; }
  DWORD GetLOD() override { return 0; }
  DWORD GetLevelCount() override { return store.levels; }
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override { return store.Describe(level, desc); }
  HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface8** surface) override;
  HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override;
  HRESULT AddDirtyRect(D3DCUBEMAP_FACES, const RECT*) override { return D3D_OK; }
  TextureStore store;
};

// Our textures behind an IDirect3DBaseTexture8 (null for anything else).
TextureStore* StoreOf(IDirect3DBaseTexture8* texture);

// A surface: one level of a texture (its references go to the texture), a colour or depth buffer
// of its own, or an image in system memory.
class GlSurface final : public IDirect3DSurface8 {
 public:
  enum class Kind { TextureLevel, ColorBuffer, DepthBuffer, Image };
  // A texture level.
  GlSurface(LinkPtr link, IUnknown* owner, TextureStore* texture, UINT face, UINT level);
  // A colour buffer (render target, back buffer), depth buffer or system-memory image.
  GlSurface(LinkPtr link, Kind kind, UINT width, UINT height, D3DFORMAT format);
  ~GlSurface();

  HRESULT QueryInterface(REFIID, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetDevice(IDirect3DDevice8** device) override;
  HRESULT SetPrivateData(REFGUID, const void*, DWORD, DWORD) override;
  HRESULT GetPrivateData(REFGUID, void*, DWORD*) override;
  HRESULT FreePrivateData(REFGUID) override;
  HRESULT GetContainer(REFIID, void** container) override;
  HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect() override;

  Kind kind() const { return kind_; }
  UINT Width() const { return width_; }
  UINT Height() const { return height_; }
  D3DFORMAT Format() const { return format_; }
  // Whether the device can draw into it, and where.
  bool IsColorAttachment() const;
  GLuint ColorTexture() const;
  GLenum ColorTarget() const;  // GL_TEXTURE_2D or the cube face
  GLint ColorLevel() const { return static_cast<GLint>(level_); }
  GLuint DepthRenderbuffer() const { return renderbuffer_; }
  // The bytes of an image surface (or a lockable texture level); null for buffers in GL only.
  BYTE* Bytes(UINT* pitch);
  // The device's own back and depth buffers do not count among the default-pool resources that block Reset.
  void Uncount();

 private:
  LinkPtr link_;
  Kind kind_;
  IUnknown* owner_ = nullptr;
  TextureStore* texture_ = nullptr;
  UINT face_ = 0;
  UINT level_ = 0;
  UINT width_;
  UINT height_;
  D3DFORMAT format_;
  ULONG refs_ = 1;
  GLuint colorTexture_ = 0;
  GLuint renderbuffer_ = 0;
  std::vector<BYTE> bytes_;  // images, and colour buffers while locked
  bool locked_ = false;
  DWORD lockFlags_ = 0;
  bool counted_ = false;
};

}  // namespace skv::gl
