// EmdMesh: a model loaded from an EMD file, which is at the same time its placed, animated and
// drawable instance: the device-free EmdModel (model/logic/emd_model.h) with its vertex and index
// buffers in VertexBufferPool slots, its textures and its drawing.
//
// LoadEmd parses the whole file (ParseEmd) and only then welds the sound file's vertices into
// pool slots. Skinning (SkinMesh) rewrites the objects' vertex buffers from the model's arrays
// without allocating. The mesh keeps the pool it was loaded into and the texture provider its
// textures came from.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/texture_ref.h"
#include "model/logic/emd_model.h"
#include "platform/d3d8.h"
#include "platform/d3dx8.h"

namespace skv {

class VertexBufferPool;
class TextureProvider;

// The texture slots of one material, resolved from its file names by LoadTextures.
struct EmdMaterialTextures {
  TextureRef colourMap;
  TextureRef secondMap;
};

struct EmdMesh : EmdModel {
  // ---- drawing ----
  DWORD vertexShader = 0;  // 0 = draw with the pool's vertex format
  bool blendOn = false;
  bool secondTextureOn = true;
  bool texturesOn = true;
  // One bit per object (bit o % 8 of byte o / 8): the objects Draw may draw. Null draws them all.
  const std::uint8_t* drawnObjects = nullptr;
  std::vector<EmdMaterialTextures> materialTextures;  // one per material; slots -1 until loaded

  VertexBufferPool* pool = nullptr;     // set by LoadEmd
  TextureProvider* textures = nullptr;  // set by LoadTextures

  // Loads an EMD file. block (from malloc, for example ExtractArchiveEntry) holds blockSize
  // bytes and is released here with free; a null block reads path from disk. On failure the
  // record keeps what it held before. Returns S_OK or E_FAIL.
  HRESULT LoadEmd(const char* path, void* block, std::size_t blockSize, VertexBufferPool& pool);
  // Resolves every material's two texture names through the provider ("Texture\\" + name).
  void LoadTextures(TextureProvider& provider);
  // Frees the parsed arrays that nothing reads once the buffers are filled: the face groups'
  // indices and the texture coordinates always, and the positions, influences, normals and
  // corners too unless the model has a clip to skin them with. Call it after LoadEsa (or where
  // there is none); objects keep their vertex count, boxes and face groups, so they still draw.
  void ReleaseUploadedArrays();

  // Evaluates the pose and rewrites every object's vertex buffer; clears poseDirty.
  void SkinMesh();

  // Draws every visible object in the opaque pass, then the alpha pass. frustum holds the six
  // planes of the current view (ExtractFrustumPlanes).
  void Draw(IDirect3DDevice8* device, const D3DXPLANE* frustum);
};

}  // namespace skv
