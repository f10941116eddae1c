// The mesh on the device: the block contract, the vertex and index buffers (bind pose at load,
// rewritten by skinning), and the texture look-up.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfx/vertex_buffer_pool.h"
#include "model/emd_mesh.h"
#include "model/logic/file_block.h"
#include "model/texture_provider.h"

namespace skv {

namespace {

// Gives an object its buffers and fills them with the bind pose. Objects without vertices and
// groups without faces get none, and Draw skips them by the same tests.
void UploadObject(VertexBufferPool& pool, EmdObject& obj) {
  if (obj.vertexCount > 0) {
    pool.CreateVertexBuffer(obj.vertexBuffer, kMeshVertexFvf, static_cast<UINT>(obj.vertexCount));
    if (void* data = pool.LockVertexBuffer(obj.vertexBuffer)) {
      WriteBindVertices(obj, static_cast<MeshVertex*>(data));
      pool.UnlockVertexBuffer(obj.vertexBuffer);
    }
  }
  for (EmdFaceGroup& group : obj.faceGroups) {
    if (group.faceCount <= 0) continue;
    group.indexBuffer = pool.CreateIndexBuffer(static_cast<UINT>(group.indices.size()));
    if (void* data = pool.LockIndexBuffer(group.indexBuffer)) {
      std::memcpy(data, group.indices.data(), group.indices.size() * sizeof(std::uint16_t));
      pool.UnlockIndexBuffer(group.indexBuffer);
    }
  }
}

}  // namespace

HRESULT EmdMesh::LoadEmd(const char* path, void* block, std::size_t blockSize, VertexBufferPool& bufferPool) {
  // A block read from disk takes the place of the null argument, so the single free below serves
  // both sources.
  if (!block && !ReadFileBlock(path, &block, &blockSize)) {
    std::fputs("Couldn't open the model file.\n", stderr);
    return E_FAIL;
  }
  const HRESULT hr = ParseEmd(block, blockSize, *this);
  // Freed before the result is checked, so a failed parse doesn't leak it. The pool and the
  // texture slots are touched only after success.
  std::free(block);
  if (FAILED(hr)) return hr;
  pool = &bufferPool;
  // Resets all slots, so a reloaded mesh doesn't keep textures of its former materials.
  materialTextures.assign(materials.size(), EmdMaterialTextures{});
  for (EmdObject& obj : objects) UploadObject(bufferPool, obj);
  return S_OK;
}

void EmdMesh::LoadTextures(TextureProvider& provider) {
  textures = &provider;
  materialTextures.resize(materials.size());
  for (std::size_t i = 0; i < materials.size(); ++i) {
    const TextureRef colourMap = provider.LoadArchiveTexture("Texture\\", materials[i].colourMapFile);
    // A failed look-up leaves the slot as it was: -1 after a load, or the earlier texture when
    // this is called again.
    if (colourMap.index >= 0) materialTextures[i].colourMap = colourMap;
    const TextureRef secondMap = provider.LoadArchiveTexture("Texture\\", materials[i].secondMapFile);
    if (secondMap.index >= 0) materialTextures[i].secondMap = secondMap;
  }
}

void EmdMesh::ReleaseUploadedArrays() {
  // Only skinning (SkinObject) reads the arrays again, and only a model with a clip is skinned.
  const bool skinned = animLoaded && boneCount > 0;
  for (EmdObject& obj : objects) {
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
    for (EmdFaceGroup& group : obj.faceGroups) std::vector<std::uint16_t>().swap(group.indices);
    std::vector<TexCoord>().swap(obj.coords);
    // A model with a clip keeps these four arrays, because SkinMesh reads them for each new pose.
    if (skinned) continue;
    std::vector<EmdPosition>().swap(obj.positions);
    std::vector<EmdInfluence>().swap(obj.influences);
    std::vector<EmdNormal>().swap(obj.normals);
    std::vector<EmdCorner>().swap(obj.corners);
  }
}

void EmdMesh::SkinMesh() {
  // Comes first, because SkinObject reads the bones it works out.
  EvaluatePose();
  if (pool) {
    for (EmdObject& obj : objects) {
      if (obj.vertexCount <= 0) continue;
      if (void* data = pool->LockVertexBuffer(obj.vertexBuffer)) {
        SkinObject(obj, bones.data(), static_cast<MeshVertex*>(data));
        pool->UnlockVertexBuffer(obj.vertexBuffer);
      }
    }
  }
  // Cleared even when there is no pool, so Draw doesn't evaluate the same pose again for its next
  // object.
  poseDirty = false;
}

}  // namespace skv
