// Resource basics and the vertex and index buffers.
#include <cstring>

#include "platform/gl/gl_device.h"
#include "platform/gl/gl_resources.h"

namespace skv::gl {

// The link can have no device, and then the line is dropped.
void DeviceLink::Log(const char* line) const {
  if (device) device->Log(line);
}

template <class Interface>
HRESULT Resource<Interface>::GetDevice(IDirect3DDevice8** device) {
  if (!device || !link_->device) return D3DERR_INVALIDCALL;
  // The caller receives a reference of its own and has to release it.
  link_->device->AddRef();
  *device = link_->device;
  return D3D_OK;
}

template <class Interface>
HRESULT Resource<Interface>::Refuse(const char* call) const {
  if (!link_->device) return D3DERR_INVALIDCALL;
  return link_->device->Unsupported(std::string("resource ") + call);
}

// The member templates are defined in this source file, so each interface used elsewhere needs its
// instantiation here to link.
template class Resource<IDirect3DVertexBuffer8>;
template class Resource<IDirect3DIndexBuffer8>;
template class Resource<IDirect3DTexture8>;
template class Resource<IDirect3DCubeTexture8>;

// The buffer object is created and filled through the copy-write binding point, so that the
// element-array binding of the device's vertex array stays as the device set it.
BufferStore::BufferStore(GLenum target, UINT bufferLength, DWORD usageFlags)
    : length(bufferLength), bytes(bufferLength), usage(usageFlags) {
  glGenBuffers(1, &name);
  SetBufferKind(target, name);
  glBindBuffer(GL_COPY_WRITE_BUFFER, name);
  glBufferData(GL_COPY_WRITE_BUFFER, length, nullptr, (usage & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
}

BufferStore::~BufferStore() {
  if (name) glDeleteBuffers(1, &name);
}

// One lock at a time; size 0 means everything from offset to the end. The size is compared with
// length - offset because offset + size could wrap: with length 100 and offset 40, at most 60
// bytes are granted.
HRESULT BufferStore::Lock(UINT offset, UINT size, BYTE** data, DWORD flags) {
  if (!data || locked) return D3DERR_INVALIDCALL;
  if (offset > length) return D3DERR_INVALIDCALL;
  if (size == 0) size = length - offset;
  if (size > length - offset) return D3DERR_INVALIDCALL;
  if (bytes.empty()) {
    // Locked again after the copy was given up: the driver's bytes come back, and stay.
    bytes.resize(length);
    glBindBuffer(GL_COPY_READ_BUFFER, name);
    ReadBufferBytes(GL_COPY_READ_BUFFER, static_cast<GLsizeiptr>(length), bytes.data());
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
  }
  // A second lock after a finished Unlock shows the buffer is being reused, so from now on the
  // copy is kept and later locks need no read-back.
  if (filled) keepCopy = true;
  locked = true;
  lockOffset = offset;
  lockSize = size;
  lockFlags = flags;
  *data = bytes.data() + offset;
  return D3D_OK;
}

HRESULT BufferStore::Unlock() {
  if (!locked) return D3DERR_INVALIDCALL;
  locked = false;
  if (!(lockFlags & D3DLOCK_READONLY)) {
    glBindBuffer(GL_COPY_WRITE_BUFFER, name);
    // Both cases send all of `bytes`, not just the locked range: a 16-byte DISCARD lock on a
    // 64-byte buffer uploads 64 bytes, the other 48 as the copy holds them.
    if ((lockFlags & D3DLOCK_DISCARD) || lockSize == length) {
      // The whole buffer: new storage, so that draws still reading the old contents do not wait.
      glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(length), bytes.data(),
                   (usage & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    } else {
      glBufferSubData(GL_COPY_WRITE_BUFFER, lockOffset, lockSize, bytes.data() + lockOffset);
    }
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
  }
  filled = true;
  // A static buffer filled once gives its copy back, but only where Lock can later read the bytes
  // from GL. The pointer handed out by Lock is invalid from here on.
  if (!keepCopy && !(usage & D3DUSAGE_DYNAMIC) && kBuffersReadable) {
    bytes.clear();
    bytes.shrink_to_fit();
  }
  return D3D_OK;
}

GlVertexBuffer::GlVertexBuffer(LinkPtr link, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : Resource(std::move(link), pool, D3DRTYPE_VERTEXBUFFER), store_(GL_ARRAY_BUFFER, length, usage), fvf_(fvf) {}

HRESULT GlVertexBuffer::Lock(UINT offset, UINT size, BYTE** data, DWORD flags) {
  return store_.Lock(offset, size, data, flags);
}

HRESULT GlVertexBuffer::Unlock() { return store_.Unlock(); }

HRESULT GlVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, store_.usage, pool_, Length(), fvf_};
  return D3D_OK;
}

// The element-array target only reaches SetBufferKind in the store; uploads still go through the
// copy-write binding.
GlIndexBuffer::GlIndexBuffer(LinkPtr link, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : Resource(std::move(link), pool, D3DRTYPE_INDEXBUFFER),
      store_(GL_ELEMENT_ARRAY_BUFFER, length, usage),
      format_(format) {}

HRESULT GlIndexBuffer::Lock(UINT offset, UINT size, BYTE** data, DWORD flags) {
  return store_.Lock(offset, size, data, flags);
}

HRESULT GlIndexBuffer::Unlock() { return store_.Unlock(); }

// The description is filled by position, so the values must follow the field order of
// D3DINDEXBUFFER_DESC.
HRESULT GlIndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = {format_, D3DRTYPE_INDEXBUFFER, store_.usage, pool_, Length()};
  return D3D_OK;
}

}  // namespace skv::gl
