/*
 * Turns shader sources from the archive into Direct3D 8 handles for the bump path. Each source is
 * extracted, assembled by D3DX and given to the device, and the buffers in between are released at
 * once, so only the handles remain. A handle of 0 means "no shader" throughout: creation counts it
 * as failure and deletion skips it. That lets DeleteSceneShaders also clean up a set that was only
 * partly created.
 */
#include "scene/scene_shaders.h"

#include <cstdlib>

#include "model/asset_source.h"

namespace skv {

// The elements carry no offsets, so their order and sizes must match the vertex exactly: position
// at byte 0, normal at 12, diffuse at 24, texture sets at 28 and 36, tangent at 44, ending at 56.
const DWORD kMeshVertexDeclaration[8] = {
    D3DVSD_STREAM(0),
    D3DVSD_REG(0, D3DVSDT_FLOAT3),
    D3DVSD_REG(3, D3DVSDT_FLOAT3),
    D3DVSD_REG(5, D3DVSDT_D3DCOLOR),
    D3DVSD_REG(7, D3DVSDT_FLOAT2),
    D3DVSD_REG(8, D3DVSDT_FLOAT2),
    D3DVSD_REG(9, D3DVSDT_FLOAT3),
    D3DVSD_END(),
};

namespace {

// Assembles one source from the archive into a new code buffer, or returns null.
ID3DXBuffer* AssembleEntry(AssetSource& assets, const char* entry) {
  void* source = nullptr;
  std::size_t size = 0;
  if (!assets.Extract(entry, &source, &size)) return nullptr;
  ID3DXBuffer* code = nullptr;
  ID3DXBuffer* errors = nullptr;
  const HRESULT hr = D3DXAssembleShader(source, static_cast<UINT>(size), 0, nullptr, &code, &errors);
  std::free(source);
  // D3DX can return messages even when assembly succeeds, so this buffer is released before the
  // result is looked at.
  if (errors != nullptr) errors->Release();
  if (FAILED(hr)) {
    if (code != nullptr) code->Release();
    return nullptr;
  }
  return code;
}

bool CreateVertex(IDirect3DDevice8* device, AssetSource& assets, const char* entry, DWORD& handle) {
  ID3DXBuffer* code = AssembleEntry(assets, entry);
  if (code == nullptr) return false;
  // In Direct3D 8 the declaration is bound into the vertex shader when it is created, so both
  // vertex shaders expect the same stream layout.
  const HRESULT hr = device->CreateVertexShader(kMeshVertexDeclaration,
                                                static_cast<const DWORD*>(code->GetBufferPointer()), &handle, 0);
  code->Release();
  if (FAILED(hr)) handle = 0;
  return SUCCEEDED(hr) && handle != 0;
}

bool CreatePixel(IDirect3DDevice8* device, AssetSource& assets, const char* entry, DWORD& handle) {
  ID3DXBuffer* code = AssembleEntry(assets, entry);
  if (code == nullptr) return false;
  const HRESULT hr = device->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()), &handle);
  code->Release();
  if (FAILED(hr)) handle = 0;
  return SUCCEEDED(hr) && handle != 0;
}

}  // namespace

void DeleteSceneShaders(IDirect3DDevice8* device, SceneShaders& s) {
  if (s.bumpVertex != 0) device->DeleteVertexShader(s.bumpVertex);
  if (s.ambientVertex != 0) device->DeleteVertexShader(s.ambientVertex);
  if (s.bumpPixel != 0) device->DeletePixelShader(s.bumpPixel);
  if (s.ambientPixel != 0) device->DeletePixelShader(s.ambientPixel);
  s = SceneShaders{};
}

bool CreateSceneShaders(IDirect3DDevice8* device, AssetSource& assets, SceneShaders& shaders) {
  // Old handles are overwritten, not deleted, so a live set must go through DeleteSceneShaders
  // first.
  shaders = SceneShaders{};
  const bool ok = CreateVertex(device, assets, "shaders\\Bump3.vsh", shaders.bumpVertex) &&
                  CreatePixel(device, assets, "shaders\\Bump3.psh", shaders.bumpPixel) &&
                  CreateVertex(device, assets, "shaders\\Ambient.vsh", shaders.ambientVertex) &&
                  CreatePixel(device, assets, "shaders\\Ambient.psh", shaders.ambientPixel);
  if (!ok) DeleteSceneShaders(device, shaders);
  return ok;
}

}  // namespace skv
