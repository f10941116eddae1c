/*
 * Builds, fills and draws the sky box. The calls have an order: BuildSkyBox uploads the geometry,
 * AddSkySet records entry names, LoadSkyTextures turns them into textures, and DrawSkyBox then
 * draws one set by index. The sets share a single vertex buffer and differ only in their textures.
 */
#include "scene/sky_box.h"

#include <cstring>
#include <string>

#include "gfx/vertex_buffer_pool.h"
#include "scene/hand_built_meshes.h"
#include "scene/scene_textures.h"

namespace skv {

namespace {

// The archive entry split at its last folder separator into the folder and the file name.
TextureRef LoadFace(const char* entry, SceneTextureSource& textures) {
  if (entry == nullptr) return TextureRef{};
  const char* name = entry;
  // "Texture/dam_dn.jpg" splits into "Texture/" and "dam_dn.jpg". An entry without a separator
  // gives an empty folder.
  for (const char* p = entry; *p != '\0'; ++p)
    if (*p == '/' || *p == '\\') name = p + 1;
  const std::string folder(entry, name);
  return textures.LoadArchiveTexture(folder.c_str(), name);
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
  // This copies six pointers, not the text, so the strings must stay alive until LoadSkyTextures
  // has run.
  std::memcpy(sky.names[sky.setCount], names, sizeof names);
  ++sky.setCount;
  return true;
}

void LoadSkyTextures(SkyBox& sky, SceneTextureSource& textures) {
  for (int s = 0; s < sky.setCount; ++s) {
    const char* const* n = sky.names[s];
    SkyFaces& f = sky.sets[s];
    f.down = LoadFace(n[0], textures);
    f.up = LoadFace(n[1], textures);
    f.back = LoadFace(n[2], textures);
    f.left = LoadFace(n[3], textures);
    f.right = LoadFace(n[4], textures);
    f.front = LoadFace(n[5], textures);
  }
}

void DrawSkyBox(const SkyBox& sky, IDirect3DDevice8* device, int set, VertexBufferPool& pool,
                SceneTextureSource& textures) {
  if (set < 0 || set >= sky.setCount) return;
  D3DXMATRIX view, centred;
  device->GetTransform(D3DTS_VIEW, &view);
  centred = view;
  // Clearing the translation row keeps the camera's rotation but puts the eye at the box's centre,
  // so the sky turns with the view and never comes closer.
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
  // Puts the real view back, or whatever is drawn next would ignore the camera's position.
  device->SetTransform(D3DTS_VIEW, &view);
}

}  // namespace skv
