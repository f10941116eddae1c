// Textures, cube textures and surfaces.
#include <algorithm>
#include <cstring>

#include "platform/d3d8_format.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/gl_pixel_repack.h"
#include "platform/gl/gl_resources.h"

namespace skv::gl {

namespace {

// Uploads bind their texture on a unit that no stage uses, leaving the stages' bindings alone.
constexpr GLenum kScratchUnit = GL_TEXTURE0 + 15;

// The image target for one face, as the upload calls need it; binding still takes the cube map
// target itself. GL numbers the six faces consecutively, so face 2 becomes
// GL_TEXTURE_CUBE_MAP_POSITIVE_X + 2, which is positive Y.
GLenum FaceTarget(GLenum target, UINT face) {
  return target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
}

// Halves per level and stops at 1, so the shorter side of an oblong texture never reaches 0: 256 x
// 64 at level 7 is 2 x 1.
UINT LevelSize(UINT size, UINT level) { return std::max(1u, size >> level); }

UINT ImageBytes(D3DFORMAT format, UINT width, UINT height) {
  return FormatRowPitch(format, width) * FormatRowCount(format, height);
}

// Byte offset of a rectangle's first texel (or block) in a tightly packed image; false when it
// does not lie inside the image.
bool RectOffset(D3DFORMAT format, UINT width, UINT height, const RECT* rect, std::size_t* offset) {
  *offset = 0;
  if (!rect) return true;
  // Right and bottom are exclusive, so they may equal the image size; an empty or inverted
  // rectangle is refused.
  if (rect->left < 0 || rect->top < 0 || rect->right > static_cast<LONG>(width) ||
      rect->bottom > static_cast<LONG>(height) || rect->left >= rect->right || rect->top >= rect->bottom)
    return false;
  const UINT pitch = FormatRowPitch(format, width);
  // Compressed images are addressed in blocks of 4 x 4 texels, and a corner inside a block rounds
  // down to that block. In a DXT1 image 64 texels wide the pitch is 16 * 8 = 128, so left 8, top 4
  // gives 1 * 128 + 2 * 8 = 144.
  if (IsBlockCompressed(format)) {
    *offset =
        static_cast<std::size_t>(rect->top / 4) * pitch + static_cast<std::size_t>(rect->left / 4) * BlockBytes(format);
  } else {
    *offset = static_cast<std::size_t>(rect->top) * pitch +
              static_cast<std::size_t>(rect->left) * FormatBitsPerPixel(format) / 8;
  }
  return true;
}

}  // namespace

// The owner is kept as a plain pointer without a reference: the store is a member of that texture,
// and a counted reference would keep the texture alive for ever.
TextureStore::TextureStore(const LinkPtr& link, IUnknown* owner, GLenum textureTarget, UINT width, UINT height,
                           UINT levelCount, DWORD usageFlags, D3DFORMAT textureFormat, D3DPOOL texturePool)
    : target(textureTarget),
      format(textureFormat),
      gl(TextureFormat(textureFormat)),
      levels(levelCount),
      usage(usageFlags),
      pool(texturePool),
      faces(textureTarget == GL_TEXTURE_CUBE_MAP ? 6 : 1),
      link_(link),
      owner_(owner) {
  // Default-pool textures cannot be locked (unless dynamic): they live in GL only.
  const bool keepBytes = pool != D3DPOOL_DEFAULT || (usage & D3DUSAGE_DYNAMIC);
  // Images lie face after face, indexed by face * levels + level: with 3 levels, face 2, level 1
  // is entry 7. surfaces_ uses the same index.
  images_.resize(static_cast<std::size_t>(faces) * levels);
  for (int face = 0; face < faces; ++face)
    for (UINT level = 0; level < levels; ++level) {
      Image& image = images_[face * levels + level];
      image.width = LevelSize(width, level);
      image.height = LevelSize(height, level);
      // Managed levels get their bytes when first locked.
      if (keepBytes && !IsRenderTarget() && pool != D3DPOOL_MANAGED)
        image.bytes.assign(ImageBytes(format, image.width, image.height), 0);
    }
  surfaces_.resize(images_.size());
  // System-memory textures stop here with name 0, which later makes Upload return at once and the
  // destructor skip the GL delete.
  if (pool == D3DPOOL_SYSTEMMEM) return;

  glGenTextures(1, &name);
  glActiveTexture(kScratchUnit);
  glBindTexture(target, name);
  glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
  // GL's default maximum level expects a chain down to 1 x 1, and a texture with fewer levels
  // would be incomplete when sampled with mipmaps. One level gives a maximum of 0.
  glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels) - 1);
  SetTextureSwizzle(target, IsRenderTarget() ? TextureFormat(D3DFMT_A8R8G8B8)->swizzle : gl->swizzle);
  // Every render target is stored as RGBA8 whatever its Direct3D format, so for formats other than
  // A8R8G8B8 the swizzle makes sampled alpha read as one.
  if (IsRenderTarget() && format != D3DFMT_A8R8G8B8) {
    const GLint opaque[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ONE};
    SetTextureSwizzle(target, opaque);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int face = 0; face < faces; ++face)
    for (UINT level = 0; level < levels; ++level) {
      const Image& image = images_[face * levels + level];
      const GLenum faceTarget = FaceTarget(target, static_cast<UINT>(face));
      const auto w = static_cast<GLsizei>(image.width), h = static_cast<GLsizei>(image.height);
      if (IsRenderTarget()) {
        glTexImage2D(faceTarget, static_cast<GLint>(level), GL_RGBA8, w, h, 0, kColorTransferFormat, GL_UNSIGNED_BYTE,
                     nullptr);
      } else if (gl->compressed) {
        // Compressed levels start as zeroed blocks. The byte count must be exactly what GL works
        // out from the format and size, or the call fails.
        const std::vector<BYTE> zero(ImageBytes(format, image.width, image.height), 0);
        glCompressedTexImage2D(faceTarget, static_cast<GLint>(level), gl->internalFormat, w, h, 0,
                               static_cast<GLsizei>(zero.size()), zero.data());
      } else {
        glTexImage2D(faceTarget, static_cast<GLint>(level), static_cast<GLint>(gl->internalFormat), w, h, 0, gl->format,
                     gl->type, nullptr);
      }
    }
  glBindTexture(target, 0);
  // Unit 0 is left active, not the unit that was active before; a caller working on another unit
  // has to select it again.
  glActiveTexture(GL_TEXTURE0);
}

TextureStore::~TextureStore() {
  if (name) glDeleteTextures(1, &name);
}

// Face 0 stands for all faces, as they share their sizes. The byte size is computed from the
// format, so it stays right after a level's bytes were given up.
HRESULT TextureStore::Describe(UINT level, D3DSURFACE_DESC* desc) const {
  if (!desc || level >= levels) return D3DERR_INVALIDCALL;
  const Image& image = images_[level];
  *desc = {
      format,      D3DRTYPE_SURFACE, usage, pool, ImageBytes(format, image.width, image.height), D3DMULTISAMPLE_NONE,
      image.width, image.height};
  return D3D_OK;
}

// Hands out a pointer into the level's own bytes, good until Unlock, which may free them. The
// flags are not looked at, so Unlock uploads after a read-only lock too.
HRESULT TextureStore::Lock(UINT face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD) {
  if (!locked || face >= static_cast<UINT>(faces) || level >= levels) return D3DERR_INVALIDCALL;
  Image& image = images_[face * levels + level];
  const bool managed = pool == D3DPOOL_MANAGED && !IsRenderTarget();
  // Empty bytes mean two things: a managed level is merely not filled yet or has given its copy
  // up, while any other level lives in GL only and is refused.
  if (image.bytes.empty() && !managed) {
    if (link_->device) return link_->device->Unsupported("LockRect on a texture that is not lockable");
    return D3DERR_INVALIDCALL;
  }
  std::size_t offset = 0;
  // Checked before anything is allocated, so a refused lock leaves the level as it was. A level
  // can be locked once at a time, even for rectangles that do not overlap.
  if (image.locked || !RectOffset(format, image.width, image.height, rect, &offset)) return D3DERR_INVALIDCALL;
  if (image.bytes.empty()) {
    image.bytes.assign(ImageBytes(format, image.width, image.height), 0);
    // Unlock uploads the whole level, so a caller who changes only part of it needs the rest read
    // back first. Before the first unlock there is nothing to fetch and the zeros stand.
    if (image.uploaded) {
      ReadBack(face, level);
      image.keepCopy = true;  // locked again: a level that changes keeps its copy
    }
  }
  image.locked = true;
  locked->Pitch = static_cast<INT>(FormatRowPitch(format, image.width));
  // The pointer starts at the rectangle, but the pitch is that of the whole level, so adding it
  // moves down one row in the same column.
  locked->pBits = image.bytes.data() + offset;
  return D3D_OK;
}

// Ends a lock and sends the level to GL. A managed level's first unlock frees its bytes; the
// second lock reads them back and sets keepCopy, and from then on locks reuse the copy.
HRESULT TextureStore::Unlock(UINT face, UINT level) {
  if (face >= static_cast<UINT>(faces) || level >= levels) return D3DERR_INVALIDCALL;
  Image& image = images_[face * levels + level];
  if (!image.locked) return D3DERR_INVALIDCALL;
  image.locked = false;
  Upload(face, level);
  image.uploaded = true;
  // Must come after Upload, which reads these bytes. clear alone would keep the capacity, hence
  // shrink_to_fit.
  if (GivesBytesUp() && !image.keepCopy) {
    image.bytes.clear();
    image.bytes.shrink_to_fit();
  }
  return D3D_OK;
}

// Reads into image.bytes through a raw pointer, so the caller must have sized it for the level
// first, as Lock does.
void TextureStore::ReadBack(UINT face, UINT level) {
  Image& image = images_[face * levels + level];
  glActiveTexture(kScratchUnit);
  glBindTexture(target, name);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  const GLenum faceTarget = FaceTarget(target, face);
  ReadTextureLevel(faceTarget, static_cast<GLint>(level), gl->compressed, gl->format, gl->type, image.bytes.data());
  glBindTexture(target, 0);
  glActiveTexture(GL_TEXTURE0);
}

// Sends the whole level from image.bytes, which must not be empty for a texture that has a GL
// name.
void TextureStore::Upload(UINT face, UINT level) {
  if (!name) return;
  const Image& image = images_[face * levels + level];
  glActiveTexture(kScratchUnit);
  glBindTexture(target, name);
  // Rows are tightly packed. With GL's default alignment of 4, a 16-bit level one texel wide would
  // be read in steps of 4 bytes instead of 2.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLenum faceTarget = FaceTarget(target, face);
  const auto w = static_cast<GLsizei>(image.width), h = static_cast<GLsizei>(image.height);
  if (gl->compressed) {
    glCompressedTexSubImage2D(faceTarget, static_cast<GLint>(level), 0, 0, w, h, gl->internalFormat,
                              static_cast<GLsizei>(image.bytes.size()), image.bytes.data());
  } else if (gl->repack) {
    // Expanded into a temporary of four bytes per texel (64 x 64 takes 16,384), so image.bytes
    // stays in Direct3D's layout for the next lock.
    std::vector<uint8_t> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    ExpandToRgba8(format, image.bytes.data(), FormatRowPitch(format, image.width), image.width, image.height,
                  rgba.data());
    glTexSubImage2D(faceTarget, static_cast<GLint>(level), 0, 0, w, h, gl->format, gl->type, rgba.data());
  } else {
    glTexSubImage2D(faceTarget, static_cast<GLint>(level), 0, 0, w, h, gl->format, gl->type, image.bytes.data());
  }
  glBindTexture(target, 0);
  glActiveTexture(GL_TEXTURE0);
}

// Makes the surface on first request and returns the same one afterwards. The store owns it, and
// the reference added here lands on the texture, which keeps both alive while the caller holds the
// surface.
HRESULT TextureStore::Surface(UINT face, UINT level, IDirect3DSurface8** surface) {
  if (!surface || face >= static_cast<UINT>(faces) || level >= levels) return D3DERR_INVALIDCALL;
  auto& slot = surfaces_[face * levels + level];
  if (!slot) slot = std::make_unique<GlSurface>(link_, owner_, this, face, level);
  slot->AddRef();
  *surface = slot.get();
  return D3D_OK;
}

HRESULT TextureStore::CopyFrom(const TextureStore& source) {
  // Comparing level 0 is enough, since the smaller sizes follow from it, and equal targets mean
  // equal face counts.
  if (source.format != format || source.target != target || source.levels < levels ||
      source.At(0, 0).width != At(0, 0).width || source.At(0, 0).height != At(0, 0).height)
    return D3DERR_INVALIDCALL;
  // Every source level is checked before the first is copied, so a missing one fails the call with
  // this texture untouched.
  for (int face = 0; face < faces; ++face)
    for (UINT level = 0; level < levels; ++level)
      if (source.At(static_cast<UINT>(face), level).bytes.empty()) return D3DERR_INVALIDCALL;
  for (int face = 0; face < faces; ++face)
    for (UINT level = 0; level < levels; ++level) {
      Image& image = images_[face * levels + level];
      const Image& from = source.At(static_cast<UINT>(face), level);
      if (!image.bytes.empty()) {
        image.bytes = from.bytes;
        Upload(static_cast<UINT>(face), level);
      } else if (name) {
        // No copy of our own: upload straight from the source's bytes.
        image.bytes = from.bytes;
        // Upload reads only image.bytes, so the source's bytes are lent to the level for this call
        // and dropped again.
        Upload(static_cast<UINT>(face), level);
        image.bytes.clear();
        image.bytes.shrink_to_fit();
      }
    }
  return D3D_OK;
}

// The link is copied rather than moved into the base, because the store, built after it, needs it
// too.
GlTexture::GlTexture(LinkPtr link, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : Resource(link, pool, D3DRTYPE_TEXTURE),
      store(link, this, GL_TEXTURE_2D, width, height, levels, usage, format, pool) {}

GlCubeTexture::GlCubeTexture(LinkPtr link, UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : Resource(link, pool, D3DRTYPE_CUBETEXTURE),
      store(link, this, GL_TEXTURE_CUBE_MAP, edge, edge, levels, usage, format, pool) {}

// Direct3D and GL order the faces alike (+X, -X, +Y, -Y, +Z, -Z), so the number passes straight
// through. The store refuses values out of range; a negative one turns into a huge unsigned
// number.
HRESULT GlCubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface8** surface) {
  return store.Surface(static_cast<UINT>(face), level, surface);
}

HRESULT GlCubeTexture::LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                                DWORD flags) {
  return store.Lock(static_cast<UINT>(face), level, locked, rect, flags);
}

HRESULT GlCubeTexture::UnlockRect(D3DCUBEMAP_FACES face, UINT level) {
  return store.Unlock(static_cast<UINT>(face), level);
}

// A null texture falls through both casts and gives null as well.
TextureStore* StoreOf(IDirect3DBaseTexture8* texture) {
  if (auto* t = dynamic_cast<GlTexture*>(texture)) return &t->store;
  if (auto* c = dynamic_cast<GlCubeTexture*>(texture)) return &c->store;
  return nullptr;
}

// ---- Surfaces ----

GlSurface::GlSurface(LinkPtr link, IUnknown* owner, TextureStore* texture, UINT face, UINT level)
    : link_(std::move(link)),
      kind_(Kind::TextureLevel),
      owner_(owner),
      texture_(texture),
      face_(face),
      level_(level),
      width_(texture->At(face, level).width),
      height_(texture->At(face, level).height),
      format_(texture->format) {}

// Surfaces made here have no owner and count their own references, starting with one that belongs
// to the creator.
GlSurface::GlSurface(LinkPtr link, Kind kind, UINT width, UINT height, D3DFORMAT format)
    : link_(std::move(link)), kind_(kind), width_(width), height_(height), format_(format) {
  if (kind_ == Kind::ColorBuffer) {
    glGenTextures(1, &colorTexture_);
    glActiveTexture(kScratchUnit);
    glBindTexture(GL_TEXTURE_2D, colorTexture_);
    // The default minifying filter uses mipmaps, so this single-level texture is complete only
    // with its maximum level at 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                 kColorTransferFormat, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    counted_ = true;
  } else if (kind_ == Kind::DepthBuffer) {
    glGenRenderbuffers(1, &renderbuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, DepthInternalFormat(format), static_cast<GLsizei>(width),
                          static_cast<GLsizei>(height));
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    counted_ = true;
  } else if (kind_ == Kind::Image) {
    bytes_.assign(ImageBytes(format, width, height), 0);
  }
  if (counted_) ++link_->liveDefaultPool;
}

// Clearing counted_ keeps the destructor from subtracting the surface a second time, and makes a
// repeated call harmless.
void GlSurface::Uncount() {
  if (counted_) --link_->liveDefaultPool;
  counted_ = false;
}

GlSurface::~GlSurface() {
  if (colorTexture_) glDeleteTextures(1, &colorTexture_);
  if (renderbuffer_) glDeleteRenderbuffers(1, &renderbuffer_);
  if (counted_) --link_->liveDefaultPool;
}

HRESULT GlSurface::QueryInterface(REFIID, void** out) {
  if (!out) return E_POINTER;
  AddRef();
  *out = this;
  return S_OK;
}

ULONG GlSurface::AddRef() {
  if (owner_) return owner_->AddRef();
  return ++refs_;
}

// A texture level is owned by its store and must not delete itself. Its last release may destroy
// the texture and this surface with it, so no member may be touched after the owner's Release.
ULONG GlSurface::Release() {
  if (owner_) return owner_->Release();
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT GlSurface::GetDevice(IDirect3DDevice8** device) {
  if (!device || !link_->device) return D3DERR_INVALIDCALL;
  link_->device->AddRef();
  *device = link_->device;
  return D3D_OK;
}

HRESULT GlSurface::SetPrivateData(REFGUID, const void*, DWORD, DWORD) {
  return link_->device ? link_->device->Unsupported("surface SetPrivateData") : D3DERR_INVALIDCALL;
}
HRESULT GlSurface::GetPrivateData(REFGUID, void*, DWORD*) {
  return link_->device ? link_->device->Unsupported("surface GetPrivateData") : D3DERR_INVALIDCALL;
}
HRESULT GlSurface::FreePrivateData(REFGUID) {
  return link_->device ? link_->device->Unsupported("surface FreePrivateData") : D3DERR_INVALIDCALL;
}

// A texture level answers with its texture, a surface of its own with the device; either way the
// caller receives a reference to release.
HRESULT GlSurface::GetContainer(REFIID riid, void** container) {
  if (!container) return D3DERR_INVALIDCALL;
  if (owner_) return owner_->QueryInterface(riid, container);
  return GetDevice(reinterpret_cast<IDirect3DDevice8**>(container));
}

HRESULT GlSurface::GetDesc(D3DSURFACE_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  DWORD usage = 0;
  D3DPOOL pool = D3DPOOL_DEFAULT;
  switch (kind_) {
    case Kind::TextureLevel:
      usage = texture_->usage;
      pool = texture_->pool;
      break;
    case Kind::ColorBuffer: usage = D3DUSAGE_RENDERTARGET; break;
    case Kind::DepthBuffer: usage = D3DUSAGE_DEPTHSTENCIL; break;
    case Kind::Image: pool = D3DPOOL_SYSTEMMEM; break;
  }
  *desc = {format_, D3DRTYPE_SURFACE, usage, pool, ImageBytes(format_, width_, height_), D3DMULTISAMPLE_NONE,
           width_,  height_};
  return D3D_OK;
}

bool GlSurface::IsColorAttachment() const {
  return kind_ == Kind::ColorBuffer || (kind_ == Kind::TextureLevel && texture_->IsRenderTarget());
}

// Gives 0 for depth buffers and system-memory images, which have no colour texture.
GLuint GlSurface::ColorTexture() const { return kind_ == Kind::TextureLevel ? texture_->name : colorTexture_; }

GLenum GlSurface::ColorTarget() const {
  return kind_ == Kind::TextureLevel ? FaceTarget(texture_->target, face_) : GL_TEXTURE_2D;
}

BYTE* GlSurface::Bytes(UINT* pitch) {
  *pitch = FormatRowPitch(format_, width_);
  if (kind_ == Kind::Image) return bytes_.data();
  if (kind_ == Kind::TextureLevel && !texture_->At(face_, level_).bytes.empty()) {
    D3DLOCKED_RECT locked{};
    // An unlocked level that still has bytes is one that keeps them past Unlock, so the pointer
    // outlives this short lock. A level already locked elsewhere fails here and gives null.
    if (FAILED(texture_->Lock(face_, level_, &locked, nullptr, 0))) return nullptr;
    texture_->Unlock(face_, level_);
    return static_cast<BYTE*>(locked.pBits);
  }
  return nullptr;
}

HRESULT GlSurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  if (!locked) return D3DERR_INVALIDCALL;
  // Ordinary texture levels keep their lock state in the store, so locking through the surface and
  // through the texture exclude each other; locked_ serves the other kinds only.
  if (kind_ == Kind::TextureLevel && !texture_->IsRenderTarget())
    return texture_->Lock(face_, level_, locked, rect, flags);
  if (locked_) return D3DERR_INVALIDCALL;
  std::size_t offset = 0;
  if (!RectOffset(format_, width_, height_, rect, &offset)) return D3DERR_INVALIDCALL;
  if (kind_ == Kind::DepthBuffer || !link_->device) {
    return link_->device ? link_->device->Unsupported("LockRect on a depth buffer") : D3DERR_INVALIDCALL;
  }
  if (kind_ != Kind::Image) {
    // A colour buffer in GL: read it back whole into memory for the time of the lock.
    const UINT pitch = FormatRowPitch(format_, width_);
    bytes_.assign(ImageBytes(format_, width_, height_), 0);
    const RECT whole{0, 0, static_cast<LONG>(width_), static_cast<LONG>(height_)};
    // The whole surface is read even for a small rectangle, because UnlockRect writes all of it
    // back. On failure locked_ is still false, so no unlock is due.
    if (!link_->device->ReadColor(*this, whole, format_, bytes_.data(), pitch)) return D3DERR_INVALIDCALL;
  }
  locked_ = true;
  lockFlags_ = flags;
  locked->Pitch = static_cast<INT>(FormatRowPitch(format_, width_));
  locked->pBits = bytes_.data() + offset;
  return D3D_OK;
}

HRESULT GlSurface::UnlockRect() {
  if (kind_ == Kind::TextureLevel && !texture_->IsRenderTarget()) return texture_->Unlock(face_, level_);
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  if (kind_ == Kind::Image) return D3D_OK;
  // A read-only lock skips the write to GL. The flags were saved by LockRect, as UnlockRect
  // receives none.
  if (!(lockFlags_ & D3DLOCK_READONLY) && link_->device)
    link_->device->WriteColor(*this, bytes_.data(), FormatRowPitch(format_, width_));
  // The next lock reads the buffer afresh, since drawing may have changed it meanwhile.
  bytes_.clear();
  bytes_.shrink_to_fit();
  return D3D_OK;
}

}  // namespace skv::gl
