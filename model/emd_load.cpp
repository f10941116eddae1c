// LoadEmd: the block contract, the vertex and index buffers, and the texture look-up.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gfx/vertex_buffer_pool.h"
#include "model/emd_mesh.h"
#include "model/file_block.h"
#include "model/texture_provider.h"

namespace skv {

EmdMesh::EmdMesh() {
  D3DXMatrixIdentity(&rotation);
  D3DXMatrixIdentity(&normalize);
  D3DXMatrixIdentity(&world);
}

void WriteBindVertices(const EmdObject& object, MeshVertex* out) {
  std::size_t k = 0;
  for (const EmdPosition& pos : object.positions) {
    for (std::uint32_t c = 0; c < pos.cornerCount; ++c, ++k) {
      const EmdCorner& corner = object.corners[pos.firstCorner + c];
      MeshVertex& v = out[k];
      const D3DXVECTOR3& n = object.normals[pos.firstNormal + static_cast<std::uint32_t>(corner.normal)].bindNormal;
      v.position = pos.bindPosition;
      v.normal = n;
      v.diffuse = 0xFFFFFFFFu;
      v.u0 = v.v0 = v.u1 = v.v1 = 0.0f;
      if (corner.coord0 >= 0) {
        const TexCoord& uv = object.coords[pos.firstCoord[0] + static_cast<std::uint32_t>(corner.coord0)];
        v.u0 = uv.u;
        v.v0 = uv.v;
      }
      if (corner.coord1 >= 0) {
        const TexCoord& uv = object.coords[pos.firstCoord[1] + static_cast<std::uint32_t>(corner.coord1)];
        v.u1 = uv.u;
        v.v1 = uv.v;
      }
      // (0, 1, 1) x normal, not normalised.
      v.tangent.x = 1.0f * n.z - 1.0f * n.y;
      v.tangent.y = 1.0f * n.x - 0.0f * n.z;
      v.tangent.z = 0.0f * n.y - 1.0f * n.x;
    }
  }
}

namespace {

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
  if (!block && !ReadFileBlock(path, &block, &blockSize)) {
    std::fputs("Couldn't open the model file.\n", stderr);
    return E_FAIL;
  }
  const HRESULT hr = ParseEmd(block, blockSize, *this);
  std::free(block);
  if (FAILED(hr)) return hr;
  pool = &bufferPool;
  for (EmdObject& obj : objects) UploadObject(bufferPool, obj);
  return S_OK;
}

void EmdMesh::LoadTextures(TextureProvider& provider) {
  textures = &provider;
  for (EmdMaterial& m : materials) {
    for (TextureRef* ref : {&m.colourMap, &m.secondMap}) {
      // Before this call folder holds the file name and name the archive folder.
      char fileName[sizeof ref->folder];
      char folder[sizeof ref->name];
      std::memcpy(fileName, ref->folder, sizeof fileName);
      std::memcpy(folder, ref->name, sizeof folder);
      const TextureRef loaded = provider.LoadArchiveTexture(folder, fileName);
      if (loaded.index >= 0) *ref = loaded;
    }
  }
}

}  // namespace skv
