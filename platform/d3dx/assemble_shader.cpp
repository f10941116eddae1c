// D3DXAssembleShader, the D3DX 8 entry point, over our assembler (shader_assembler.h).
// Flags are accepted and ignored: there is no debug information to add, and validation is part of
// assembling.
#include <cstring>
#include <string_view>

#include "platform/d3dx/shader_assembler.h"
#include "platform/d3dx8.h"

namespace {

// A new buffer holding a copy of `size` bytes; null when none can be made.
LPD3DXBUFFER CopyToBuffer(const void* data, size_t size) {
  LPD3DXBUFFER buffer = nullptr;
  if (FAILED(D3DXCreateBuffer(static_cast<DWORD>(size), &buffer)) || !buffer) return nullptr;
  std::memcpy(buffer->GetBufferPointer(), data, size);
  return buffer;
}

}  // namespace

HRESULT D3DXAssembleShader(LPCVOID pSrcData, UINT SrcDataLen, DWORD /*Flags*/, LPD3DXBUFFER* ppConstants,
                           LPD3DXBUFFER* ppCompiledShader, LPD3DXBUFFER* ppCompilationErrors) {
  if (ppConstants) *ppConstants = nullptr;
  if (ppCompiledShader) *ppCompiledShader = nullptr;
  if (ppCompilationErrors) *ppCompilationErrors = nullptr;
  if (!pSrcData || !ppCompiledShader) return D3DERR_INVALIDCALL;

  // The text ends at its length or at a terminating zero, whichever comes first.
  const char* text = static_cast<const char*>(pSrcData);
  const void* zero = std::memchr(text, 0, SrcDataLen);
  size_t length = zero ? static_cast<size_t>(static_cast<const char*>(zero) - text) : SrcDataLen;
  skv::d3dx::AssembledShader result = skv::d3dx::AssembleShaderText(std::string_view(text, length));

  if (!result.Succeeded()) {
    if (ppCompilationErrors) *ppCompilationErrors = CopyToBuffer(result.errors.c_str(), result.errors.size() + 1);
    return D3DXERR_INVALIDDATA;
  }
  LPD3DXBUFFER code = CopyToBuffer(result.tokens.data(), result.tokens.size() * sizeof(uint32_t));
  if (!code) return E_OUTOFMEMORY;
  // Vertex shader constants from `def` come back as declaration tokens; none means no buffer.
  if (ppConstants && !result.constants.empty()) {
    *ppConstants = CopyToBuffer(result.constants.data(), result.constants.size() * sizeof(uint32_t));
    if (!*ppConstants) {
      code->Release();
      return E_OUTOFMEMORY;
    }
  }
  *ppCompiledShader = code;
  return D3D_OK;
}
