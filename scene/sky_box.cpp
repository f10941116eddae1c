#include "scene/sky_box.h"

#include <cstdlib>
#include <cstring>

#include "gfx/vertex_buffer_pool.h"
#include "model/asset_source.h"
#include "scene/hand_built_meshes.h"
#include "scene/scene_textures.h"

namespace skv {

namespace {

// The file name after the last folder separator.
const char* FileName(const char* entry) {
  const char* name = entry;
  for (const char* p = entry; *p != '\0'; ++p)
    if (*p == '/' || *p == '\\') name = p + 1;
  return name;
}

TextureRef LoadFace(const char* entry, AssetSource& assets, SceneTextureSource& textures) {
  void* data = nullptr;
  std::size_t size = 0;
  if (entry == nullptr || !assets.Extract(entry, &data, &size)) return TextureRef{};
  TextureRef ref = textures.LoadFromMemory(data, static_cast<std::uint32_t>(size), FileName(entry), "");
  std::free(data);
  return ref;
}

}  // namespace

void BuildSkyBox(SkyBox& sky, VertexBufferPool& pool) {
  SceneVertex vertices[kSkyBoxVertices];
  BuildSkyBoxVertices(vertices);
  pool.CreateVertexBuffer(sky.slot, kSceneVertexFvf, kSkyBoxVertices);
  pool.FillVertexBuffer(sky.slot, vertices, sizeof vertices);
}

bool AddSkySet(SkyBox& sky, const char* down, const char* up, const char* back, const char* left, const char* right,
               const char* front) {
  if (sky.setCount >= kMaxSkySets) return false;
  const char* names[6] = {down, up, back, left, right, front};
  std::memcpy(sky.names[sky.setCount], names, sizeof names);
  ++sky.setCount;
  return true;
}

void LoadSkyTextures(SkyBox& sky, AssetSource& assets, SceneTextureSource& textures) {
  for (int s = 0; s < sky.setCount; ++s) {
    const char* const* n = sky.names[s];
    SkyFaces& f = sky.sets[s];
    f.down = LoadFace(n[0], assets, textures);
    f.up = LoadFace(n[1], assets, textures);
    f.back = LoadFace(n[2], assets, textures);
    f.left = LoadFace(n[3], assets, textures);
    f.right = LoadFace(n[4], assets, textures);
    f.front = LoadFace(n[5], assets, textures);
  }
}

void DrawSkyBox(const SkyBox& sky, IDirect3DDevice8* device, int set, VertexBufferPool& pool,
                SceneTextureSource& textures) {
  if (set < 0 || set >= sky.setCount) return;
  D3DXMATRIX view, centred;
  device->GetTransform(D3DTS_VIEW, &view);
  centred = view;
  centred._41 = centred._42 = centred._43 = 0.0f;
  device->SetTransform(D3DTS_VIEW, &centred);
  pool.SetStream(0, sky.slot);
  const SkyFaces& f = sky.sets[set];
  // The bottom face never shows (see kSkyLowestElevation): the box is built without it.
  const TextureRef* faces[kSkyBoxFaces] = {&f.back, &f.front, &f.left, &f.right, &f.up};
  for (int face = 0; face < kSkyBoxFaces; ++face) {
    textures.SetTexture(0, *faces[face]);
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 6 * face, 2);
  }
  device->SetTransform(D3DTS_VIEW, &view);
}

}  // namespace skv
