// The device's life: creation, the swap chain, setting render targets, Clear, Reset, the gamma
// ramp, resource creation and copies, and the calls the product never makes (refused, logged).
// Where the targets are drawn and how Present shows them: gl_device_targets.cpp.
#include <algorithm>
#include <cstring>

#include "platform/d3d8_format.h"
#include "platform/gl/gl_adapter.h"
#include "platform/gl/gl_device.h"

namespace skv::gl {

// Needs a current GL context, since it creates GL objects at once. The parent is referenced here
// and released as the destructor's last step. link_ is handed to the surfaces, textures and
// buffers created below, and its device pointer is cleared when the device goes. No render target
// exists until Initialise has succeeded.
GlDevice::GlDevice(GlDirect3D* parent, GlSurfaceHost* host, HWND focus, DWORD behaviour)
    : parent_(parent), host_(host), link_(std::make_shared<DeviceLink>()) {
  parent_->AddRef();
  link_->device = this;
  creation_ = {D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, focus, behaviour};
  glGenVertexArrays(1, &vao_);
  // A desktop core profile has no usable default vertex array: attribute pointers and draws need
  // one bound.
  glBindVertexArray(vao_);
  glGenFramebuffers(1, &drawFbo_);
  glGenFramebuffers(1, &readFbo_);
  glGenBuffers(1, &upVertexBuffer_);
  glGenBuffers(1, &upIndexBuffer_);
  glGenSamplers(kStages, samplers_.data());
  // A bound sampler object overrides the sampling parameters stored in the texture, so filtering
  // and addressing follow the stage, as in Direct3D, whichever texture is set.
  for (int stage = 0; stage < kStages; ++stage) glBindSampler(static_cast<GLuint>(stage), samplers_[stage]);
  // The ramp starts as the identity. Multiplying by 257 stretches 0 to 255 over the full 16 bits:
  // 128 becomes 32896 and 255 becomes 65535.
  for (int i = 0; i < 256; ++i) {
    const auto level = static_cast<WORD>(i * 257);
    gamma_.red[i] = gamma_.green[i] = gamma_.blue[i] = level;
  }
}

// Releases bound resources and the swap chain first, while the GL objects and the link are still
// in place. The link's device pointer is cleared only after that, and the parent goes last. The
// context must still be current, because the GL names are deleted here.
GlDevice::~GlDevice() {
  ReleaseBindings();
  ReleaseSwapChain();
  programs_.Clear();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (clipControl_) SetClipOrigin(false);  // GL's own, for the context's next user
  glDeleteFramebuffers(1, &drawFbo_);
  glDeleteFramebuffers(1, &readFbo_);
  glDeleteBuffers(1, &upVertexBuffer_);
  glDeleteBuffers(1, &upIndexBuffer_);
  glDeleteSamplers(kStages, samplers_.data());
  if (gammaTexture_) glDeleteTextures(1, &gammaTexture_);
  glBindVertexArray(0);
  glDeleteVertexArrays(1, &vao_);
  link_->device = nullptr;
  parent_->Release();
}

void GlDevice::Log(const std::string& line) { host_->Log(("d3d8-gl: " + line).c_str()); }

void GlDevice::LogOnce(const std::string& line) {
  // The product repeats its calls every frame: each distinct line is logged once.
  if (logged_.insert(line).second) Log(line);
}

// Turns a refused call into one log line and the common error code. The text is also the key for
// logging once, so calls that share a text, such as the palette functions, produce a single line
// between them.
HRESULT GlDevice::Unsupported(const std::string& what) {
  LogOnce("unsupported: " + what);
  return D3DERR_INVALIDCALL;
}

HRESULT GlDevice::Initialise(const D3DPRESENT_PARAMETERS& params) {
  const HRESULT hr = MakeSwapChain(params);
  if (FAILED(hr)) return hr;
  SetDefaultStates();
  return D3D_OK;
}

// Fills in defaults, checks the request and then creates the surfaces. Every refusal comes before
// the first surface is created, so a failed call leaves the members as they were, and Reset relies
// on this to rebuild the old chain. The previous chain must already have been released, because
// the pointers are overwritten.
HRESULT GlDevice::MakeSwapChain(const D3DPRESENT_PARAMETERS& requested) {
  D3DPRESENT_PARAMETERS params = requested;
  // Each zero dimension is filled separately: width 0 with height 600 takes the width from the
  // host and keeps 600. The minimum of 1 covers a drawable that reports no area.
  if (params.BackBufferWidth == 0 || params.BackBufferHeight == 0) {
    int width = 0, height = 0;
    host_->DrawableSize(&width, &height);
    if (params.BackBufferWidth == 0) params.BackBufferWidth = static_cast<UINT>(std::max(width, 1));
    if (params.BackBufferHeight == 0) params.BackBufferHeight = static_cast<UINT>(std::max(height, 1));
  }
  if (params.BackBufferFormat == D3DFMT_UNKNOWN) params.BackBufferFormat = D3DFMT_X8R8G8B8;
  if (!IsBackBufferFormat(params.BackBufferFormat)) return Unsupported("back buffer format");
  if (params.MultiSampleType != D3DMULTISAMPLE_NONE) return Unsupported("multisampled back buffer");
  if (params.EnableAutoDepthStencil && !IsDepthFormat(params.AutoDepthStencilFormat))
    return Unsupported("automatic depth buffer format");
  if (params.BackBufferWidth > 16384 || params.BackBufferHeight > 16384) return Unsupported("back buffer size");

  backBuffer_ = new GlSurface(link_, GlSurface::Kind::ColorBuffer, params.BackBufferWidth, params.BackBufferHeight,
                              params.BackBufferFormat);
  // Reset tests the live default-pool count while these surfaces still exist, so the device's own
  // back buffer and depth buffer must stay out of that count or no Reset could pass.
  backBuffer_->Uncount();
  if (params.EnableAutoDepthStencil) {
    autoDepth_ = new GlSurface(link_, GlSurface::Kind::DepthBuffer, params.BackBufferWidth, params.BackBufferHeight,
                               params.AutoDepthStencilFormat);
    autoDepth_->Uncount();
  }
  // Stores the completed values, not the request, so that Reset can hand them back to its caller
  // and can recreate the same chain later.
  params_ = params;
  // The back buffer is now held twice, once as part of the swap chain and once as the current
  // target. ReleaseSwapChain and ReleaseBindings each drop one of these references, and the depth
  // buffer follows the same pattern.
  renderTarget_ = backBuffer_;
  renderTarget_->AddRef();
  depthStencil_ = autoDepth_;
  if (depthStencil_) depthStencil_->AddRef();
  SetUpWindowTarget();
  BindTargets();
  return D3D_OK;
}

// Gives up only the swap chain's own references; a surface that is still bound or held by the
// application lives on. Clearing the pointers makes a second call harmless and leaves autoDepth_
// null for a following chain without a depth buffer.
void GlDevice::ReleaseSwapChain() {
  if (backBuffer_) backBuffer_->Release();
  if (autoDepth_) autoDepth_->Release();
  backBuffer_ = autoDepth_ = nullptr;
}

// Each binding owns one reference, dropped here and then cleared so that it cannot be released
// twice. Afterwards there is no render target, so MakeSwapChain has to run before anything draws
// or asks for one.
void GlDevice::ReleaseBindings() {
  for (auto& texture : textures_) {
    if (texture) texture->Release();
    texture = nullptr;
  }
  for (auto& stream : streams_) {
    if (stream.buffer) stream.buffer->Release();
    stream = {};
  }
  if (indices_) indices_->Release();
  indices_ = nullptr;
  if (renderTarget_) renderTarget_->Release();
  if (depthStencil_) depthStencil_->Release();
  renderTarget_ = depthStencil_ = nullptr;
}

// The device never reports itself lost, so a caller polling this is never told to Reset.
HRESULT GlDevice::TestCooperativeLevel() { return D3D_OK; }

// A fixed 512 MB, as core GL has no query for free memory; the figure does not fall as textures
// are created.
UINT GlDevice::GetAvailableTextureMem() { return 512u * 1024u * 1024u; }

HRESULT GlDevice::ResourceManagerDiscardBytes(DWORD) { return D3D_OK; }

// Like the other getters that return an interface, this adds a reference that the caller must
// release.
HRESULT GlDevice::GetDirect3D(IDirect3D8** out) {
  if (!out) return D3DERR_INVALIDCALL;
  parent_->AddRef();
  *out = parent_;
  return D3D_OK;
}

HRESULT GlDevice::GetDeviceCaps(D3DCAPS8* caps) {
  if (!caps) return D3DERR_INVALIDCALL;
  *caps = GlCaps();
  return D3D_OK;
}

HRESULT GlDevice::GetDisplayMode(D3DDISPLAYMODE* mode) {
  if (!mode) return D3DERR_INVALIDCALL;
  *mode = parent_->CurrentMode();
  return D3D_OK;
}

HRESULT GlDevice::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = creation_;
  return D3D_OK;
}

HRESULT GlDevice::SetCursorProperties(UINT, UINT, IDirect3DSurface8*) { return Unsupported("SetCursorProperties"); }
void GlDevice::SetCursorPosition(UINT, UINT, DWORD) { Unsupported("SetCursorPosition"); }
BOOL GlDevice::ShowCursor(BOOL) {
  Unsupported("ShowCursor");
  return FALSE;
}
HRESULT GlDevice::CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS*, IDirect3DSwapChain8**) {
  return Unsupported("CreateAdditionalSwapChain");
}

// Direct3D refuses Reset while default-pool resources live; afterwards every state is back at its
// default, the targets are the new swap chain's and shaders survive.
HRESULT GlDevice::Reset(D3DPRESENT_PARAMETERS* params) {
  if (!params) return D3DERR_INVALIDCALL;
  // Tested before anything is released, so a refusal here leaves the device, its bindings and its
  // states untouched.
  if (link_->liveDefaultPool > 0) {
    Log("Reset refused: " + std::to_string(link_->liveDefaultPool) + " default-pool resources still alive");
    return D3DERR_INVALIDCALL;
  }
  // These are the completed parameters, so falling back restores the exact former size instead of
  // asking the host for its drawable size again.
  const D3DPRESENT_PARAMETERS previous = params_;
  // Both holders of the old targets let go before the new ones are made, so the two chains need
  // not exist together unless the application still holds a surface.
  ReleaseBindings();
  ReleaseSwapChain();
  const HRESULT hr = MakeSwapChain(*params);
  if (FAILED(hr)) {
    // Keep a drawable device: the old swap chain comes back.
    MakeSwapChain(previous);
    // Even a failed Reset has dropped the textures, streams and indices and put the states back to
    // their defaults, so the caller must set them again.
    SetDefaultStates();
    return hr;
  }
  // The caller's structure then receives the values in use: a zero width or an unknown format
  // comes back filled in.
  SetDefaultStates();
  *params = params_;
  return D3D_OK;
}

// There is one back buffer, index 0, whatever BackBufferCount was asked for.
HRESULT GlDevice::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** out) {
  if (!out || index != 0 || type != D3DBACKBUFFER_TYPE_MONO) return D3DERR_INVALIDCALL;
  backBuffer_->AddRef();
  *out = backBuffer_;
  return D3D_OK;
}

HRESULT GlDevice::GetRasterStatus(D3DRASTER_STATUS*) { return Unsupported("GetRasterStatus"); }

HRESULT GlDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                IDirect3DTexture8** out) {
  if (!out || width == 0 || height == 0 || width > 4096 || height > 4096) return D3DERR_INVALIDCALL;
  *out = nullptr;
  const bool target = (usage & D3DUSAGE_RENDERTARGET) != 0;
  if (usage & D3DUSAGE_DEPTHSTENCIL) return Unsupported("depth textures");
  // A render target must have a format GL can draw into, while any other texture needs one this
  // context can sample; for DXT that depends on the extension.
  if (target ? !IsColorTargetFormat(format) : !parent_->TextureFormatAvailable(format))
    return Unsupported("texture format");
  if (target && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
  const UINT full = FullMipCount(width, height);
  // Zero is Direct3D's request for the whole mip chain. A count beyond what the size allows is cut
  // to the full chain rather than refused.
  if (levels == 0 || levels > full) levels = full;
  *out = new GlTexture(link_, width, height, levels, usage, format, pool);
  return D3D_OK;
}

HRESULT GlDevice::CreateVolumeTexture(UINT, UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DVolumeTexture8**) {
  return Unsupported("CreateVolumeTexture");
}

HRESULT GlDevice::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DCubeTexture8** out) {
  if (!out || edge == 0 || edge > 4096) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) return Unsupported("cube render targets");
  if (!parent_->TextureFormatAvailable(format)) return Unsupported("cube texture format");
  const UINT full = FullMipCount(edge, edge);
  if (levels == 0 || levels > full) levels = full;
  *out = new GlCubeTexture(link_, edge, levels, usage, format, pool);
  return D3D_OK;
}

HRESULT GlDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer8** out) {
  if (!out || length == 0) return D3DERR_INVALIDCALL;
  *out = new GlVertexBuffer(link_, length, usage, fvf, pool);
  return D3D_OK;
}

HRESULT GlDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DIndexBuffer8** out) {
  if (!out || length == 0) return D3DERR_INVALIDCALL;
  // Indices are either 16 or 32 bits wide; any other format is refused before a buffer is created.
  if (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) return D3DERR_INVALIDCALL;
  *out = new GlIndexBuffer(link_, length, usage, format, pool);
  return D3D_OK;
}

HRESULT GlDevice::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multisample, BOOL,
                                     IDirect3DSurface8** out) {
  if (!out || width == 0 || height == 0 || width > 4096 || height > 4096) return D3DERR_INVALIDCALL;
  if (!IsColorTargetFormat(format)) return Unsupported("render target format");
  if (multisample != D3DMULTISAMPLE_NONE) return Unsupported("multisampled render targets");
  *out = new GlSurface(link_, GlSurface::Kind::ColorBuffer, width, height, format);
  return D3D_OK;
}

HRESULT GlDevice::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multisample,
                                            IDirect3DSurface8** out) {
  if (!out || width == 0 || height == 0 || width > 4096 || height > 4096) return D3DERR_INVALIDCALL;
  if (!IsDepthFormat(format)) return Unsupported("depth buffer format");
  if (multisample != D3DMULTISAMPLE_NONE) return Unsupported("multisampled depth buffers");
  *out = new GlSurface(link_, GlSurface::Kind::DepthBuffer, width, height, format);
  return D3D_OK;
}

HRESULT GlDevice::CreateImageSurface(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface8** out) {
  // The bound equals the one for back buffers, so an image surface can hold a full copy of the
  // largest of them.
  if (!out || width == 0 || height == 0 || width > 16384 || height > 16384) return D3DERR_INVALIDCALL;
  if (!TextureFormat(format)) return Unsupported("image surface format");
  *out = new GlSurface(link_, GlSurface::Kind::Image, width, height, format);
  return D3D_OK;
}

// Copies from a colour buffer (read back from GL) or an image into an image, format to same format.
HRESULT GlDevice::CopyRects(IDirect3DSurface8* sourceSurface, const RECT* rects, UINT count,
                            IDirect3DSurface8* destSurface, const POINT* points) {
  // The casts give null for a null pointer as well as for a surface of another implementation, so
  // one test refuses both.
  auto* source = dynamic_cast<GlSurface*>(sourceSurface);
  auto* dest = dynamic_cast<GlSurface*>(destSurface);
  if (!source || !dest || source == dest) return D3DERR_INVALIDCALL;
  if (source->Format() != dest->Format()) return D3DERR_INVALIDCALL;
  if (dest->kind() != GlSurface::Kind::Image) return Unsupported("CopyRects into anything but an image surface");
  if (!source->IsColorAttachment() && source->kind() != GlSurface::Kind::Image)
    return Unsupported("CopyRects from a texture level or depth buffer");
  // Compressed rows hold blocks of 4 by 4 pixels, while the offsets below count single pixels and
  // rows.
  if (IsBlockCompressed(source->Format())) return Unsupported("CopyRects of compressed surfaces");
  const RECT whole{0, 0, static_cast<LONG>(source->Width()), static_cast<LONG>(source->Height())};
  // No rectangles means the whole source. If points is given, its first entry still places that
  // one copy.
  if (count == 0) {
    rects = &whole;
    count = 1;
  }
  UINT pitch = 0;
  BYTE* destBytes = dest->Bytes(&pitch);
  const UINT pixelBytes = FormatBitsPerPixel(dest->Format()) / 8;
  for (UINT i = 0; i < count; ++i) {
    const RECT& r = rects[i];
    // Without points a rectangle lands at its own coordinates in the destination.
    const POINT at = points ? points[i] : POINT{r.left, r.top};
    const LONG w = r.right - r.left, h = r.bottom - r.top;
    // Each rectangle is checked only when its turn comes, so those before a bad one have already
    // been copied when the call fails. Empty rectangles are refused, not skipped.
    if (r.left < 0 || r.top < 0 || w <= 0 || h <= 0 || r.right > whole.right || r.bottom > whole.bottom || at.x < 0 ||
        at.y < 0 || at.x + w > static_cast<LONG>(dest->Width()) || at.y + h > static_cast<LONG>(dest->Height()))
      return D3DERR_INVALIDCALL;
    // Example: with a pitch of 256 and 4 bytes a pixel, the point (10, 3) lies at 3 * 256 + 10 * 4
    // = 808 bytes.
    BYTE* target = destBytes + static_cast<std::size_t>(at.y) * pitch + static_cast<std::size_t>(at.x) * pixelBytes;
    if (source->IsColorAttachment()) {
      if (!ReadColor(*source, r, source->Format(), target, pitch)) return D3DERR_INVALIDCALL;
    } else {
      // Source and destination may have different pitches, so the rows are copied one at a time,
      // each only as wide as the rectangle.
      UINT sourcePitch = 0;
      const BYTE* from = source->Bytes(&sourcePitch);
      for (LONG row = 0; row < h; ++row)
        std::memcpy(
            target + static_cast<std::size_t>(row) * pitch,
            from + static_cast<std::size_t>(r.top + row) * sourcePitch + static_cast<std::size_t>(r.left) * pixelBytes,
            static_cast<std::size_t>(w) * pixelBytes);
    }
  }
  return D3D_OK;
}

HRESULT GlDevice::UpdateTexture(IDirect3DBaseTexture8* source, IDirect3DBaseTexture8* dest) {
  TextureStore* from = StoreOf(source);
  TextureStore* to = StoreOf(dest);
  if (!from || !to || from == to) return D3DERR_INVALIDCALL;
  // Direct3D allows this copy only from system memory to the default pool; other pairs are
  // refused.
  if (from->pool != D3DPOOL_SYSTEMMEM || to->pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
  return to->CopyFrom(*from);
}

HRESULT GlDevice::GetFrontBuffer(IDirect3DSurface8*) { return Unsupported("GetFrontBuffer"); }

// Direct3D sets the viewport to the whole new target.
HRESULT GlDevice::SetRenderTarget(IDirect3DSurface8* targetSurface, IDirect3DSurface8* depthSurface) {
  // A null target keeps the current one, and the viewport is still reset to its full size. A null
  // depth surface means drawing without depth, not keeping the old buffer.
  auto* target = targetSurface ? dynamic_cast<GlSurface*>(targetSurface) : renderTarget_;
  auto* depth = depthSurface ? dynamic_cast<GlSurface*>(depthSurface) : nullptr;
  if (!target || !target->IsColorAttachment())
    return Unsupported("SetRenderTarget to a surface that is not a render target");
  // Testing depthSurface as well as the cast result separates a foreign surface, which is refused,
  // from a deliberate null.
  if (depthSurface && (!depth || depth->kind() != GlSurface::Kind::DepthBuffer)) return D3DERR_INVALIDCALL;
  // The depth buffer may be larger than the target but must cover it in both directions.
  if (depth && (depth->Width() < target->Width() || depth->Height() < target->Height())) return D3DERR_INVALIDCALL;
  // The new surfaces are referenced before the old ones are released: when the same surface is set
  // again, releasing first could destroy it.
  target->AddRef();
  if (depth) depth->AddRef();
  if (renderTarget_) renderTarget_->Release();
  if (depthStencil_) depthStencil_->Release();
  renderTarget_ = target;
  depthStencil_ = depth;
  BindTargets();
  viewport_ = {0, 0, target->Width(), target->Height(), 0.0f, 1.0f};
  ApplyViewport();
  return D3D_OK;
}

HRESULT GlDevice::GetRenderTarget(IDirect3DSurface8** out) {
  if (!out) return D3DERR_INVALIDCALL;
  renderTarget_->AddRef();
  *out = renderTarget_;
  return D3D_OK;
}

HRESULT GlDevice::GetDepthStencilSurface(IDirect3DSurface8** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = depthStencil_;
  // With no depth buffer the caller gets a null pointer and an error, and there is no reference to
  // release.
  if (!depthStencil_) return D3DERR_NOTFOUND;
  depthStencil_->AddRef();
  return D3D_OK;
}

// BeginScene and EndScene only keep a flag that makes them alternate; a nested begin or an
// unmatched end is refused, and no GL work happens here.
HRESULT GlDevice::BeginScene() {
  if (insideScene_) return D3DERR_INVALIDCALL;
  insideScene_ = true;
  return D3D_OK;
}

HRESULT GlDevice::EndScene() {
  if (!insideScene_) return D3DERR_INVALIDCALL;
  insideScene_ = false;
  return D3D_OK;
}

// Clears the viewport (or the parts of the given rectangles inside it), whatever the write masks.
HRESULT GlDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
  if (count > 0 && !rects) return D3DERR_INVALIDCALL;
  // This also guards the stencil branch below, which reads the depth surface's format.
  if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !depthStencil_) return D3DERR_INVALIDCALL;
  GLbitfield bits = 0;
  if (flags & D3DCLEAR_TARGET) {
    bits |= GL_COLOR_BUFFER_BIT;
    // GL applies the write masks to glClear but Direct3D's Clear ignores them, so each mask is
    // opened here and restored at the end.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // D3DCOLOR holds alpha in the top byte, then red, green and blue: 0x80FF0000 gives red 1.0 and
    // alpha 128 / 255, about 0.5.
    glClearColor(static_cast<float>((color >> 16) & 0xff) / 255.0f, static_cast<float>((color >> 8) & 0xff) / 255.0f,
                 static_cast<float>(color & 0xff) / 255.0f, static_cast<float>(color >> 24) / 255.0f);
  }
  if (flags & D3DCLEAR_ZBUFFER) {
    bits |= GL_DEPTH_BUFFER_BIT;
    glDepthMask(GL_TRUE);
    ClearDepth(std::clamp(z, 0.0f, 1.0f));
  }
  // A stencil clear on a depth format without stencil bits is skipped without an error.
  if ((flags & D3DCLEAR_STENCIL) && HasStencil(depthStencil_->Format())) {
    bits |= GL_STENCIL_BUFFER_BIT;
    glStencilMask(0xff);
    glClearStencil(static_cast<GLint>(stencil & 0xff));
  }
  const D3DRECT view{static_cast<LONG>(viewport_.X), static_cast<LONG>(viewport_.Y),
                     static_cast<LONG>(viewport_.X + viewport_.Width),
                     static_cast<LONG>(viewport_.Y + viewport_.Height)};
  glEnable(GL_SCISSOR_TEST);
  // The loop runs at least once, so a count of 0 clears the whole viewport.
  for (DWORD i = 0; i < std::max<DWORD>(count, 1); ++i) {
    D3DRECT r = view;
    if (count > 0) {
      // Example: in a viewport 640 wide, a rectangle from 600 to 700 is cut to 600 to 640. One
      // wholly outside ends up with crossed edges and is skipped, since glScissor rejects negative
      // sizes.
      r.x1 = std::max(r.x1, rects[i].x1);
      r.y1 = std::max(r.y1, rects[i].y1);
      r.x2 = std::min(r.x2, rects[i].x2);
      r.y2 = std::min(r.y2, rects[i].y2);
      if (r.x2 <= r.x1 || r.y2 <= r.y1) continue;
    }
    glScissor(r.x1, TargetRow(r.y1, r.y2), r.x2 - r.x1, r.y2 - r.y1);
    glClear(bits);
  }
  // Direct3D 8 has no scissor state, so a test left on would clip later draws to the last
  // rectangle.
  glDisable(GL_SCISSOR_TEST);
  // The stored render states still hold the application's masks, because the opening above went
  // straight to GL. All three are reapplied whichever flags were given.
  ApplyRenderState(D3DRS_COLORWRITEENABLE, renderStates_[D3DRS_COLORWRITEENABLE]);
  ApplyRenderState(D3DRS_ZWRITEENABLE, renderStates_[D3DRS_ZWRITEENABLE]);
  ApplyRenderState(D3DRS_STENCILWRITEMASK, renderStates_[D3DRS_STENCILWRITEMASK]);
  return D3D_OK;
}

HRESULT GlDevice::SetClipPlane(DWORD, const float*) { return Unsupported("SetClipPlane"); }
HRESULT GlDevice::GetClipPlane(DWORD, float*) { return Unsupported("GetClipPlane"); }
// The state block calls share one message, so only the first of them is logged.
HRESULT GlDevice::BeginStateBlock() { return Unsupported("state blocks"); }
HRESULT GlDevice::EndStateBlock(DWORD*) { return Unsupported("state blocks"); }
HRESULT GlDevice::ApplyStateBlock(DWORD) { return Unsupported("state blocks"); }
HRESULT GlDevice::CaptureStateBlock(DWORD) { return Unsupported("state blocks"); }
HRESULT GlDevice::DeleteStateBlock(DWORD) { return Unsupported("state blocks"); }
HRESULT GlDevice::CreateStateBlock(D3DSTATEBLOCKTYPE, DWORD*) { return Unsupported("state blocks"); }
HRESULT GlDevice::SetClipStatus(const D3DCLIPSTATUS8*) { return Unsupported("SetClipStatus"); }
HRESULT GlDevice::GetClipStatus(D3DCLIPSTATUS8*) { return Unsupported("GetClipStatus"); }

// Reports a single pass without looking at the current states, so success here does not prove that
// a combination will draw.
HRESULT GlDevice::ValidateDevice(DWORD* passes) {
  if (!passes) return D3DERR_INVALIDCALL;
  *passes = 1;
  return D3D_OK;
}

HRESULT GlDevice::GetInfo(DWORD, void*, DWORD) { return Unsupported("GetInfo"); }
HRESULT GlDevice::SetPaletteEntries(UINT, const PALETTEENTRY*) { return Unsupported("palettes"); }
HRESULT GlDevice::GetPaletteEntries(UINT, PALETTEENTRY*) { return Unsupported("palettes"); }
HRESULT GlDevice::SetCurrentTexturePalette(UINT) { return Unsupported("palettes"); }
HRESULT GlDevice::GetCurrentTexturePalette(UINT*) { return Unsupported("palettes"); }
HRESULT GlDevice::ProcessVertices(UINT, UINT, UINT, IDirect3DVertexBuffer8*, DWORD) {
  return Unsupported("ProcessVertices");
}
HRESULT GlDevice::DrawRectPatch(UINT, const float*, const D3DRECTPATCH_INFO*) { return Unsupported("patches"); }
HRESULT GlDevice::DrawTriPatch(UINT, const float*, const D3DTRIPATCH_INFO*) { return Unsupported("patches"); }
HRESULT GlDevice::DeletePatch(UINT) { return Unsupported("patches"); }

}  // namespace skv::gl
