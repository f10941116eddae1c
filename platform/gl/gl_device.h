// IDirect3DDevice8 on OpenGL 3.3 core. Every call finds the GL context current. The device draws
// render targets into its own framebuffer objects with Direct3D's row order (top row first, as
// textures are stored), so they sample the right way up. The back buffer is drawn straight into
// the window's framebuffer, turned over, when that can stand for it, and Present only swaps;
// otherwise it is a texture too, which Present copies to the window (gl_device_targets.cpp).
#pragma once

#include "platform/gl/gl_api.h"

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/d3d8.h"
#include "platform/gl/gl_direct3d.h"
#include "platform/gl/gl_fixed_function.h"
#include "platform/gl/gl_program.h"
#include "platform/gl/gl_resources.h"
#include "platform/gl/gl_submission_throttle.h"

namespace skv::gl {

inline constexpr int kStages = 8;
inline constexpr int kStreams = 16;
inline constexpr int kVertexConstants = 96;
inline constexpr int kPixelConstants = 8;
inline constexpr int kMaxLights = 8;

// One element of a vertex declaration: where register `reg` comes from.
struct VertexElement {
  int stream = 0;
  int reg = 0;
  DWORD type = 0;  // D3DVSDT_*
  UINT offset = 0;
};

struct VertexShaderObject {
  std::vector<DWORD> declaration;
  std::vector<DWORD> function;
  std::vector<VertexElement> elements;
  std::string body;
  uint32_t id = 0;
};

struct PixelShaderObject {
  std::vector<DWORD> function;
  // Translations per cube-stage mask (the sampler types change the text).
  std::map<uint32_t, std::string> bodies;
  uint32_t id = 0;
};

class GlDirect3D;

class GlDevice final : public RefCounted<IDirect3DDevice8> {
 public:
  GlDevice(GlDirect3D* parent, GlSurfaceHost* host, HWND focus, DWORD behaviour);
  ~GlDevice() override;
  // Makes the back buffer and depth buffer and sets every state to its default; false with a log line on failure.
  HRESULT Initialise(const D3DPRESENT_PARAMETERS& params);
  // The presentation parameters in force, with a zero back-buffer size filled in from the drawable.
  const D3DPRESENT_PARAMETERS& PresentParameters() const { return params_; }

  // Logs a call outside what we implement and returns D3DERR_INVALIDCALL.
  HRESULT Unsupported(const std::string& what);
  void Log(const std::string& line);
  void LogOnce(const std::string& line);
  // Read-back and write-back of colour buffers for LockRect and CopyRects (D3D row order).
  bool ReadColor(const GlSurface& surface, const RECT& rect, D3DFORMAT format, BYTE* dest, UINT pitch);
  bool WriteColor(const GlSurface& surface, const BYTE* source, UINT pitch);
  // How the device hands its draws to the driver (batches and fences; see SubmissionThrottle).
  SubmissionThrottle& Throttle() { return throttle_; }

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
  // Set-up (gl_device.cpp).
  HRESULT MakeSwapChain(const D3DPRESENT_PARAMETERS& params);
  void ReleaseSwapChain();
  void ReleaseBindings();
  void SetDefaultStates();
  // Targets (gl_device_targets.cpp).
  std::string WindowRefusal();
  bool WindowMatchesSize(int width, int height) const;
  void SetUpWindowTarget();
  void BindTargets();
  void BindDrawTarget();
  // The first GL row of the target rows [top, bottom): turned over in the window.
  GLint TargetRow(LONG top, LONG bottom) const;
  void BlitWindow(bool toWindow, GLbitfield mask);
  void MoveBackBuffer(bool toWindow);
  void MoveAutoDepth(bool toWindow);
  // Gamma (gl_device_gamma.cpp): draws the back buffer's texture into the window through the ramp.
  void PresentThroughRamp(int width, int height);
  // States (gl_device_state.cpp).
  void ApplyRenderState(D3DRENDERSTATETYPE state, DWORD value);
  void ApplyBlend();
  void ApplyCull();
  void ApplyDepthBias();
  void ApplySampler(DWORD stage);
  void ApplyViewport();
  // Drawing (gl_device_draw.cpp).
  HRESULT Draw(D3DPRIMITIVETYPE type, UINT primitives, bool indexed, UINT first, const void* indices, GLenum indexType,
               GLint baseVertex, const BYTE* upVertices, UINT upStride, UINT upCount);
  // baseVertex: added to the buffer streams' vertex numbers where draws cannot add it themselves.
  HRESULT BindVertexInputs(const BYTE* upVertices, UINT upStride, UINT upCount, GLint baseVertex);
  const GlProgram* CurrentProgram();
  void UploadUniforms(const GlProgram& program);
  FixedVertexKey MakeVertexKey() const;
  FixedPixelKey MakePixelKey(bool vertexShaderOn) const;
  uint32_t CubeStageMask() const;

  GlDirect3D* parent_;
  GlSurfaceHost* host_;
  LinkPtr link_;
  D3DDEVICE_CREATION_PARAMETERS creation_{};
  D3DPRESENT_PARAMETERS params_{};
  std::set<std::string> logged_;

  // Swap chain and targets.
  GlSurface* backBuffer_ = nullptr;
  GlSurface* autoDepth_ = nullptr;
  GlSurface* renderTarget_ = nullptr;  // referenced
  GlSurface* depthStencil_ = nullptr;  // referenced, may be null
  GLuint drawFbo_ = 0;
  GLuint readFbo_ = 0;
  // The window's framebuffer (FB 0) as the back buffer.
  bool clipControl_ = false;      // GL can put the clip origin at the upper left
  bool windowUsable_ = false;     // its format, depth and samples match the swap chain's
  bool windowFits_ = false;       // and its size: the back buffer is drawn there
  bool drawingToWindow_ = false;  // the targets set now are FB 0
  bool backInWindow_ = false;     // the back buffer's pixels are in FB 0, not in its texture
  bool depthInWindow_ = false;    // the automatic depth buffer's values are in FB 0's
  GLenum windowBuffer_ = GL_BACK;
  GLuint vao_ = 0;
  GLuint upVertexBuffer_ = 0;
  GLuint upIndexBuffer_ = 0;
  std::array<GLuint, kStages> samplers_{};
  D3DGAMMARAMP gamma_{};
  bool gammaIdentity_ = true;  // else the back buffer lives in its texture and Present applies the ramp
  GLuint gammaTexture_ = 0;    // 256 x 1, the ramp's 8-bit levels per channel

  // Direct3D state.
  std::array<DWORD, 256> renderStates_{};
  std::array<std::array<DWORD, 32>, kStages> stageStates_{};
  D3DMATRIX world_{}, view_{}, projection_{};
  std::array<D3DMATRIX, kStages> textureTransforms_{};
  D3DVIEWPORT8 viewport_{};
  D3DMATERIAL8 material_{};
  std::map<DWORD, D3DLIGHT8> lights_;
  std::set<DWORD> enabledLights_;
  std::array<IDirect3DBaseTexture8*, kStages> textures_{};
  struct Stream {
    GlVertexBuffer* buffer = nullptr;
    UINT stride = 0;
  };
  std::array<Stream, kStreams> streams_{};
  GlIndexBuffer* indices_ = nullptr;
  UINT baseVertex_ = 0;
  DWORD vertexShader_ = 0;  // an FVF code, or a handle (bit 0 set)
  DWORD pixelShader_ = 0;
  std::array<float, kVertexConstants * 4> vsConstants_{};
  std::array<float, kPixelConstants * 4> psConstants_{};
  uint64_t vsConstantSerial_ = 1;
  uint64_t psConstantSerial_ = 1;
  bool insideScene_ = false;

  // Shaders and programs.
  std::map<DWORD, VertexShaderObject> vertexShaders_;
  std::map<DWORD, PixelShaderObject> pixelShaders_;
  DWORD nextVertexShader_ = 1;
  DWORD nextPixelShader_ = 1;
  uint32_t nextShaderId_ = 1;
  ProgramCache programs_;
  SubmissionThrottle throttle_;
};

}  // namespace skv::gl
