// RecordingDevice: IDirect3DDevice8 that keeps the state it is given and logs what it is asked.
#include "platform/native/recording_device.h"

#include <algorithm>
#include <cstring>

#include "platform/d3d8_accepted_states.h"
#include "platform/d3d8_format.h"
#include "platform/d3d8_defaults.h"

namespace skv {

namespace {

// Acts as a Direct3D 8 device that remembers instead of rendering geometry: setters check their
// arguments and store values in state_, several also append to a log, and getters read state_
// back. Draws fill a DrawCall and go through RecordDraw, which can attach a copy of state_.
// Creators validate, ask CheckCreate, then build Recording objects. The constructor and a
// successful Reset run CreateSwapChainSurfaces before SetDefaultStates, since the defaults bind
// the new surfaces. Resource slots in state_ own a reference and change through Rebind. Device
// calls reach Note before their argument checks, so refused calls are noted too.
D3DMATRIX Identity() {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  return m;
}

// Vertices touched by a non-indexed draw of `count` primitives.
UINT VertexCountFor(D3DPRIMITIVETYPE type, UINT count) {
  // Strips and fans share vertices between neighbours: 2 triangles need 6 vertices as a list but 4
  // as a strip or fan. An unknown type gives 0, so the UP draws then copy no vertices or indices
  // by this count.
  switch (type) {
    case D3DPT_POINTLIST: return count;
    case D3DPT_LINELIST: return count * 2;
    case D3DPT_LINESTRIP: return count + 1;
    case D3DPT_TRIANGLELIST: return count * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return count + 2;
    default: return 0;
  }
}

// Length in tokens of a shader function, up to and including the end token. Comment blocks
// and the four raw values of `def` may hold any bit pattern, so they are stepped over.
size_t FunctionLength(const DWORD* tokens) {
  constexpr size_t kLimit = 1u << 16;
  // For version, mov, destination, source, end, the walk goes from 1 to the mov, over its two
  // parameters to index 4, finds the end token there and returns 5.
  size_t i = 1;  // the version token
  while (i < kLimit) {
    const DWORD token = tokens[i];
    // The whole token is compared, not just its opcode, and this comes before the opcode is
    // decoded.
    if (token == 0x0000FFFFu) return i + 1;
    const DWORD opcode = token & D3DSI_OPCODE_MASK;
    if (opcode == D3DSIO_COMMENT) {
      // The comment token carries its length in tokens, so the step is that length plus one for
      // the token itself.
      i += 1 + ((token & D3DSI_COMMENTSIZE_MASK) >> D3DSI_COMMENTSIZE_SHIFT);
    } else if (opcode == D3DSIO_DEF) {
      // Six tokens: the opcode, the destination register and four raw floats. A negative float has
      // bit 31 set and a positive one does not, so the parameter scan below could not find the end
      // of a def.
      i += 6;
    } else {
      ++i;
      while (i < kLimit && (tokens[i] & 0x80000000u)) ++i;  // parameter tokens have bit 31 set
    }
  }
  return kLimit;
}

// Declarations end with 0xFFFFFFFF, unlike functions, which end with 0x0000FFFF. The count
// includes the end token, so the stored copy can be walked the same way.
size_t DeclarationLength(const DWORD* tokens) {
  constexpr size_t kLimit = 1u << 12;
  for (size_t i = 0; i < kLimit; ++i)
    if (tokens[i] == 0xFFFFFFFFu) return i + 1;
  return kLimit;
}

}  // namespace

// The map holds just the transforms that were set. One that is absent reads as identity, so no
// entries need to be filled in at start-up or after a reset.
D3DMATRIX DeviceState::Transform(D3DTRANSFORMSTATETYPE t) const {
  const auto it = transforms.find(static_cast<DWORD>(t));
  return it == transforms.end() ? Identity() : it->second;
}

// Makes a device without an IDirect3D8 parent, so GetDirect3D on it fails and the destructor has
// no parent to notify. Without parameters it is a windowed 640x480 device with a 16-bit depth
// buffer.
RecordingDevice* RecordingDevice::Create(const RecordingAdapter& adapter, const D3DPRESENT_PARAMETERS* params) {
  CreateDeviceCall call{};
  call.adapter = 0;
  call.deviceType = D3DDEVTYPE_HAL;
  call.behaviorFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING;
  if (params) {
    call.params = *params;
  } else {
    call.params.BackBufferWidth = 640;
    call.params.BackBufferHeight = 480;
    call.params.BackBufferFormat = D3DFMT_X8R8G8B8;
    call.params.BackBufferCount = 1;
    call.params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    call.params.Windowed = TRUE;
    call.params.EnableAutoDepthStencil = TRUE;
    call.params.AutoDepthStencilFormat = D3DFMT_D16;
  }
  return new RecordingDevice(nullptr, adapter, call);
}

RecordingDevice::RecordingDevice(RecordingDirect3D* parent, const RecordingAdapter& adapter,
                                 const CreateDeviceCall& creation)
    : parent_(parent), adapter_(adapter), creation_(creation) {
  // The device keeps its parent alive; the destructor gives this reference back.
  if (parent_) parent_->AddRef();
  D3DPRESENT_PARAMETERS& p = creation_.params;
  // Zero means "choose for me": 640x480 in a window, the desktop size in full screen. The chosen
  // numbers are stored back in creation_, because the surfaces and the default viewport are sized
  // from it.
  if (p.BackBufferWidth == 0) p.BackBufferWidth = p.Windowed ? 640 : adapter_.desktopMode.Width;
  if (p.BackBufferHeight == 0) p.BackBufferHeight = p.Windowed ? 480 : adapter_.desktopMode.Height;
  if (p.BackBufferFormat == D3DFMT_UNKNOWN) p.BackBufferFormat = adapter_.desktopMode.Format;
  if (p.BackBufferCount == 0) p.BackBufferCount = 1;
  // The identity ramp: multiplying by 257 spreads 0..255 over the full 16 bits, so 1 becomes 257
  // and 255 becomes 65535.
  for (int i = 0; i < 256; ++i) gamma_.red[i] = gamma_.green[i] = gamma_.blue[i] = static_cast<WORD>(i * 257);
  CreateSwapChainSurfaces();
  SetDefaultStates();
}

RecordingDevice::~RecordingDevice() {
  // Bindings go first, since state_ holds its own references to the back buffer and depth surface
  // besides the ones released next.
  ReleaseBindings();
  if (backBuffer_) backBuffer_->Release();
  if (autoDepth_) autoDepth_->Release();
  if (parent_) {
    // The parent must forget this device before Release, because that call may destroy the parent.
    parent_->ForgetDevice(this);
    parent_->Release();
  }
}

// Replaces the back buffer and, if asked for, the depth surface, dropping the device's reference
// to the old ones. Callers that still hold an old surface keep it alive. These surfaces are built
// without tracker_, whereas CreateRenderTarget passes it; Reset reads its default-pool count from
// that tracker while these surfaces still exist.
void RecordingDevice::CreateSwapChainSurfaces() {
  const D3DPRESENT_PARAMETERS& p = creation_.params;
  if (backBuffer_) backBuffer_->Release();
  if (autoDepth_) autoDepth_->Release();
  backBuffer_ = new RecordingSurface(
      this, std::make_shared<ImageLevel>(p.BackBufferWidth, p.BackBufferHeight, p.BackBufferFormat),
      D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, p.MultiSampleType, nullptr);
  // Cleared before the test, so that a device reset without automatic depth does not keep the
  // pointer it has just released.
  autoDepth_ = nullptr;
  if (p.EnableAutoDepthStencil)
    autoDepth_ = new RecordingSurface(
        this, std::make_shared<ImageLevel>(p.BackBufferWidth, p.BackBufferHeight, p.AutoDepthStencilFormat),
        D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, p.MultiSampleType, nullptr);
}

template <class T>
void RecordingDevice::Rebind(T*& slot, T* value) {
  // AddRef comes before Release so that binding the object already in the slot cannot drop its
  // count to zero in between.
  if (value) value->AddRef();
  if (slot) slot->Release();
  slot = value;
}

void RecordingDevice::ReleaseBindings() {
  // The template argument is spelled out because T cannot be deduced from nullptr.
  for (auto& t : state_.textures) Rebind<IDirect3DBaseTexture8>(t, nullptr);
  for (auto& s : state_.streams) Rebind<IDirect3DVertexBuffer8>(s.buffer, nullptr);
  Rebind<IDirect3DIndexBuffer8>(state_.indices, nullptr);
  Rebind<IDirect3DSurface8>(state_.renderTarget, nullptr);
  Rebind<IDirect3DSurface8>(state_.depthStencil, nullptr);
}

// Direct3D 8's documented initial states.
void RecordingDevice::SetDefaultStates() {
  // Must come before state_ is overwritten: assigning a fresh DeviceState would wipe the pointers
  // without releasing the references they stand for.
  ReleaseBindings();
  state_ = DeviceState{};
  // The defaults depend on the automatic depth buffer, as depth testing starts enabled only when
  // there is one.
  FillDefaultRenderStates(state_.renderStates, creation_.params.EnableAutoDepthStencil);
  // The stage number is passed along because the defaults differ by stage: in Direct3D 8 stage 0
  // starts with modulation and the later stages start disabled.
  for (DWORD stage = 0; stage < kRecordedStages; ++stage) FillDefaultStageStates(state_.stageStates[stage], stage);
  const D3DPRESENT_PARAMETERS& p = creation_.params;
  state_.viewport = {0, 0, p.BackBufferWidth, p.BackBufferHeight, 0.0f, 1.0f};
  // The slot takes its own reference, separate from the one in backBuffer_. The explicit type lets
  // the RecordingSurface pointer convert to the interface.
  Rebind<IDirect3DSurface8>(state_.renderTarget, backBuffer_);
  Rebind<IDirect3DSurface8>(state_.depthStencil, autoDepth_);
  lights_.clear();
  lightEnabled_.clear();
}

// Empties the logs and nothing else: the bound state, the created shaders and the counters such as
// presents_ carry on. This lets a caller record one stretch of work on a device that is already
// set up.
void RecordingDevice::ClearRecord() {
  draws_.clear();
  renderStateLog_.clear();
  stageStateLog_.clear();
  textureLog_.clear();
  clears_.clear();
  vsConstantLog_.clear();
  psConstantLog_.clear();
  gammaLog_.clear();
  resetLog_.clear();
  callLog_.clear();
}

// Lets the failCreate hook make a creation fail with a code of its choice. Just failure codes
// count; any success code is treated as D3D_OK. The creators call this after their own checks and
// before allocating, so a refused request leaves the output pointer null.
HRESULT RecordingDevice::CheckCreate(const ResourceRequest& request) const {
  if (failCreate) {
    const HRESULT hr = failCreate(request);
    if (FAILED(hr)) return hr;
  }
  return D3D_OK;
}

void RecordingDevice::RecordDraw(DrawCall call) {
  // Draws outside a scene are recorded as well; the flag tells the two apart afterwards.
  call.insideScene = insideScene_;
  // The snapshot copies the complete state for each draw, so it is optional. When it is off,
  // call.state stays at its defaults and says nothing about the device.
  if (recordDrawState) call.state = state_;
  draws_.push_back(std::move(call));
}

// ---- Device, swap chain and cooperative level ------------------------------------------------

HRESULT RecordingDevice::TestCooperativeLevel() {
  Note("TestCooperativeLevel");
  return cooperative_;
}

UINT RecordingDevice::GetAvailableTextureMem() {
  Note("GetAvailableTextureMem");
  return adapter_.availableTextureMem;
}

HRESULT RecordingDevice::ResourceManagerDiscardBytes(DWORD) {
  Note("ResourceManagerDiscardBytes");
  return D3D_OK;
}

HRESULT RecordingDevice::GetDirect3D(IDirect3D8** ppD3D8) {
  Note("GetDirect3D");
  // A device made by Create has no parent and fails here. Otherwise the caller gets a reference of
  // its own and must release it.
  if (!ppD3D8 || !parent_) return D3DERR_INVALIDCALL;
  parent_->AddRef();
  *ppD3D8 = parent_;
  return D3D_OK;
}

HRESULT RecordingDevice::GetDeviceCaps(D3DCAPS8* pCaps) {
  Note("GetDeviceCaps");
  if (!pCaps) return D3DERR_INVALIDCALL;
  *pCaps = adapter_.caps;
  // The adapter's caps are shared data, so the type and ordinal this device was created with are
  // written over them.
  pCaps->DeviceType = creation_.deviceType;
  pCaps->AdapterOrdinal = creation_.adapter;
  return D3D_OK;
}

HRESULT RecordingDevice::GetDisplayMode(D3DDISPLAYMODE* pMode) {
  Note("GetDisplayMode");
  if (!pMode) return D3DERR_INVALIDCALL;
  const D3DPRESENT_PARAMETERS& p = creation_.params;
  // A window leaves the desktop mode as it is; full screen reports the back buffer's size and
  // format. A refresh rate of 0 means the default, for which the desktop's rate is returned.
  if (p.Windowed) {
    *pMode = adapter_.desktopMode;
  } else {
    *pMode = {p.BackBufferWidth, p.BackBufferHeight,
              p.FullScreen_RefreshRateInHz ? p.FullScreen_RefreshRateInHz : adapter_.desktopMode.RefreshRate,
              p.BackBufferFormat};
  }
  return D3D_OK;
}

HRESULT RecordingDevice::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters) {
  Note("GetCreationParameters");
  if (!pParameters) return D3DERR_INVALIDCALL;
  *pParameters = {creation_.adapter, creation_.deviceType, creation_.focusWindow, creation_.behaviorFlags};
  return D3D_OK;
}

HRESULT RecordingDevice::SetCursorProperties(UINT, UINT, IDirect3DSurface8*) {
  Note("SetCursorProperties");
  return D3D_OK;
}

void RecordingDevice::SetCursorPosition(UINT, UINT, DWORD) { Note("SetCursorPosition"); }

BOOL RecordingDevice::ShowCursor(BOOL) {
  Note("ShowCursor");
  return FALSE;
}

HRESULT RecordingDevice::CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS*, IDirect3DSwapChain8** pSwapChain) {
  Note("CreateAdditionalSwapChain");
  // The output is cleared even though the call fails, so the caller does not keep an old pointer.
  if (pSwapChain) *pSwapChain = nullptr;
  return D3DERR_NOTAVAILABLE;
}

HRESULT RecordingDevice::Reset(D3DPRESENT_PARAMETERS* params) {
  Note("Reset");
  if (!params) return D3DERR_INVALIDCALL;
  // Logged before anything can fail and before zero fields are filled in, so the log shows the
  // caller's own values, refused attempts included.
  resetLog_.push_back(*params);
  HRESULT hr = D3D_OK;
  // Queued results are used up one per call, in order. With an empty queue the reset goes on as a
  // success.
  if (!resetResults.empty()) {
    hr = resetResults.front();
    resetResults.pop_front();
  }
  // Mirrors the Direct3D rule that default-pool resources must be released before a reset. It is
  // checked after the queue, so a queued result is consumed even when this refuses.
  if (SUCCEEDED(hr) && refuseResetWithDefaultPoolResources && tracker_->liveDefaultPool > 0) hr = D3DERR_INVALIDCALL;
  // Up to here nothing but the log and the queue has changed. A failed reset therefore keeps the
  // old surfaces, bindings and cooperative level.
  if (FAILED(hr)) return hr;
  creation_.params = *params;
  D3DPRESENT_PARAMETERS& p = creation_.params;
  if (p.BackBufferWidth == 0) p.BackBufferWidth = p.Windowed ? 640 : adapter_.desktopMode.Width;
  if (p.BackBufferHeight == 0) p.BackBufferHeight = p.Windowed ? 480 : adapter_.desktopMode.Height;
  if (p.BackBufferFormat == D3DFMT_UNKNOWN) p.BackBufferFormat = adapter_.desktopMode.Format;
  *params = p;
  // Drops the references in state_ to the old surfaces before those are replaced. SetDefaultStates
  // releases the bindings once more, which does nothing on empty slots.
  ReleaseBindings();
  CreateSwapChainSurfaces();
  SetDefaultStates();
  // A successful reset closes a scene left open without counting an EndScene, and ends the lost
  // state, so TestCooperativeLevel and Present succeed again.
  insideScene_ = false;
  cooperative_ = D3D_OK;
  return D3D_OK;
}

HRESULT RecordingDevice::Present(const RECT*, const RECT*, HWND, const RGNDATA*) {
  Note("Present");
  // Any level other than D3D_OK is reported as a lost device, and such a call is not counted in
  // presents_.
  if (cooperative_ != D3D_OK) return D3DERR_DEVICELOST;
  ++presents_;
  return D3D_OK;
}

HRESULT RecordingDevice::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface8** ppBackBuffer) {
  Note("GetBackBuffer");
  // The index is checked against the requested count, but there is one surface behind all valid
  // indices. With a count of 2, indices 0 and 1 return the same back buffer.
  if (!ppBackBuffer || index >= creation_.params.BackBufferCount) return D3DERR_INVALIDCALL;
  backBuffer_->AddRef();
  *ppBackBuffer = backBuffer_;
  return D3D_OK;
}

HRESULT RecordingDevice::GetRasterStatus(D3DRASTER_STATUS* pRasterStatus) {
  Note("GetRasterStatus");
  if (!pRasterStatus) return D3DERR_INVALIDCALL;
  *pRasterStatus = {FALSE, 0};
  return D3D_OK;
}

void RecordingDevice::SetGammaRamp(DWORD flags, const D3DGAMMARAMP* pRamp) {
  Note("SetGammaRamp");
  // A null ramp is ignored without a log entry. The flags are kept in the log alone, as
  // GetGammaRamp has no way to return them.
  if (!pRamp) return;
  gamma_ = *pRamp;
  gammaLog_.push_back({flags, *pRamp});
}

void RecordingDevice::GetGammaRamp(D3DGAMMARAMP* pRamp) {
  Note("GetGammaRamp");
  if (pRamp) *pRamp = gamma_;
}

// ---- Resources ---------------------------------------------------------------------------------

HRESULT RecordingDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                       D3DPOOL pool, IDirect3DTexture8** ppTexture) {
  Note("CreateTexture");
  if (!ppTexture) return D3DERR_INVALIDCALL;
  *ppTexture = nullptr;
  // The output is already null at this point, so each refusal below hands back null and not an old
  // pointer.
  if (width == 0 || height == 0 || format == D3DFMT_UNKNOWN) return D3DERR_INVALIDCALL;
  if (width > adapter_.caps.MaxTextureWidth || height > adapter_.caps.MaxTextureHeight) return D3DERR_INVALIDCALL;
  // Render targets and depth textures must live in the default pool, as in Direct3D 8.
  if ((usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
  const HRESULT hr = CheckCreate({D3DRTYPE_TEXTURE, width, height, levels, usage, format, pool});
  if (FAILED(hr)) return hr;
  *ppTexture = new RecordingTexture(this, tracker_, width, height, levels, usage, format, pool);
  return D3D_OK;
}

HRESULT RecordingDevice::CreateVolumeTexture(UINT, UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL,
                                             IDirect3DVolumeTexture8** ppVolumeTexture) {
  Note("CreateVolumeTexture");
  if (ppVolumeTexture) *ppVolumeTexture = nullptr;
  return D3DERR_NOTAVAILABLE;  // the system never uses volume textures
}

HRESULT RecordingDevice::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                           IDirect3DCubeTexture8** ppCubeTexture) {
  Note("CreateCubeTexture");
  if (!ppCubeTexture) return D3DERR_INVALIDCALL;
  *ppCubeTexture = nullptr;
  // A single edge length serves as width and height, so testing it against the maximum width is
  // enough, and the request passes it twice.
  if (edge == 0 || format == D3DFMT_UNKNOWN || edge > adapter_.caps.MaxTextureWidth) return D3DERR_INVALIDCALL;
  const HRESULT hr = CheckCreate({D3DRTYPE_CUBETEXTURE, edge, edge, levels, usage, format, pool});
  if (FAILED(hr)) return hr;
  *ppCubeTexture = new RecordingCubeTexture(this, tracker_, edge, levels, usage, format, pool);
  return D3D_OK;
}

HRESULT RecordingDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                            IDirect3DVertexBuffer8** ppVertexBuffer) {
  Note("CreateVertexBuffer");
  if (!ppVertexBuffer) return D3DERR_INVALIDCALL;
  *ppVertexBuffer = nullptr;
  if (length == 0) return D3DERR_INVALIDCALL;
  // Buffers have no second dimension: the request carries the byte length as its width, with
  // height and levels set to 1, so a failCreate hook can read the size there.
  const HRESULT hr = CheckCreate({D3DRTYPE_VERTEXBUFFER, length, 1, 1, usage, D3DFMT_VERTEXDATA, pool});
  if (FAILED(hr)) return hr;
  *ppVertexBuffer =
      new RecordingVertexBuffer(this, tracker_, length, usage, D3DFMT_VERTEXDATA, fvf, pool, D3DRTYPE_VERTEXBUFFER);
  return D3D_OK;
}

HRESULT RecordingDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                           IDirect3DIndexBuffer8** ppIndexBuffer) {
  Note("CreateIndexBuffer");
  if (!ppIndexBuffer) return D3DERR_INVALIDCALL;
  *ppIndexBuffer = nullptr;
  // Index buffers hold 16-bit or 32-bit indices and nothing else, so any other format is refused.
  if (length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)) return D3DERR_INVALIDCALL;
  const HRESULT hr = CheckCreate({D3DRTYPE_INDEXBUFFER, length, 1, 1, usage, format, pool});
  if (FAILED(hr)) return hr;
  *ppIndexBuffer = new RecordingIndexBuffer(this, tracker_, length, usage, format, 0, pool, D3DRTYPE_INDEXBUFFER);
  return D3D_OK;
}

HRESULT RecordingDevice::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE ms, BOOL,
                                            IDirect3DSurface8** ppSurface) {
  Note("CreateRenderTarget");
  if (!ppSurface) return D3DERR_INVALIDCALL;
  *ppSurface = nullptr;
  if (width == 0 || height == 0) return D3DERR_INVALIDCALL;
  // The pool is not a parameter here. The request names the default pool, so a hook that filters
  // by pool sees these surfaces as well.
  const HRESULT hr = CheckCreate({D3DRTYPE_SURFACE, width, height, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT});
  if (FAILED(hr)) return hr;
  *ppSurface = new RecordingSurface(this, std::make_shared<ImageLevel>(width, height, format), D3DUSAGE_RENDERTARGET,
                                    D3DPOOL_DEFAULT, ms, nullptr, tracker_);
  return D3D_OK;
}

HRESULT RecordingDevice::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE ms,
                                                   IDirect3DSurface8** ppSurface) {
  Note("CreateDepthStencilSurface");
  if (!ppSurface) return D3DERR_INVALIDCALL;
  *ppSurface = nullptr;
  if (width == 0 || height == 0) return D3DERR_INVALIDCALL;
  const HRESULT hr = CheckCreate({D3DRTYPE_SURFACE, width, height, 1, D3DUSAGE_DEPTHSTENCIL, format, D3DPOOL_DEFAULT});
  if (FAILED(hr)) return hr;
  *ppSurface = new RecordingSurface(this, std::make_shared<ImageLevel>(width, height, format), D3DUSAGE_DEPTHSTENCIL,
                                    D3DPOOL_DEFAULT, ms, nullptr, tracker_);
  return D3D_OK;
}

HRESULT RecordingDevice::CreateImageSurface(UINT width, UINT height, D3DFORMAT format, IDirect3DSurface8** ppSurface) {
  Note("CreateImageSurface");
  if (!ppSurface) return D3DERR_INVALIDCALL;
  *ppSurface = nullptr;
  if (width == 0 || height == 0) return D3DERR_INVALIDCALL;
  // Image surfaces sit in system memory, with no usage flags and no multisampling. They are built
  // without tracker_, since Reset's check concerns the default pool.
  const HRESULT hr = CheckCreate({D3DRTYPE_SURFACE, width, height, 1, 0, format, D3DPOOL_SYSTEMMEM});
  if (FAILED(hr)) return hr;
  *ppSurface = new RecordingSurface(this, std::make_shared<ImageLevel>(width, height, format), 0, D3DPOOL_SYSTEMMEM,
                                    D3DMULTISAMPLE_NONE, nullptr);
  return D3D_OK;
}

// Copies pixels between surfaces of one format (whole surface, or the listed rectangles).
HRESULT RecordingDevice::CopyRects(IDirect3DSurface8* pSource, const RECT* rects, UINT count, IDirect3DSurface8* pDest,
                                   const POINT* points) {
  Note("CopyRects");
  auto* src = static_cast<RecordingSurface*>(pSource);
  auto* dst = static_cast<RecordingSurface*>(pDest);
  if (!src || !dst) return D3DERR_INVALIDCALL;
  ImageLevel& from = src->Image();
  ImageLevel& to = dst->Image();
  // Rows are copied as raw bytes without conversion, so the formats must match. Block-compressed
  // formats are refused because their pixels cannot be addressed one by one.
  if (from.format != to.format || IsBlockCompressed(from.format)) return D3DERR_INVALIDCALL;
  const UINT bpp = FormatBitsPerPixel(from.format) / 8;
  // The division rounds down, so a format of fewer than 8 bits gives 0 and is refused here.
  if (bpp == 0) return D3DERR_INVALIDCALL;
  const RECT whole = {0, 0, static_cast<LONG>(from.width), static_cast<LONG>(from.height)};
  // A null list or a zero count means one pass over the whole source.
  const UINT n = (rects && count) ? count : 1;
  for (UINT i = 0; i < n; ++i) {
    const RECT r = (rects && count) ? rects[i] : whole;
    // Without destination points each rectangle lands at the position it has in the source.
    const POINT at = points ? points[i] : POINT{r.left, r.top};
    // Each rectangle is checked just before its own copy, so those ahead of a refused one have
    // already been written. Empty or inverted rectangles are refused, not skipped. The negative
    // tests come before the casts, since a negative LONG would turn into a huge UINT.
    if (r.left < 0 || r.top < 0 || r.right <= r.left || r.bottom <= r.top || static_cast<UINT>(r.right) > from.width ||
        static_cast<UINT>(r.bottom) > from.height || at.x < 0 || at.y < 0 ||
        static_cast<UINT>(at.x + (r.right - r.left)) > to.width ||
        static_cast<UINT>(at.y + (r.bottom - r.top)) > to.height)
      return D3DERR_INVALIDCALL;
    // For example, a rectangle from (8, 4) to (24, 12) at 4 bytes per pixel copies 8 rows of 64
    // bytes. Offsets use each surface's own pitch, as the two can differ.
    const size_t rowBytes = static_cast<size_t>(r.right - r.left) * bpp;
    for (LONG y = 0; y < r.bottom - r.top; ++y)
      std::memcpy(&to.bytes[static_cast<size_t>(at.y + y) * to.pitch + static_cast<size_t>(at.x) * bpp],
                  &from.bytes[static_cast<size_t>(r.top + y) * from.pitch + static_cast<size_t>(r.left) * bpp],
                  rowBytes);
  }
  return D3D_OK;
}

// Copies the levels of one 2D texture into another of the same format and shape.
HRESULT RecordingDevice::UpdateTexture(IDirect3DBaseTexture8* pSource, IDirect3DBaseTexture8* pDest) {
  Note("UpdateTexture");
  // The casts below rely on this test: a cube texture has a different class behind the same base
  // pointer.
  if (!pSource || !pDest || pSource->GetType() != D3DRTYPE_TEXTURE || pDest->GetType() != D3DRTYPE_TEXTURE)
    return D3DERR_INVALIDCALL;
  auto* src = static_cast<RecordingTexture*>(pSource);
  auto* dst = static_cast<RecordingTexture*>(pDest);
  // The source may have more levels than the destination; the surplus at the end is ignored.
  if (src->Format() != dst->Format() || src->GetLevelCount() < dst->GetLevelCount()) return D3DERR_INVALIDCALL;
  for (UINT level = 0; level < dst->GetLevelCount(); ++level) {
    // Equal byte counts stand in for equal dimensions. The test runs level by level, so a mismatch
    // further down leaves the earlier levels copied.
    if (src->Level(level).bytes.size() != dst->Level(level).bytes.size()) return D3DERR_INVALIDCALL;
    dst->Level(level).bytes = src->Level(level).bytes;
  }
  return D3D_OK;
}

HRESULT RecordingDevice::GetFrontBuffer(IDirect3DSurface8*) {
  Note("GetFrontBuffer");
  return D3D_OK;
}

HRESULT RecordingDevice::SetRenderTarget(IDirect3DSurface8* pRenderTarget, IDirect3DSurface8* pNewZStencil) {
  Note("SetRenderTarget");
  // The hook runs before any binding changes, so a refused call leaves target, depth surface and
  // viewport as they were.
  if (failSetRenderTarget) {
    const HRESULT hr = failSetRenderTarget(pRenderTarget);
    if (FAILED(hr)) return hr;
  }
  // The two arguments treat null differently: a null target keeps the current one, while a null
  // depth surface unbinds depth, because the Rebind after this block is unconditional.
  if (pRenderTarget) {
    Rebind(state_.renderTarget, pRenderTarget);
    // As Direct3D does: a new target gets a viewport over all of it.
    D3DSURFACE_DESC desc{};
    if (SUCCEEDED(pRenderTarget->GetDesc(&desc))) state_.viewport = {0, 0, desc.Width, desc.Height, 0.0f, 1.0f};
  }
  Rebind(state_.depthStencil, pNewZStencil);
  return D3D_OK;
}

HRESULT RecordingDevice::GetRenderTarget(IDirect3DSurface8** ppRenderTarget) {
  Note("GetRenderTarget");
  if (!ppRenderTarget) return D3DERR_INVALIDCALL;
  *ppRenderTarget = state_.renderTarget;
  // The caller receives its own reference and must release it.
  if (state_.renderTarget) state_.renderTarget->AddRef();
  return D3D_OK;
}

HRESULT RecordingDevice::GetDepthStencilSurface(IDirect3DSurface8** ppZStencilSurface) {
  Note("GetDepthStencilSurface");
  if (!ppZStencilSurface) return D3DERR_INVALIDCALL;
  *ppZStencilSurface = state_.depthStencil;
  // A missing depth surface is reported as not found, with the output set to null, so callers can
  // tell it from a bad argument.
  if (!state_.depthStencil) return D3DERR_NOTFOUND;
  state_.depthStencil->AddRef();
  return D3D_OK;
}

// ---- Scene, clear, transforms, lights ----------------------------------------------------------

HRESULT RecordingDevice::BeginScene() {
  Note("BeginScene");
  // Scenes do not nest. A second BeginScene is refused and counted in refusedSceneCalls_, and the
  // open scene stays open.
  if (insideScene_) {
    ++refusedSceneCalls_;
    return D3DERR_INVALIDCALL;
  }
  insideScene_ = true;
  ++beginScenes_;
  return D3D_OK;
}

HRESULT RecordingDevice::EndScene() {
  Note("EndScene");
  // An EndScene without an open scene goes to the same counter of refused calls and not to
  // endScenes_.
  if (!insideScene_) {
    ++refusedSceneCalls_;
    return D3DERR_INVALIDCALL;
  }
  insideScene_ = false;
  ++endScenes_;
  return D3D_OK;
}

HRESULT RecordingDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
  Note("Clear");
  ClearCall call{{}, flags, color, z, stencil};
  // Rectangles are logged as given, before clipping. A null pointer or a zero count leaves the
  // list empty, which means the whole target.
  if (rects) call.rects.assign(rects, rects + count);
  clears_.push_back(call);
  // A 32-bit render target really takes the colour, so captures of the back buffer show it.
  auto* target = static_cast<RecordingSurface*>(state_.renderTarget);
  // Colour is written for 32-bit formats only, since the loop copies the D3DCOLOR as four bytes.
  // Depth and stencil clears exist in the log alone.
  if ((flags & D3DCLEAR_TARGET) && target && FormatBitsPerPixel(target->Image().format) == 32) {
    ImageLevel& image = target->Image();
    const D3DRECT whole = {0, 0, static_cast<LONG>(image.width), static_cast<LONG>(image.height)};
    const size_t n = call.rects.empty() ? 1 : call.rects.size();
    for (size_t i = 0; i < n; ++i) {
      const D3DRECT r = call.rects.empty() ? whole : call.rects[i];
      // Clips to the image so that the writes stay inside its bytes: on a 640-wide target, x from
      // -5 to 700 becomes 0 to 640. A rectangle wholly outside ends up with its end at or before
      // its start, and the loops do not run.
      const LONG x1 = std::max<LONG>(r.x1, 0), y1 = std::max<LONG>(r.y1, 0);
      const LONG x2 = std::min<LONG>(r.x2, static_cast<LONG>(image.width));
      const LONG y2 = std::min<LONG>(r.y2, static_cast<LONG>(image.height));
      for (LONG y = y1; y < y2; ++y)
        for (LONG x = x1; x < x2; ++x)
          std::memcpy(&image.bytes[static_cast<size_t>(y) * image.pitch + static_cast<size_t>(x) * 4], &color, 4);
    }
  }
  return D3D_OK;
}

HRESULT RecordingDevice::SetTransform(D3DTRANSFORMSTATETYPE t, const D3DMATRIX* pMatrix) {
  Note("SetTransform");
  if (!pMatrix) return D3DERR_INVALIDCALL;
  state_.transforms[static_cast<DWORD>(t)] = *pMatrix;
  return D3D_OK;
}

HRESULT RecordingDevice::GetTransform(D3DTRANSFORMSTATETYPE t, D3DMATRIX* pMatrix) {
  Note("GetTransform");
  if (!pMatrix) return D3DERR_INVALIDCALL;
  *pMatrix = state_.Transform(t);
  return D3D_OK;
}

HRESULT RecordingDevice::MultiplyTransform(D3DTRANSFORMSTATETYPE t, const D3DMATRIX* pMatrix) {
  Note("MultiplyTransform");
  if (!pMatrix) return D3DERR_INVALIDCALL;
  // Taken as a copy, and identity if the transform was never set, so the first multiplication
  // simply stores the given matrix.
  const D3DMATRIX a = state_.Transform(t);
  D3DMATRIX r{};
  // The given matrix goes on the left. Direct3D uses row vectors, so it acts before the current
  // one: a scale multiplied onto a translation scales first and then moves. The sums start from
  // zero because r is value-initialised.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) r.m[i][j] += pMatrix->m[i][k] * a.m[k][j];
  state_.transforms[static_cast<DWORD>(t)] = r;
  return D3D_OK;
}

HRESULT RecordingDevice::SetViewport(const D3DVIEWPORT8* pViewport) {
  Note("SetViewport");
  if (!pViewport) return D3DERR_INVALIDCALL;
  state_.viewport = *pViewport;
  return D3D_OK;
}

HRESULT RecordingDevice::GetViewport(D3DVIEWPORT8* pViewport) {
  Note("GetViewport");
  if (!pViewport) return D3DERR_INVALIDCALL;
  *pViewport = state_.viewport;
  return D3D_OK;
}

HRESULT RecordingDevice::SetMaterial(const D3DMATERIAL8* pMaterial) {
  Note("SetMaterial");
  if (!pMaterial) return D3DERR_INVALIDCALL;
  state_.material = *pMaterial;
  return D3D_OK;
}

HRESULT RecordingDevice::GetMaterial(D3DMATERIAL8* pMaterial) {
  Note("GetMaterial");
  if (!pMaterial) return D3DERR_INVALIDCALL;
  *pMaterial = state_.material;
  return D3D_OK;
}

HRESULT RecordingDevice::SetLight(DWORD index, const D3DLIGHT8* pLight) {
  Note("SetLight");
  if (!pLight) return D3DERR_INVALIDCALL;
  // Stores the properties without enabling the light; a later change likewise leaves the enabled
  // flag alone.
  lights_[index] = *pLight;
  return D3D_OK;
}

HRESULT RecordingDevice::GetLight(DWORD index, D3DLIGHT8* pLight) {
  Note("GetLight");
  const auto it = lights_.find(index);
  if (!pLight || it == lights_.end()) return D3DERR_INVALIDCALL;
  *pLight = it->second;
  return D3D_OK;
}

HRESULT RecordingDevice::LightEnable(DWORD index, BOOL enable) {
  Note("LightEnable");
  if (!lights_.count(index)) {  // Direct3D enables a default directional light
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
    light.Direction = {0.0f, 0.0f, 1.0f};
    lights_[index] = light;
  }
  // Any non-zero value is stored as TRUE, so GetLightEnable returns a clean TRUE or FALSE.
  lightEnabled_[index] = enable ? TRUE : FALSE;
  return D3D_OK;
}

HRESULT RecordingDevice::GetLightEnable(DWORD index, BOOL* pEnable) {
  Note("GetLightEnable");
  const auto it = lightEnabled_.find(index);
  // Whether the light exists decides success. One that was set but never enabled returns FALSE,
  // while an unknown index is an error.
  if (!pEnable || !lights_.count(index)) return D3DERR_INVALIDCALL;
  *pEnable = it != lightEnabled_.end() ? it->second : FALSE;
  return D3D_OK;
}

HRESULT RecordingDevice::SetClipPlane(DWORD index, const float* pPlane) {
  Note("SetClipPlane");
  if (!pPlane || index >= adapter_.caps.MaxUserClipPlanes) return D3DERR_INVALIDCALL;
  // The four coefficients are copied, so the caller's array need not outlive the call.
  clipPlanes_[index] = {pPlane[0], pPlane[1], pPlane[2], pPlane[3]};
  return D3D_OK;
}

HRESULT RecordingDevice::GetClipPlane(DWORD index, float* pPlane) {
  Note("GetClipPlane");
  if (!pPlane || index >= adapter_.caps.MaxUserClipPlanes) return D3DERR_INVALIDCALL;
  const auto it = clipPlanes_.find(index);
  // A plane within the adapter's limit that was never set reads as four zeros.
  for (int i = 0; i < 4; ++i) pPlane[i] = it != clipPlanes_.end() ? it->second[i] : 0.0f;
  return D3D_OK;
}

// ---- Render and texture stage states -----------------------------------------------------------

HRESULT RecordingDevice::SetRenderState(D3DRENDERSTATETYPE s, DWORD value) {
  Note("SetRenderState");
  // Guards the array index below. An unknown state number is refused without touching
  // refusedStateCalls_, which counts known states given a value that is not accepted.
  if (static_cast<DWORD>(s) >= kRecordedRenderStates) return D3DERR_INVALIDCALL;
  if (RefusedRenderState(s, value)) {
    ++refusedStateCalls_;
    return D3DERR_INVALIDCALL;
  }
  state_.renderStates[static_cast<size_t>(s)] = value;
  // Accepted values are logged even when they equal the current one, so the log also shows
  // redundant calls.
  renderStateLog_.push_back({s, value});
  return D3D_OK;
}

HRESULT RecordingDevice::GetRenderState(D3DRENDERSTATETYPE s, DWORD* pValue) {
  Note("GetRenderState");
  if (!pValue || static_cast<DWORD>(s) >= kRecordedRenderStates) return D3DERR_INVALIDCALL;
  *pValue = state_.renderStates[static_cast<size_t>(s)];
  return D3D_OK;
}

HRESULT RecordingDevice::BeginStateBlock() {
  Note("BeginStateBlock");
  return D3D_OK;
}

HRESULT RecordingDevice::EndStateBlock(DWORD* pToken) {
  Note("EndStateBlock");
  if (!pToken) return D3DERR_INVALIDCALL;
  *pToken = nextStateBlock_++;
  return D3D_OK;
}

HRESULT RecordingDevice::ApplyStateBlock(DWORD) {
  Note("ApplyStateBlock");
  return D3D_OK;
}

HRESULT RecordingDevice::CaptureStateBlock(DWORD) {
  Note("CaptureStateBlock");
  return D3D_OK;
}

HRESULT RecordingDevice::DeleteStateBlock(DWORD) {
  Note("DeleteStateBlock");
  return D3D_OK;
}

HRESULT RecordingDevice::CreateStateBlock(D3DSTATEBLOCKTYPE, DWORD* pToken) {
  Note("CreateStateBlock");
  if (!pToken) return D3DERR_INVALIDCALL;
  *pToken = nextStateBlock_++;
  return D3D_OK;
}

HRESULT RecordingDevice::SetClipStatus(const D3DCLIPSTATUS8*) {
  Note("SetClipStatus");
  return D3D_OK;
}

HRESULT RecordingDevice::GetClipStatus(D3DCLIPSTATUS8* pClipStatus) {
  Note("GetClipStatus");
  if (!pClipStatus) return D3DERR_INVALIDCALL;
  *pClipStatus = {0, 0};
  return D3D_OK;
}

HRESULT RecordingDevice::GetTexture(DWORD stage, IDirect3DBaseTexture8** ppTexture) {
  Note("GetTexture");
  if (!ppTexture || stage >= kRecordedStages) return D3DERR_INVALIDCALL;
  *ppTexture = state_.textures[stage];
  // The caller owns this reference. An empty stage is a success with a null pointer.
  if (*ppTexture) (*ppTexture)->AddRef();
  return D3D_OK;
}

HRESULT RecordingDevice::SetTexture(DWORD stage, IDirect3DBaseTexture8* pTexture) {
  Note("SetTexture");
  if (stage >= kRecordedStages) return D3DERR_INVALIDCALL;
  // The slot holds a reference from now on; passing null clears the stage and is logged like any
  // other binding.
  Rebind(state_.textures[stage], pTexture);
  textureLog_.push_back({stage, pTexture});
  return D3D_OK;
}

HRESULT RecordingDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* pValue) {
  Note("GetTextureStageState");
  // Both numbers are checked, as together they index a two-dimensional table.
  if (!pValue || stage >= kRecordedStages || static_cast<DWORD>(type) >= kRecordedStageStates)
    return D3DERR_INVALIDCALL;
  *pValue = state_.stageStates[stage][static_cast<size_t>(type)];
  return D3D_OK;
}

HRESULT RecordingDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  Note("SetTextureStageState");
  if (stage >= kRecordedStages || static_cast<DWORD>(type) >= kRecordedStageStates) return D3DERR_INVALIDCALL;
  // Works like SetRenderState: a refused value is counted, and neither the stored state nor the
  // log changes.
  if (RefusedStageState(type, value)) {
    ++refusedStateCalls_;
    return D3DERR_INVALIDCALL;
  }
  state_.stageStates[stage][static_cast<size_t>(type)] = value;
  stageStateLog_.push_back({stage, type, value});
  return D3D_OK;
}

HRESULT RecordingDevice::ValidateDevice(DWORD* pNumPasses) {
  Note("ValidateDevice");
  if (!pNumPasses) return D3DERR_INVALIDCALL;
  *pNumPasses = 1;
  return D3D_OK;
}

HRESULT RecordingDevice::GetInfo(DWORD, void*, DWORD) {
  Note("GetInfo");
  return E_FAIL;
}

HRESULT RecordingDevice::SetPaletteEntries(UINT, const PALETTEENTRY*) {
  Note("SetPaletteEntries");
  return D3D_OK;
}

HRESULT RecordingDevice::GetPaletteEntries(UINT, PALETTEENTRY*) {
  Note("GetPaletteEntries");
  return D3DERR_INVALIDCALL;
}

HRESULT RecordingDevice::SetCurrentTexturePalette(UINT) {
  Note("SetCurrentTexturePalette");
  return D3D_OK;
}

HRESULT RecordingDevice::GetCurrentTexturePalette(UINT* PaletteNumber) {
  Note("GetCurrentTexturePalette");
  if (!PaletteNumber) return D3DERR_INVALIDCALL;
  *PaletteNumber = 0;
  return D3D_OK;
}

// ---- Drawing -----------------------------------------------------------------------------------

HRESULT RecordingDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT count) {
  Note("DrawPrimitive");
  DrawCall call{};
  call.kind = DrawCall::Kind::Primitive;
  call.primitiveType = type;
  call.primitiveCount = count;
  call.startVertex = startVertex;
  RecordDraw(std::move(call));
  return D3D_OK;
}

HRESULT RecordingDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                                              UINT count) {
  Note("DrawIndexedPrimitive");
  // Without an index buffer the call fails and no draw is recorded. The base vertex index set by
  // SetIndices is not copied into the call; it appears in the state snapshot when recordDrawState
  // is on.
  if (!state_.indices) return D3DERR_INVALIDCALL;
  DrawCall call{};
  call.kind = DrawCall::Kind::IndexedPrimitive;
  call.primitiveType = type;
  call.primitiveCount = count;
  call.minIndex = minIndex;
  call.numVertices = numVertices;
  call.startIndex = startIndex;
  RecordDraw(std::move(call));
  return D3D_OK;
}

HRESULT RecordingDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT stride) {
  Note("DrawPrimitiveUP");
  if (!vertices || stride == 0) return D3DERR_INVALIDCALL;
  DrawCall call{};
  call.kind = DrawCall::Kind::PrimitiveUP;
  call.primitiveType = type;
  call.primitiveCount = count;
  call.userStride = stride;
  const auto* bytes = static_cast<const BYTE*>(vertices);
  // The data is copied because the caller may reuse its memory after the call. Two list triangles
  // with a stride of 20 give 6 * 20 = 120 bytes.
  call.userVertices.assign(bytes, bytes + static_cast<size_t>(VertexCountFor(type, count)) * stride);
  // Recorded before stream 0 is unbound, so the snapshot shows the bindings as they were when the
  // draw was issued.
  RecordDraw(std::move(call));
  // Direct3D unbinds stream 0 after a *UP call.
  Rebind<IDirect3DVertexBuffer8>(state_.streams[0].buffer, nullptr);
  state_.streams[0].stride = 0;
  return D3D_OK;
}

HRESULT RecordingDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT count,
                                                const void* indices, D3DFORMAT indexFormat, const void* vertices,
                                                UINT stride) {
  Note("DrawIndexedPrimitiveUP");
  if (!indices || !vertices || stride == 0 || (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
    return D3DERR_INVALIDCALL;
  DrawCall call{};
  call.kind = DrawCall::Kind::IndexedPrimitiveUP;
  call.primitiveType = type;
  call.primitiveCount = count;
  call.minIndex = minIndex;
  call.numVertices = numVertices;
  call.userStride = stride;
  call.userIndexFormat = indexFormat;
  const auto* v = static_cast<const BYTE*>(vertices);
  // Copies from vertex 0 and not from minIndex, so the recorded indices address userVertices
  // without adjustment. With minIndex 4, numVertices 8 and a stride of 16 this is 12 * 16 = 192
  // bytes.
  call.userVertices.assign(v, v + static_cast<size_t>(minIndex + numVertices) * stride);
  const auto* ix = static_cast<const BYTE*>(indices);
  const size_t indexBytes = indexFormat == D3DFMT_INDEX16 ? 2 : 4;
  // An indexed draw uses one index where a plain one uses a vertex, so VertexCountFor gives the
  // index count: two list triangles take 6 indices, or 12 bytes at 16 bits each.
  call.userIndices.assign(ix, ix + VertexCountFor(type, count) * indexBytes);
  RecordDraw(std::move(call));
  Rebind<IDirect3DVertexBuffer8>(state_.streams[0].buffer, nullptr);
  state_.streams[0].stride = 0;
  // The indexed form unbinds the index buffer too, so a following DrawIndexedPrimitive fails until
  // SetIndices is called again.
  Rebind<IDirect3DIndexBuffer8>(state_.indices, nullptr);
  return D3D_OK;
}

HRESULT RecordingDevice::ProcessVertices(UINT, UINT, UINT, IDirect3DVertexBuffer8*, DWORD) {
  Note("ProcessVertices");
  return D3D_OK;
}

// ---- Shaders and streams -----------------------------------------------------------------------

HRESULT RecordingDevice::CreateVertexShader(const DWORD* pDeclaration, const DWORD* pFunction, DWORD* pHandle,
                                            DWORD usage) {
  Note("CreateVertexShader");
  if (!pDeclaration || !pHandle) return D3DERR_INVALIDCALL;
  VertexShaderRecord record;
  record.declaration.assign(pDeclaration, pDeclaration + DeclarationLength(pDeclaration));
  // The function may be null, which means a declaration for the fixed pipeline; the record then
  // keeps an empty token list.
  if (pFunction) {
    // Vertex shader version tokens have 0xFFFE in the upper half; vs.1.1 is 0xFFFE0101. A pixel
    // shader's token is refused before a handle is used up.
    if ((pFunction[0] & 0xFFFF0000u) != 0xFFFE0000u) return D3DERR_INVALIDCALL;
    record.function.assign(pFunction, pFunction + FunctionLength(pFunction));
  }
  record.usage = usage;
  // Handles are odd so that they never look like an FVF code (bit 0 of an FVF is reserved).
  const DWORD handle = (nextShaderHandle_++ << 16) | 1u;
  vertexShaders_[handle] = std::move(record);
  *pHandle = handle;
  return D3D_OK;
}

HRESULT RecordingDevice::SetVertexShader(DWORD handle) {
  Note("SetVertexShader");
  // An odd handle must belong to a shader that still exists. An even one is taken as an FVF code
  // and stored without a check.
  if ((handle & 1u) && !vertexShaders_.count(handle)) return D3DERR_INVALIDCALL;
  state_.vertexShader = handle;
  return D3D_OK;
}

HRESULT RecordingDevice::GetVertexShader(DWORD* pHandle) {
  Note("GetVertexShader");
  if (!pHandle) return D3DERR_INVALIDCALL;
  *pHandle = state_.vertexShader;
  return D3D_OK;
}

HRESULT RecordingDevice::DeleteVertexShader(DWORD handle) {
  Note("DeleteVertexShader");
  // erase returns the number of entries removed, so deleting a handle twice fails the second time.
  return vertexShaders_.erase(handle) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT RecordingDevice::SetVertexShaderConstant(DWORD reg, const void* data, DWORD count) {
  Note("SetVertexShaderConstant");
  // Written as a subtraction because reg + count could wrap around for a huge count. The test of
  // reg comes first, which keeps the difference from going below zero.
  if (!data || reg >= kVertexShaderConstants || count > kVertexShaderConstants - reg) return D3DERR_INVALIDCALL;
  // Each register holds four floats: reg 4 with count 2 takes 8 floats, or 32 bytes, and fills c4
  // and c5.
  ShaderConstantWrite write{reg, std::vector<float>(static_cast<size_t>(count) * 4)};
  std::memcpy(write.values.data(), data, write.values.size() * sizeof(float));
  for (DWORD i = 0; i < count; ++i)
    std::memcpy(state_.vsConstants[reg + i].data(), &write.values[i * 4], 4 * sizeof(float));
  // Moved only after the state has been updated from it, since the move empties the vector.
  vsConstantLog_.push_back(std::move(write));
  return D3D_OK;
}

HRESULT RecordingDevice::GetVertexShaderConstant(DWORD reg, void* data, DWORD count) {
  // The same range test as the setter, so a read cannot run past the constant array.
  Note("GetVertexShaderConstant");
  if (!data || reg >= kVertexShaderConstants || count > kVertexShaderConstants - reg) return D3DERR_INVALIDCALL;
  for (DWORD i = 0; i < count; ++i)
    std::memcpy(static_cast<float*>(data) + i * 4, state_.vsConstants[reg + i].data(), 4 * sizeof(float));
  return D3D_OK;
}

namespace {

// Serves the shader queries in two steps. With a null buffer it reports the size in bytes, and
// with a real one it copies and reports what was written. Five tokens need 20 bytes; given 16, it
// copies nothing, stores 20 and returns D3DERR_MOREDATA.
HRESULT CopyTokensOut(const std::vector<DWORD>& tokens, void* pData, DWORD* pSize) {
  if (!pSize) return D3DERR_INVALIDCALL;
  const DWORD bytes = static_cast<DWORD>(tokens.size() * sizeof(DWORD));
  if (!pData) {
    *pSize = bytes;
    return D3D_OK;
  }
  if (*pSize < bytes) {
    *pSize = bytes;
    return D3DERR_MOREDATA;
  }
  // An empty list is skipped because its data pointer may be null, which memcpy does not allow
  // even for zero bytes. A vertex shader without a function thus succeeds with size 0.
  if (bytes) std::memcpy(pData, tokens.data(), bytes);
  *pSize = bytes;
  return D3D_OK;
}

}  // namespace

HRESULT RecordingDevice::GetVertexShaderDeclaration(DWORD handle, void* pData, DWORD* pSizeOfData) {
  Note("GetVertexShaderDeclaration");
  const auto it = vertexShaders_.find(handle);
  if (it == vertexShaders_.end()) return D3DERR_INVALIDCALL;
  return CopyTokensOut(it->second.declaration, pData, pSizeOfData);
}

HRESULT RecordingDevice::GetVertexShaderFunction(DWORD handle, void* pData, DWORD* pSizeOfData) {
  Note("GetVertexShaderFunction");
  const auto it = vertexShaders_.find(handle);
  if (it == vertexShaders_.end()) return D3DERR_INVALIDCALL;
  return CopyTokensOut(it->second.function, pData, pSizeOfData);
}

HRESULT RecordingDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* pStreamData, UINT stride) {
  Note("SetStreamSource");
  if (stream >= kRecordedStreams) return D3DERR_INVALIDCALL;
  Rebind(state_.streams[stream].buffer, pStreamData);
  // The stride is stored even when the buffer is null, so unbinding a stream does not by itself
  // set it to 0.
  state_.streams[stream].stride = stride;
  return D3D_OK;
}

HRESULT RecordingDevice::GetStreamSource(UINT stream, IDirect3DVertexBuffer8** ppStreamData, UINT* pStride) {
  Note("GetStreamSource");
  if (!ppStreamData || !pStride || stream >= kRecordedStreams) return D3DERR_INVALIDCALL;
  *ppStreamData = state_.streams[stream].buffer;
  if (*ppStreamData) (*ppStreamData)->AddRef();
  *pStride = state_.streams[stream].stride;
  return D3D_OK;
}

HRESULT RecordingDevice::SetIndices(IDirect3DIndexBuffer8* pIndexData, UINT baseVertexIndex) {
  Note("SetIndices");
  Rebind(state_.indices, pIndexData);
  // Kept apart from the buffer: the base index is replaced on each call, even when the same buffer
  // is bound again.
  state_.baseVertexIndex = baseVertexIndex;
  return D3D_OK;
}

HRESULT RecordingDevice::GetIndices(IDirect3DIndexBuffer8** ppIndexData, UINT* pBaseVertexIndex) {
  Note("GetIndices");
  if (!ppIndexData || !pBaseVertexIndex) return D3DERR_INVALIDCALL;
  *ppIndexData = state_.indices;
  if (*ppIndexData) (*ppIndexData)->AddRef();
  *pBaseVertexIndex = state_.baseVertexIndex;
  return D3D_OK;
}

HRESULT RecordingDevice::CreatePixelShader(const DWORD* pFunction, DWORD* pHandle) {
  Note("CreatePixelShader");
  // Pixel shader version tokens have 0xFFFF in the upper half, which tells them from the 0xFFFE of
  // vertex shaders.
  if (!pFunction || !pHandle || (pFunction[0] & 0xFFFF0000u) != 0xFFFF0000u) return D3DERR_INVALIDCALL;
  // The low half stays zero, so a count of 4 gives 0x00040000. Vertex shader handles have bit 0
  // set, so a handle of one kind cannot match the other.
  const DWORD handle = nextShaderHandle_++ << 16;
  pixelShaders_[handle].assign(pFunction, pFunction + FunctionLength(pFunction));
  *pHandle = handle;
  return D3D_OK;
}

HRESULT RecordingDevice::SetPixelShader(DWORD handle) {
  Note("SetPixelShader");
  // Zero means no pixel shader and is accepted without a lookup; any other value must be a live
  // handle.
  if (handle != 0 && !pixelShaders_.count(handle)) return D3DERR_INVALIDCALL;
  state_.pixelShader = handle;
  return D3D_OK;
}

HRESULT RecordingDevice::GetPixelShader(DWORD* pHandle) {
  Note("GetPixelShader");
  if (!pHandle) return D3DERR_INVALIDCALL;
  *pHandle = state_.pixelShader;
  return D3D_OK;
}

HRESULT RecordingDevice::DeletePixelShader(DWORD handle) {
  Note("DeletePixelShader");
  return pixelShaders_.erase(handle) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT RecordingDevice::SetPixelShaderConstant(DWORD reg, const void* data, DWORD count) {
  Note("SetPixelShaderConstant");
  // The same wrap-proof range test as for vertex constants, against the smaller pixel shader limit
  // that Direct3D 8 has.
  if (!data || reg >= kPixelShaderConstants || count > kPixelShaderConstants - reg) return D3DERR_INVALIDCALL;
  ShaderConstantWrite write{reg, std::vector<float>(static_cast<size_t>(count) * 4)};
  std::memcpy(write.values.data(), data, write.values.size() * sizeof(float));
  for (DWORD i = 0; i < count; ++i)
    std::memcpy(state_.psConstants[reg + i].data(), &write.values[i * 4], 4 * sizeof(float));
  psConstantLog_.push_back(std::move(write));
  return D3D_OK;
}

HRESULT RecordingDevice::GetPixelShaderConstant(DWORD reg, void* data, DWORD count) {
  Note("GetPixelShaderConstant");
  if (!data || reg >= kPixelShaderConstants || count > kPixelShaderConstants - reg) return D3DERR_INVALIDCALL;
  for (DWORD i = 0; i < count; ++i)
    std::memcpy(static_cast<float*>(data) + i * 4, state_.psConstants[reg + i].data(), 4 * sizeof(float));
  return D3D_OK;
}

HRESULT RecordingDevice::GetPixelShaderFunction(DWORD handle, void* pData, DWORD* pSizeOfData) {
  Note("GetPixelShaderFunction");
  const auto it = pixelShaders_.find(handle);
  if (it == pixelShaders_.end()) return D3DERR_INVALIDCALL;
  // Follows the same size query and copy steps as the vertex shader functions, since the tokens
  // are stored in the same form.
  return CopyTokensOut(it->second, pData, pSizeOfData);
}

HRESULT RecordingDevice::DrawRectPatch(UINT, const float*, const D3DRECTPATCH_INFO*) {
  Note("DrawRectPatch");
  // Patches are not added to draws_, so code that counts draws through the record does not see
  // them.
  return D3D_OK;
}

HRESULT RecordingDevice::DrawTriPatch(UINT, const float*, const D3DTRIPATCH_INFO*) {
  Note("DrawTriPatch");
  return D3D_OK;
}

HRESULT RecordingDevice::DeletePatch(UINT) {
  Note("DeletePatch");
  return D3D_OK;
}

}  // namespace skv
