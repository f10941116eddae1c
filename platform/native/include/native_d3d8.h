// Direct3D 8 interfaces for the native build, declared from the public Direct3D 8 reference:
// abstract classes whose methods follow the documented order and signatures. Implementations
// live in platform/native (the recording device used by tests).
#pragma once
#include "native_d3d8caps.h"
#include "native_d3d8shader.h"
#include "native_d3d8types.h"
#include "native_win32.h"

// Declares the Direct3D 8 object model as pure virtual interfaces, so game code can run against
// whatever implements them. Control starts at Direct3DCreate8: the IDirect3D8 it returns answers
// adapter questions and makes a device, and the device makes textures, buffers and surfaces, takes
// state, and draws with the state then current. New objects come back through a pointer-to-pointer
// argument, and lifetime follows IUnknown reference counting. The forward declarations let
// signatures name interfaces defined further down. RecordingDirect3D and RecordingDevice override
// these methods, so a signature changed here must change there too.
struct IDirect3D8;
struct IDirect3DDevice8;
struct IDirect3DResource8;
struct IDirect3DBaseTexture8;
struct IDirect3DTexture8;
struct IDirect3DVolumeTexture8;
struct IDirect3DCubeTexture8;
struct IDirect3DVertexBuffer8;
struct IDirect3DIndexBuffer8;
struct IDirect3DSurface8;
struct IDirect3DVolume8;
struct IDirect3DSwapChain8;

// Adapter is a zero-based index below GetAdapterCount(). The Check methods let a caller settle on
// formats before CreateDevice, which is the one method here that yields a device.
struct IDirect3D8 : IUnknown {
  virtual HRESULT RegisterSoftwareDevice(void* pInitializeFunction) = 0;
  virtual UINT GetAdapterCount() = 0;
  virtual HRESULT GetAdapterIdentifier(UINT Adapter, DWORD Flags, D3DADAPTER_IDENTIFIER8* pIdentifier) = 0;
  virtual UINT GetAdapterModeCount(UINT Adapter) = 0;
  // Mode is an index below GetAdapterModeCount(Adapter), so a caller loops over both to list the
  // resolutions.
  virtual HRESULT EnumAdapterModes(UINT Adapter, UINT Mode, D3DDISPLAYMODE* pMode) = 0;
  virtual HRESULT GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) = 0;
  virtual HRESULT CheckDeviceType(UINT Adapter, D3DDEVTYPE CheckType, D3DFORMAT DisplayFormat,
                                  D3DFORMAT BackBufferFormat, BOOL Windowed) = 0;
  // Usage and RType change the question: the same CheckFormat may pass as a plain texture yet fail
  // as a render target, depth buffer or cube texture. RecordingAdapter keeps a separate format set
  // for each of those cases.
  virtual HRESULT CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat, DWORD Usage,
                                    D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) = 0;
  virtual HRESULT CheckDeviceMultiSampleType(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT SurfaceFormat,
                                             BOOL Windowed, D3DMULTISAMPLE_TYPE MultiSampleType) = 0;
  // Two formats that pass CheckDeviceFormat one by one may still not work together, so the pair
  // needs its own test. RecordingAdapter lists refused pairs in depthMismatches.
  virtual HRESULT CheckDepthStencilMatch(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat,
                                         D3DFORMAT RenderTargetFormat, D3DFORMAT DepthStencilFormat) = 0;
  virtual HRESULT GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS8* pCaps) = 0;
  virtual HMONITOR GetAdapterMonitor(UINT Adapter) = 0;
  // The parameters are not const because the runtime may write back what it chose, such as the
  // back buffer size for a windowed device that asked for 0 x 0.
  virtual HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                               D3DPRESENT_PARAMETERS* pPresentationParameters,
                               IDirect3DDevice8** ppReturnedDeviceInterface) = 0;
};

// Mostly a state machine: the Set methods change current state, and a draw uses whatever is
// current when it is called. Get methods that return an interface add a reference, which the
// caller must release.
struct IDirect3DDevice8 : IUnknown {
  // Drives recovery from a lost device: while it reports D3DERR_DEVICELOST the caller waits, and
  // on D3DERR_DEVICENOTRESET it may call Reset.
  virtual HRESULT TestCooperativeLevel() = 0;
  virtual UINT GetAvailableTextureMem() = 0;
  virtual HRESULT ResourceManagerDiscardBytes(DWORD Bytes) = 0;
  virtual HRESULT GetDirect3D(IDirect3D8** ppD3D8) = 0;
  virtual HRESULT GetDeviceCaps(D3DCAPS8* pCaps) = 0;
  virtual HRESULT GetDisplayMode(D3DDISPLAYMODE* pMode) = 0;
  virtual HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters) = 0;
  virtual HRESULT SetCursorProperties(UINT XHotSpot, UINT YHotSpot, IDirect3DSurface8* pCursorBitmap) = 0;
  virtual void SetCursorPosition(UINT XScreenSpace, UINT YScreenSpace, DWORD Flags) = 0;
  virtual BOOL ShowCursor(BOOL bShow) = 0;
  virtual HRESULT CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* pPresentationParameters,
                                            IDirect3DSwapChain8** pSwapChain) = 0;
  // Resources in the default pool, including extra references to the back buffer, must be released
  // first or the call fails. RecordingDevice imitates that only when
  // refuseResetWithDefaultPoolResources is set.
  virtual HRESULT Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) = 0;
  virtual HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                          const RGNDATA* pDirtyRegion) = 0;
  virtual HRESULT GetBackBuffer(UINT BackBuffer, D3DBACKBUFFER_TYPE Type, IDirect3DSurface8** ppBackBuffer) = 0;
  virtual HRESULT GetRasterStatus(D3DRASTER_STATUS* pRasterStatus) = 0;
  virtual void SetGammaRamp(DWORD Flags, const D3DGAMMARAMP* pRamp) = 0;
  virtual void GetGammaRamp(D3DGAMMARAMP* pRamp) = 0;
  // Levels of 0 asks for the full mip chain down to 1 x 1: a 256 x 64 texture gets 9 levels, since
  // the larger side halves eight times.
  virtual HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                IDirect3DTexture8** ppTexture) = 0;
  virtual HRESULT CreateVolumeTexture(UINT Width, UINT Height, UINT Depth, UINT Levels, DWORD Usage, D3DFORMAT Format,
                                      D3DPOOL Pool, IDirect3DVolumeTexture8** ppVolumeTexture) = 0;
  virtual HRESULT CreateCubeTexture(UINT EdgeLength, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                    IDirect3DCubeTexture8** ppCubeTexture) = 0;
  virtual HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                     IDirect3DVertexBuffer8** ppVertexBuffer) = 0;
  // Length is in bytes, not indices: 300 indices in D3DFMT_INDEX16 need 600.
  virtual HRESULT CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                    IDirect3DIndexBuffer8** ppIndexBuffer) = 0;
  virtual HRESULT CreateRenderTarget(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
                                     BOOL Lockable, IDirect3DSurface8** ppSurface) = 0;
  virtual HRESULT CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
                                            IDirect3DSurface8** ppSurface) = 0;
  virtual HRESULT CreateImageSurface(UINT Width, UINT Height, D3DFORMAT Format, IDirect3DSurface8** ppSurface) = 0;
  // Source rectangle i lands with its top left at destination point i, without stretching or
  // format conversion. For example {0, 0, 16, 16} copied to point {32, 8} covers {32, 8, 48, 24}.
  // Null arrays with cRects of 0 copy the whole surface.
  virtual HRESULT CopyRects(IDirect3DSurface8* pSourceSurface, const RECT* pSourceRectsArray, UINT cRects,
                            IDirect3DSurface8* pDestinationSurface, const POINT* pDestPointsArray) = 0;
  virtual HRESULT UpdateTexture(IDirect3DBaseTexture8* pSourceTexture, IDirect3DBaseTexture8* pDestinationTexture) = 0;
  virtual HRESULT GetFrontBuffer(IDirect3DSurface8* pDestSurface) = 0;
  // The two nulls differ: a null pRenderTarget keeps the current colour target, while a null
  // pNewZStencil leaves the device with no depth buffer. Success also resets the viewport to the
  // whole target, so a custom viewport must be set afterwards.
  virtual HRESULT SetRenderTarget(IDirect3DSurface8* pRenderTarget, IDirect3DSurface8* pNewZStencil) = 0;
  virtual HRESULT GetRenderTarget(IDirect3DSurface8** ppRenderTarget) = 0;
  virtual HRESULT GetDepthStencilSurface(IDirect3DSurface8** ppZStencilSurface) = 0;
  // Scenes do not nest: a second BeginScene before EndScene is refused, as is EndScene outside a
  // scene. RecordingDevice counts both in RefusedSceneCalls().
  virtual HRESULT BeginScene() = 0;
  virtual HRESULT EndScene() = 0;
  // A Count of 0 with null pRects clears the whole viewport. Flags picks which of colour, depth
  // and stencil are touched; the values for the others are ignored.
  virtual HRESULT Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) = 0;
  virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) = 0;
  virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) = 0;
  // The new matrix goes on the left: with W current and M passed, the result is M * W, so with
  // Direct3D's row vectors M applies to a point before W.
  virtual HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) = 0;
  virtual HRESULT SetViewport(const D3DVIEWPORT8* pViewport) = 0;
  virtual HRESULT GetViewport(D3DVIEWPORT8* pViewport) = 0;
  virtual HRESULT SetMaterial(const D3DMATERIAL8* pMaterial) = 0;
  virtual HRESULT GetMaterial(D3DMATERIAL8* pMaterial) = 0;
  // Only stores the light's properties; the light has no effect until LightEnable turns on the
  // same Index.
  virtual HRESULT SetLight(DWORD Index, const D3DLIGHT8* pLight) = 0;
  virtual HRESULT GetLight(DWORD Index, D3DLIGHT8* pLight) = 0;
  virtual HRESULT LightEnable(DWORD Index, BOOL Enable) = 0;
  virtual HRESULT GetLightEnable(DWORD Index, BOOL* pEnable) = 0;
  virtual HRESULT SetClipPlane(DWORD Index, const float* pPlane) = 0;
  virtual HRESULT GetClipPlane(DWORD Index, float* pPlane) = 0;
  // Value carries raw bits, so float-valued states such as D3DRS_FOGSTART take the float's bit
  // pattern: 1.0f is passed as 0x3F800000, not as the integer 1.
  virtual HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) = 0;
  virtual HRESULT GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) = 0;
  // Until EndStateBlock, state-setting calls go into the block instead of taking effect. The token
  // that EndStateBlock returns is then used to apply, recapture or delete it.
  virtual HRESULT BeginStateBlock() = 0;
  virtual HRESULT EndStateBlock(DWORD* pToken) = 0;
  virtual HRESULT ApplyStateBlock(DWORD Token) = 0;
  // Refreshes the values of the states the block already holds from the device; it does not add
  // states to the block.
  virtual HRESULT CaptureStateBlock(DWORD Token) = 0;
  virtual HRESULT DeleteStateBlock(DWORD Token) = 0;
  virtual HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE Type, DWORD* pToken) = 0;
  virtual HRESULT SetClipStatus(const D3DCLIPSTATUS8* pClipStatus) = 0;
  virtual HRESULT GetClipStatus(D3DCLIPSTATUS8* pClipStatus) = 0;
  virtual HRESULT GetTexture(DWORD Stage, IDirect3DBaseTexture8** ppTexture) = 0;
  virtual HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture8* pTexture) = 0;
  virtual HRESULT GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue) = 0;
  virtual HRESULT SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) = 0;
  virtual HRESULT ValidateDevice(DWORD* pNumPasses) = 0;
  virtual HRESULT GetInfo(DWORD DevInfoID, void* pDevInfoStruct, DWORD DevInfoStructSize) = 0;
  virtual HRESULT SetPaletteEntries(UINT PaletteNumber, const PALETTEENTRY* pEntries) = 0;
  virtual HRESULT GetPaletteEntries(UINT PaletteNumber, PALETTEENTRY* pEntries) = 0;
  virtual HRESULT SetCurrentTexturePalette(UINT PaletteNumber) = 0;
  virtual HRESULT GetCurrentTexturePalette(UINT* PaletteNumber) = 0;
  // Counts primitives, not vertices: 10 triangles read 30 vertices as a list but 12 as a strip.
  virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) = 0;
  // The BaseVertexIndex given to SetIndices is added to each index: with a base of 100, index 5
  // fetches vertex 105. minIndex and NumVertices describe the range of indices used, before that
  // base is added.
  virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT minIndex, UINT NumVertices, UINT startIndex,
                                       UINT primCount) = 0;
  // Vertices come straight from caller memory, and stream 0 is left unbound afterwards, so a later
  // DrawPrimitive needs SetStreamSource again.
  virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount,
                                  const void* pVertexStreamZeroData, UINT VertexStreamZeroStride) = 0;
  virtual HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT MinVertexIndex, UINT NumVertexIndices,
                                         UINT PrimitiveCount, const void* pIndexData, D3DFORMAT IndexDataFormat,
                                         const void* pVertexStreamZeroData, UINT VertexStreamZeroStride) = 0;
  virtual HRESULT ProcessVertices(UINT SrcStartIndex, UINT DestIndex, UINT VertexCount,
                                  IDirect3DVertexBuffer8* pDestBuffer, DWORD Flags) = 0;
  // A null pFunction makes a declaration-only shader for the fixed-function pipeline;
  // VertexShaderRecord then has an empty function.
  virtual HRESULT CreateVertexShader(const DWORD* pDeclaration, const DWORD* pFunction, DWORD* pHandle,
                                     DWORD Usage) = 0;
  // Handle is either an FVF code or a handle from CreateVertexShader. Bit 0 tells them apart,
  // which is why the recorded device hands out odd handles.
  virtual HRESULT SetVertexShader(DWORD Handle) = 0;
  virtual HRESULT GetVertexShader(DWORD* pHandle) = 0;
  virtual HRESULT DeleteVertexShader(DWORD Handle) = 0;
  // Register and ConstantCount are in registers of four floats: a 4 x 4 matrix is a count of 4, or
  // 64 bytes. With 96 registers, the last place it fits is register 92.
  virtual HRESULT SetVertexShaderConstant(DWORD Register, const void* pConstantData, DWORD ConstantCount) = 0;
  virtual HRESULT GetVertexShaderConstant(DWORD Register, void* pConstantData, DWORD ConstantCount) = 0;
  // Call with a null pData to get the size in bytes, then again with a buffer that large.
  virtual HRESULT GetVertexShaderDeclaration(DWORD Handle, void* pData, DWORD* pSizeOfData) = 0;
  virtual HRESULT GetVertexShaderFunction(DWORD Handle, void* pData, DWORD* pSizeOfData) = 0;
  virtual HRESULT SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer8* pStreamData, UINT Stride) = 0;
  virtual HRESULT GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer8** ppStreamData, UINT* pStride) = 0;
  virtual HRESULT SetIndices(IDirect3DIndexBuffer8* pIndexData, UINT BaseVertexIndex) = 0;
  virtual HRESULT GetIndices(IDirect3DIndexBuffer8** ppIndexData, UINT* pBaseVertexIndex) = 0;
  virtual HRESULT CreatePixelShader(const DWORD* pFunction, DWORD* pHandle) = 0;
  // A Handle of 0 returns to the fixed-function texture stages.
  virtual HRESULT SetPixelShader(DWORD Handle) = 0;
  virtual HRESULT GetPixelShader(DWORD* pHandle) = 0;
  virtual HRESULT DeletePixelShader(DWORD Handle) = 0;
  virtual HRESULT SetPixelShaderConstant(DWORD Register, const void* pConstantData, DWORD ConstantCount) = 0;
  virtual HRESULT GetPixelShaderConstant(DWORD Register, void* pConstantData, DWORD ConstantCount) = 0;
  virtual HRESULT GetPixelShaderFunction(DWORD Handle, void* pData, DWORD* pSizeOfData) = 0;
  virtual HRESULT DrawRectPatch(UINT Handle, const float* pNumSegs, const D3DRECTPATCH_INFO* pRectPatchInfo) = 0;
  virtual HRESULT DrawTriPatch(UINT Handle, const float* pNumSegs, const D3DTRIPATCH_INFO* pTriPatchInfo) = 0;
  virtual HRESULT DeletePatch(UINT Handle) = 0;
};

struct IDirect3DSwapChain8 : IUnknown {
  virtual HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                          const RGNDATA* pDirtyRegion) = 0;
  virtual HRESULT GetBackBuffer(UINT BackBuffer, D3DBACKBUFFER_TYPE Type, IDirect3DSurface8** ppBackBuffer) = 0;
};

// Shared base of textures and buffers. GetType tells which derived interface a pointer can be cast
// to.
struct IDirect3DResource8 : IUnknown {
  virtual HRESULT GetDevice(IDirect3DDevice8** ppDevice) = 0;
  virtual HRESULT SetPrivateData(REFGUID refguid, const void* pData, DWORD SizeOfData, DWORD Flags) = 0;
  // pSizeOfData is both input and output: the buffer's size going in, the data's size coming out.
  virtual HRESULT GetPrivateData(REFGUID refguid, void* pData, DWORD* pSizeOfData) = 0;
  virtual HRESULT FreePrivateData(REFGUID refguid) = 0;
  virtual DWORD SetPriority(DWORD PriorityNew) = 0;
  virtual DWORD GetPriority() = 0;
  virtual void PreLoad() = 0;
  virtual D3DRESOURCETYPE GetType() = 0;
};

struct IDirect3DBaseTexture8 : IDirect3DResource8 {
  virtual DWORD SetLOD(DWORD LODNew) = 0;
  virtual DWORD GetLOD() = 0;
  virtual DWORD GetLevelCount() = 0;
};

struct IDirect3DTexture8 : IDirect3DBaseTexture8 {
  virtual HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) = 0;
  virtual HRESULT GetSurfaceLevel(UINT Level, IDirect3DSurface8** ppSurfaceLevel) = 0;
  // Rows are Pitch bytes apart, which may exceed width times pixel size, so copy row by row. A
  // null pRect locks the whole level, and each lock needs an UnlockRect on the same Level.
  virtual HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) = 0;
  virtual HRESULT UnlockRect(UINT Level) = 0;
  virtual HRESULT AddDirtyRect(const RECT* pDirtyRect) = 0;
};

struct IDirect3DVolumeTexture8 : IDirect3DBaseTexture8 {
  virtual HRESULT GetLevelDesc(UINT Level, D3DVOLUME_DESC* pDesc) = 0;
  virtual HRESULT GetVolumeLevel(UINT Level, IDirect3DVolume8** ppVolumeLevel) = 0;
  // Adds a slice step: texel (x, y, z) lies at pBits + z * SlicePitch + y * RowPitch + x * bytes
  // per texel, for uncompressed formats.
  virtual HRESULT LockBox(UINT Level, D3DLOCKED_BOX* pLockedVolume, const D3DBOX* pBox, DWORD Flags) = 0;
  virtual HRESULT UnlockBox(UINT Level) = 0;
  virtual HRESULT AddDirtyBox(const D3DBOX* pDirtyBox) = 0;
};

struct IDirect3DCubeTexture8 : IDirect3DBaseTexture8 {
  virtual HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) = 0;
  virtual HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES FaceType, UINT Level, IDirect3DSurface8** ppCubeMapSurface) = 0;
  virtual HRESULT LockRect(D3DCUBEMAP_FACES FaceType, UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect,
                           DWORD Flags) = 0;
  virtual HRESULT UnlockRect(D3DCUBEMAP_FACES FaceType, UINT Level) = 0;
  virtual HRESULT AddDirtyRect(D3DCUBEMAP_FACES FaceType, const RECT* pDirtyRect) = 0;
};

struct IDirect3DVertexBuffer8 : IDirect3DResource8 {
  // Offset and size are in bytes, and 0 for both locks the whole buffer. The pointer is valid only
  // until Unlock.
  virtual HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, BYTE** ppbData, DWORD Flags) = 0;
  virtual HRESULT Unlock() = 0;
  virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC* pDesc) = 0;
};

struct IDirect3DIndexBuffer8 : IDirect3DResource8 {
  virtual HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, BYTE** ppbData, DWORD Flags) = 0;
  virtual HRESULT Unlock() = 0;
  virtual HRESULT GetDesc(D3DINDEXBUFFER_DESC* pDesc) = 0;
};

// Derives from IUnknown rather than IDirect3DResource8, so it repeats the device and private data
// methods and cannot be passed where a resource is expected.
struct IDirect3DSurface8 : IUnknown {
  virtual HRESULT GetDevice(IDirect3DDevice8** ppDevice) = 0;
  virtual HRESULT SetPrivateData(REFGUID refguid, const void* pData, DWORD SizeOfData, DWORD Flags) = 0;
  virtual HRESULT GetPrivateData(REFGUID refguid, void* pData, DWORD* pSizeOfData) = 0;
  virtual HRESULT FreePrivateData(REFGUID refguid) = 0;
  // riid names the interface wanted, and ppContainer must point to a pointer of that type. Success
  // adds a reference to the container.
  virtual HRESULT GetContainer(REFIID riid, void** ppContainer) = 0;
  virtual HRESULT GetDesc(D3DSURFACE_DESC* pDesc) = 0;
  virtual HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) = 0;
  virtual HRESULT UnlockRect() = 0;
};

// One level of a volume texture; like a surface it stands outside IDirect3DResource8, but it is
// locked by box.
struct IDirect3DVolume8 : IUnknown {
  virtual HRESULT GetDevice(IDirect3DDevice8** ppDevice) = 0;
  virtual HRESULT SetPrivateData(REFGUID refguid, const void* pData, DWORD SizeOfData, DWORD Flags) = 0;
  virtual HRESULT GetPrivateData(REFGUID refguid, void* pData, DWORD* pSizeOfData) = 0;
  virtual HRESULT FreePrivateData(REFGUID refguid) = 0;
  virtual HRESULT GetContainer(REFIID riid, void** ppContainer) = 0;
  virtual HRESULT GetDesc(D3DVOLUME_DESC* pDesc) = 0;
  virtual HRESULT LockBox(D3DLOCKED_BOX* pLockedVolume, const D3DBOX* pBox, DWORD Flags) = 0;
  virtual HRESULT UnlockBox() = 0;
};

using LPDIRECT3D8 = IDirect3D8*;
using PDIRECT3D8 = IDirect3D8*;
using LPDIRECT3DDEVICE8 = IDirect3DDevice8*;
using PDIRECT3DDEVICE8 = IDirect3DDevice8*;
using LPDIRECT3DSWAPCHAIN8 = IDirect3DSwapChain8*;
using LPDIRECT3DRESOURCE8 = IDirect3DResource8*;
using LPDIRECT3DBASETEXTURE8 = IDirect3DBaseTexture8*;
using LPDIRECT3DTEXTURE8 = IDirect3DTexture8*;
using PDIRECT3DTEXTURE8 = IDirect3DTexture8*;
using LPDIRECT3DVOLUMETEXTURE8 = IDirect3DVolumeTexture8*;
using LPDIRECT3DCUBETEXTURE8 = IDirect3DCubeTexture8*;
using PDIRECT3DCUBETEXTURE8 = IDirect3DCubeTexture8*;
using LPDIRECT3DVERTEXBUFFER8 = IDirect3DVertexBuffer8*;
using PDIRECT3DVERTEXBUFFER8 = IDirect3DVertexBuffer8*;
using LPDIRECT3DINDEXBUFFER8 = IDirect3DIndexBuffer8*;
using PDIRECT3DINDEXBUFFER8 = IDirect3DIndexBuffer8*;
using LPDIRECT3DSURFACE8 = IDirect3DSurface8*;
using PDIRECT3DSURFACE8 = IDirect3DSurface8*;
using LPDIRECT3DVOLUME8 = IDirect3DVolume8*;

// Natively provided by the recording device library (platform/native/recording_device.h).
IDirect3D8* Direct3DCreate8(UINT SDKVersion);
