// A Direct3D 8 that draws nothing and remembers everything: RecordingDirect3D (IDirect3D8) over a
// configurable fake adapter, and RecordingDevice (IDirect3DDevice8) with memory-backed resources.
// Native tests create them directly, or through Direct3DCreate8, and then inspect the record:
// current states, ordered logs of state changes and every draw call with the states it drew with.
//
//   skv::ComPtr<skv::RecordingDevice> device(skv::RecordingDevice::Create());
//   DrawSomething(device.Get());
//   EXPECT_EQ(device->Draws().size(), 1u);
//   EXPECT_EQ(device->Draws()[0].state.renderStates[D3DRS_ZENABLE], FALSE);
#pragma once
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/d3d8.h"
#include "platform/native/recording_resources.h"

namespace skv {

// The fake adapter behind RecordingDirect3D and the capabilities a RecordingDevice reports.
struct RecordingAdapter {
  std::string description = "Recording Direct3D 8 adapter";
  std::string driver = "recording.dll";
  D3DDISPLAYMODE desktopMode = {1024, 768, 60, D3DFMT_X8R8G8B8};
  std::vector<D3DDISPLAYMODE> modes;  // in the order EnumAdapterModes reports them
  D3DCAPS8 caps{};
  std::set<D3DFORMAT> textureFormats;                         // CheckDeviceFormat for textures and plain surfaces
  std::set<D3DFORMAT> cubeTextureFormats;                     // CheckDeviceFormat for D3DRTYPE_CUBETEXTURE
  std::set<D3DFORMAT> renderTargetFormats;                    // ... with D3DUSAGE_RENDERTARGET
  std::set<D3DFORMAT> depthFormats;                           // ... with D3DUSAGE_DEPTHSTENCIL
  std::set<std::pair<D3DFORMAT, D3DFORMAT>> depthMismatches;  // (render target, depth) pairs refused
  std::set<std::pair<D3DFORMAT, D3DMULTISAMPLE_TYPE>> multiSampleTypes;  // supported beyond NONE
  HMONITOR monitor = reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(0x1000));
  UINT availableTextureMem = 64u << 20;

  // A capable device of its time: hardware T&L, vs.1.1 and ps.1.4, DXT textures, 640 x 480 to
  // 1280 x 1024 in 32 and 16 bits at 60 and 75 Hz, depth D16/D24S8/D24X8, 2x and 4x multisampling.
  static RecordingAdapter Default();
};

struct CreateDeviceCall {
  UINT adapter;
  D3DDEVTYPE deviceType;
  HWND focusWindow;
  DWORD behaviorFlags;
  D3DPRESENT_PARAMETERS params;
};

// What a resource creation asked for; handed to the failure hook.
struct ResourceRequest {
  D3DRESOURCETYPE type;
  UINT width;  // edge length for cube textures, byte length for buffers
  UINT height;
  UINT levels;
  DWORD usage;
  D3DFORMAT format;
  D3DPOOL pool;
};

constexpr int kRecordedRenderStates = 256;
constexpr int kRecordedStages = 8;
constexpr int kRecordedStageStates = 32;
constexpr int kRecordedStreams = 16;
constexpr int kVertexShaderConstants = 96;
constexpr int kPixelShaderConstants = 8;

struct StreamBinding {
  IDirect3DVertexBuffer8* buffer = nullptr;
  UINT stride = 0;
};

// Everything the device holds as current state. Resource pointers identify what was bound; the
// device keeps a reference to bound resources (as Direct3D does), the snapshots in the draw log
// do not, so compare them, never dereference them after the resource may be gone.
struct DeviceState {
  std::array<DWORD, kRecordedRenderStates> renderStates{};
  std::array<std::array<DWORD, kRecordedStageStates>, kRecordedStages> stageStates{};
  std::array<IDirect3DBaseTexture8*, kRecordedStages> textures{};
  std::array<StreamBinding, kRecordedStreams> streams{};
  IDirect3DIndexBuffer8* indices = nullptr;
  UINT baseVertexIndex = 0;
  DWORD vertexShader = 0;  // an FVF code, or a handle from CreateVertexShader (odd values)
  DWORD pixelShader = 0;
  std::map<DWORD, D3DMATRIX> transforms;  // missing entries are identity
  D3DMATERIAL8 material{};
  D3DVIEWPORT8 viewport{};
  std::array<std::array<float, 4>, kVertexShaderConstants> vsConstants{};
  std::array<std::array<float, 4>, kPixelShaderConstants> psConstants{};
  IDirect3DSurface8* renderTarget = nullptr;
  IDirect3DSurface8* depthStencil = nullptr;

  DWORD RenderState(D3DRENDERSTATETYPE s) const { return renderStates[static_cast<size_t>(s)]; }
  DWORD StageState(DWORD stage, D3DTEXTURESTAGESTATETYPE t) const { return stageStates[stage][static_cast<size_t>(t)]; }
  D3DMATRIX Transform(D3DTRANSFORMSTATETYPE t) const;
};

struct DrawCall {
  enum class Kind { Primitive, IndexedPrimitive, PrimitiveUP, IndexedPrimitiveUP };
  Kind kind;
  D3DPRIMITIVETYPE primitiveType;
  UINT primitiveCount;
  UINT startVertex = 0;            // DrawPrimitive
  UINT minIndex = 0;               // indexed calls
  UINT numVertices = 0;            // indexed calls
  UINT startIndex = 0;             // DrawIndexedPrimitive
  std::vector<BYTE> userVertices;  // the *UP calls: a copy of the vertices drawn
  UINT userStride = 0;
  std::vector<BYTE> userIndices;  // DrawIndexedPrimitiveUP: a copy of the indices
  D3DFORMAT userIndexFormat = D3DFMT_UNKNOWN;
  bool insideScene;
  DeviceState state;  // the states current when the call was made
};

struct RenderStateChange {
  D3DRENDERSTATETYPE state;
  DWORD value;
};
struct StageStateChange {
  DWORD stage;
  D3DTEXTURESTAGESTATETYPE type;
  DWORD value;
};
struct TextureChange {
  DWORD stage;
  IDirect3DBaseTexture8* texture;
};
struct ClearCall {
  std::vector<D3DRECT> rects;
  DWORD flags;
  D3DCOLOR color;
  float z;
  DWORD stencil;
};
struct ShaderConstantWrite {
  DWORD firstRegister;
  std::vector<float> values;  // 4 per register
};
struct VertexShaderRecord {
  std::vector<DWORD> declaration;  // up to and including D3DVSD_END()
  std::vector<DWORD> function;     // up to and including the end token; empty for a fixed-function shader
  DWORD usage;
};
struct GammaCall {
  DWORD flags;
  D3DGAMMARAMP ramp;
};

class RecordingDirect3D;

class RecordingDevice final : public RefCounted<IDirect3DDevice8> {
 public:
  // A device on its own, as if created on `adapter` with `params` (null: a 640 x 480 window).
  static RecordingDevice* Create(const RecordingAdapter& adapter = RecordingAdapter::Default(),
                                 const D3DPRESENT_PARAMETERS* params = nullptr);
  RecordingDevice(RecordingDirect3D* parent, const RecordingAdapter& adapter, const CreateDeviceCall& creation);
  ~RecordingDevice() override;

  // ---- What tests look at ----
  const DeviceState& State() const { return state_; }
  const std::vector<DrawCall>& Draws() const { return draws_; }
  const std::vector<RenderStateChange>& RenderStateLog() const { return renderStateLog_; }
  const std::vector<StageStateChange>& StageStateLog() const { return stageStateLog_; }
  const std::vector<TextureChange>& TextureLog() const { return textureLog_; }
  const std::vector<ClearCall>& Clears() const { return clears_; }
  const std::vector<ShaderConstantWrite>& VertexConstantLog() const { return vsConstantLog_; }
  const std::vector<ShaderConstantWrite>& PixelConstantLog() const { return psConstantLog_; }
  const std::vector<GammaCall>& GammaLog() const { return gammaLog_; }
  const std::vector<D3DPRESENT_PARAMETERS>& ResetLog() const { return resetLog_; }
  // Names of every interface method called, in order ("SetRenderState", "DrawPrimitive", ...).
  const std::vector<std::string>& CallLog() const { return callLog_; }
  const std::map<DWORD, VertexShaderRecord>& VertexShaders() const { return vertexShaders_; }
  const std::map<DWORD, std::vector<DWORD>>& PixelShaders() const { return pixelShaders_; }
  const std::map<DWORD, D3DLIGHT8>& Lights() const { return lights_; }
  const std::map<DWORD, BOOL>& LightsEnabled() const { return lightEnabled_; }
  int BeginSceneCount() const { return beginScenes_; }
  int EndSceneCount() const { return endScenes_; }
  // BeginScene inside a scene and EndScene outside one: refused, as the runtime refuses them.
  int RefusedSceneCalls() const { return refusedSceneCalls_; }
  // Render-state and texture-stage-state values our GL device cannot draw (d3d8_accepted_states.h):
  // refused, left out of the state and the logs, and counted.
  int RefusedStateCalls() const { return refusedStateCalls_; }
  int PresentCount() const { return presents_; }
  bool InsideScene() const { return insideScene_; }
  const D3DPRESENT_PARAMETERS& PresentParameters() const { return creation_.params; }
  RecordingSurface* BackBuffer() const { return backBuffer_; }
  int LiveResources() const { return tracker_->liveResources; }
  int LiveDefaultPoolResources() const { return tracker_->liveDefaultPool; }
  // Forgets the draws and logs (not the current state), for long runs.
  void ClearRecord();

  // ---- What tests inject ----
  // Called before every resource creation; a failure result is returned to the caller as is.
  std::function<HRESULT(const ResourceRequest&)> failCreate;
  // Called by SetRenderTarget with the surface asked for; a failure result is returned as is and
  // leaves the targets as they were.
  std::function<HRESULT(IDirect3DSurface8* target)> failSetRenderTarget;
  // Sets what TestCooperativeLevel reports: D3D_OK, D3DERR_DEVICELOST or D3DERR_DEVICENOTRESET.
  // While lost, Present returns D3DERR_DEVICELOST. A successful Reset returns to D3D_OK.
  void SetCooperativeLevel(HRESULT level) { cooperative_ = level; }
  // The result of the next Reset calls (popped one per call; D3D_OK when empty).
  std::deque<HRESULT> resetResults;
  // Whether Reset fails while default-pool resources are alive, as Direct3D does.
  bool refuseResetWithDefaultPoolResources = false;
  // Whether draw calls keep a copy of the state (off saves memory on long runs).
  bool recordDrawState = true;

  // ---- IDirect3DDevice8 ----
  HRESULT TestCooperativeLevel() override;
  UINT GetAvailableTextureMem() override;
  HRESULT ResourceManagerDiscardBytes(DWORD Bytes) override;
  HRESULT GetDirect3D(IDirect3D8** ppD3D8) override;
  HRESULT GetDeviceCaps(D3DCAPS8* pCaps) override;
  HRESULT GetDisplayMode(D3DDISPLAYMODE* pMode) override;
  HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters) override;
  HRESULT SetCursorProperties(UINT XHotSpot, UINT YHotSpot, IDirect3DSurface8* pCursorBitmap) override;
  void SetCursorPosition(UINT XScreenSpace, UINT YScreenSpace, DWORD Flags) override;
  BOOL ShowCursor(BOOL bShow) override;
  HRESULT CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* pPresentationParameters,
                                    IDirect3DSwapChain8** pSwapChain) override;
  HRESULT Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) override;
  HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                  const RGNDATA* pDirtyRegion) override;
  HRESULT GetBackBuffer(UINT BackBuffer, D3DBACKBUFFER_TYPE Type, IDirect3DSurface8** ppBackBuffer) override;
  HRESULT GetRasterStatus(D3DRASTER_STATUS* pRasterStatus) override;
  void SetGammaRamp(DWORD Flags, const D3DGAMMARAMP* pRamp) override;
  void GetGammaRamp(D3DGAMMARAMP* pRamp) override;
  HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                        IDirect3DTexture8** ppTexture) override;
  HRESULT CreateVolumeTexture(UINT Width, UINT Height, UINT Depth, UINT Levels, DWORD Usage, D3DFORMAT Format,
                              D3DPOOL Pool, IDirect3DVolumeTexture8** ppVolumeTexture) override;
  HRESULT CreateCubeTexture(UINT EdgeLength, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                            IDirect3DCubeTexture8** ppCubeTexture) override;
  HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                             IDirect3DVertexBuffer8** ppVertexBuffer) override;
  HRESULT CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                            IDirect3DIndexBuffer8** ppIndexBuffer) override;
  HRESULT CreateRenderTarget(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample, BOOL Lockable,
                             IDirect3DSurface8** ppSurface) override;
  HRESULT CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
                                    IDirect3DSurface8** ppSurface) override;
  HRESULT CreateImageSurface(UINT Width, UINT Height, D3DFORMAT Format, IDirect3DSurface8** ppSurface) override;
  HRESULT CopyRects(IDirect3DSurface8* pSourceSurface, const RECT* pSourceRectsArray, UINT cRects,
                    IDirect3DSurface8* pDestinationSurface, const POINT* pDestPointsArray) override;
  HRESULT UpdateTexture(IDirect3DBaseTexture8* pSourceTexture, IDirect3DBaseTexture8* pDestinationTexture) override;
  HRESULT GetFrontBuffer(IDirect3DSurface8* pDestSurface) override;
  HRESULT SetRenderTarget(IDirect3DSurface8* pRenderTarget, IDirect3DSurface8* pNewZStencil) override;
  HRESULT GetRenderTarget(IDirect3DSurface8** ppRenderTarget) override;
  HRESULT GetDepthStencilSurface(IDirect3DSurface8** ppZStencilSurface) override;
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) override;
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) override;
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) override;
  HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) override;
  HRESULT SetViewport(const D3DVIEWPORT8* pViewport) override;
  HRESULT GetViewport(D3DVIEWPORT8* pViewport) override;
  HRESULT SetMaterial(const D3DMATERIAL8* pMaterial) override;
  HRESULT GetMaterial(D3DMATERIAL8* pMaterial) override;
  HRESULT SetLight(DWORD Index, const D3DLIGHT8* pLight) override;
  HRESULT GetLight(DWORD Index, D3DLIGHT8* pLight) override;
  HRESULT LightEnable(DWORD Index, BOOL Enable) override;
  HRESULT GetLightEnable(DWORD Index, BOOL* pEnable) override;
  HRESULT SetClipPlane(DWORD Index, const float* pPlane) override;
  HRESULT GetClipPlane(DWORD Index, float* pPlane) override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) override;
  HRESULT GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) override;
  HRESULT BeginStateBlock() override;
  HRESULT EndStateBlock(DWORD* pToken) override;
  HRESULT ApplyStateBlock(DWORD Token) override;
  HRESULT CaptureStateBlock(DWORD Token) override;
  HRESULT DeleteStateBlock(DWORD Token) override;
  HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE Type, DWORD* pToken) override;
  HRESULT SetClipStatus(const D3DCLIPSTATUS8* pClipStatus) override;
  HRESULT GetClipStatus(D3DCLIPSTATUS8* pClipStatus) override;
  HRESULT GetTexture(DWORD Stage, IDirect3DBaseTexture8** ppTexture) override;
  HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture8* pTexture) override;
  HRESULT GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue) override;
  HRESULT SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) override;
  HRESULT ValidateDevice(DWORD* pNumPasses) override;
  HRESULT GetInfo(DWORD DevInfoID, void* pDevInfoStruct, DWORD DevInfoStructSize) override;
  HRESULT SetPaletteEntries(UINT PaletteNumber, const PALETTEENTRY* pEntries) override;
  HRESULT GetPaletteEntries(UINT PaletteNumber, PALETTEENTRY* pEntries) override;
  HRESULT SetCurrentTexturePalette(UINT PaletteNumber) override;
  HRESULT GetCurrentTexturePalette(UINT* PaletteNumber) override;
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) override;
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT minIndex, UINT NumVertices, UINT startIndex,
                               UINT primCount) override;
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount, const void* pVertexStreamZeroData,
                          UINT VertexStreamZeroStride) override;
  HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT MinVertexIndex, UINT NumVertexIndices,
                                 UINT PrimitiveCount, const void* pIndexData, D3DFORMAT IndexDataFormat,
                                 const void* pVertexStreamZeroData, UINT VertexStreamZeroStride) override;
  HRESULT ProcessVertices(UINT SrcStartIndex, UINT DestIndex, UINT VertexCount, IDirect3DVertexBuffer8* pDestBuffer,
                          DWORD Flags) override;
  HRESULT CreateVertexShader(const DWORD* pDeclaration, const DWORD* pFunction, DWORD* pHandle, DWORD Usage) override;
  HRESULT SetVertexShader(DWORD Handle) override;
  HRESULT GetVertexShader(DWORD* pHandle) override;
  HRESULT DeleteVertexShader(DWORD Handle) override;
  HRESULT SetVertexShaderConstant(DWORD Register, const void* pConstantData, DWORD ConstantCount) override;
  HRESULT GetVertexShaderConstant(DWORD Register, void* pConstantData, DWORD ConstantCount) override;
  HRESULT GetVertexShaderDeclaration(DWORD Handle, void* pData, DWORD* pSizeOfData) override;
  HRESULT GetVertexShaderFunction(DWORD Handle, void* pData, DWORD* pSizeOfData) override;
  HRESULT SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer8* pStreamData, UINT Stride) override;
  HRESULT GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer8** ppStreamData, UINT* pStride) override;
  HRESULT SetIndices(IDirect3DIndexBuffer8* pIndexData, UINT BaseVertexIndex) override;
  HRESULT GetIndices(IDirect3DIndexBuffer8** ppIndexData, UINT* pBaseVertexIndex) override;
  HRESULT CreatePixelShader(const DWORD* pFunction, DWORD* pHandle) override;
  HRESULT SetPixelShader(DWORD Handle) override;
  HRESULT GetPixelShader(DWORD* pHandle) override;
  HRESULT DeletePixelShader(DWORD Handle) override;
  HRESULT SetPixelShaderConstant(DWORD Register, const void* pConstantData, DWORD ConstantCount) override;
  HRESULT GetPixelShaderConstant(DWORD Register, void* pConstantData, DWORD ConstantCount) override;
  HRESULT GetPixelShaderFunction(DWORD Handle, void* pData, DWORD* pSizeOfData) override;
  HRESULT DrawRectPatch(UINT Handle, const float* pNumSegs, const D3DRECTPATCH_INFO* pRectPatchInfo) override;
  HRESULT DrawTriPatch(UINT Handle, const float* pNumSegs, const D3DTRIPATCH_INFO* pTriPatchInfo) override;
  HRESULT DeletePatch(UINT Handle) override;

 private:
  void Note(const char* call) { callLog_.emplace_back(call); }
  void SetDefaultStates();
  void CreateSwapChainSurfaces();
  void ReleaseBindings();
  HRESULT CheckCreate(const ResourceRequest& request) const;
  void RecordDraw(DrawCall call);
  template <class T>
  static void Rebind(T*& slot, T* value);

  RecordingDirect3D* parent_;
  RecordingAdapter adapter_;
  CreateDeviceCall creation_;
  std::shared_ptr<ResourceTracker> tracker_ = std::make_shared<ResourceTracker>();

  DeviceState state_;
  std::map<DWORD, D3DLIGHT8> lights_;
  std::map<DWORD, BOOL> lightEnabled_;
  std::map<DWORD, std::array<float, 4>> clipPlanes_;
  D3DGAMMARAMP gamma_{};
  HRESULT cooperative_ = D3D_OK;
  bool insideScene_ = false;
  int beginScenes_ = 0;
  int endScenes_ = 0;
  int refusedSceneCalls_ = 0;
  int refusedStateCalls_ = 0;
  int presents_ = 0;
  DWORD nextShaderHandle_ = 1;
  DWORD nextStateBlock_ = 1;
  RecordingSurface* backBuffer_ = nullptr;
  RecordingSurface* autoDepth_ = nullptr;

  std::map<DWORD, VertexShaderRecord> vertexShaders_;
  std::map<DWORD, std::vector<DWORD>> pixelShaders_;
  std::vector<DrawCall> draws_;
  std::vector<RenderStateChange> renderStateLog_;
  std::vector<StageStateChange> stageStateLog_;
  std::vector<TextureChange> textureLog_;
  std::vector<ClearCall> clears_;
  std::vector<ShaderConstantWrite> vsConstantLog_;
  std::vector<ShaderConstantWrite> psConstantLog_;
  std::vector<GammaCall> gammaLog_;
  std::vector<D3DPRESENT_PARAMETERS> resetLog_;
  std::vector<std::string> callLog_;
};

class RecordingDirect3D final : public RefCounted<IDirect3D8> {
 public:
  explicit RecordingDirect3D(std::vector<RecordingAdapter> adapters = {RecordingAdapter::Default()});

  // ---- What tests inject and look at ----
  std::vector<RecordingAdapter> adapters;
  // Called for every CreateDevice; a failure result is returned as is and no device is made.
  std::function<HRESULT(const CreateDeviceCall&)> failCreateDevice;
  // What GetAdapterDisplayMode returns; a failure leaves the mode unread.
  HRESULT adapterDisplayModeResult = D3D_OK;
  const std::vector<CreateDeviceCall>& CreateDeviceLog() const { return createDeviceLog_; }
  // The device made by the last successful CreateDevice (not owned; null when none).
  RecordingDevice* LastDevice() const { return lastDevice_; }

  // ---- IDirect3D8 ----
  HRESULT RegisterSoftwareDevice(void* pInitializeFunction) override;
  UINT GetAdapterCount() override;
  HRESULT GetAdapterIdentifier(UINT Adapter, DWORD Flags, D3DADAPTER_IDENTIFIER8* pIdentifier) override;
  UINT GetAdapterModeCount(UINT Adapter) override;
  HRESULT EnumAdapterModes(UINT Adapter, UINT Mode, D3DDISPLAYMODE* pMode) override;
  HRESULT GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) override;
  HRESULT CheckDeviceType(UINT Adapter, D3DDEVTYPE CheckType, D3DFORMAT DisplayFormat, D3DFORMAT BackBufferFormat,
                          BOOL Windowed) override;
  HRESULT CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat, DWORD Usage,
                            D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) override;
  HRESULT CheckDeviceMultiSampleType(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT SurfaceFormat, BOOL Windowed,
                                     D3DMULTISAMPLE_TYPE MultiSampleType) override;
  HRESULT CheckDepthStencilMatch(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat,
                                 D3DFORMAT RenderTargetFormat, D3DFORMAT DepthStencilFormat) override;
  HRESULT GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS8* pCaps) override;
  HMONITOR GetAdapterMonitor(UINT Adapter) override;
  HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                       D3DPRESENT_PARAMETERS* pPresentationParameters,
                       IDirect3DDevice8** ppReturnedDeviceInterface) override;

  void ForgetDevice(RecordingDevice* device);

 private:
  bool HasDisplayFormat(const RecordingAdapter& a, D3DFORMAT format) const;
  std::vector<CreateDeviceCall> createDeviceLog_;
  RecordingDevice* lastDevice_ = nullptr;
};

// What Direct3DCreate8 returns natively: by default a RecordingDirect3D over the default adapter.
// Tests install their own factory (and put back the default with an empty function).
void SetDirect3DCreate8Factory(std::function<IDirect3D8*(UINT sdkVersion)> factory);

}  // namespace skv
