// The sky: a box of textured faces around the eye, drawn behind the world (scene_render.cpp), cut
// below the canyon's skyline (hand_built_meshes.h).
#pragma once
#include "gfx/texture_ref.h"
#include "platform/d3d8.h"

namespace skv {

class SceneTextureSource;
class VertexBufferPool;
class AssetSource;

inline constexpr int kMaxSkySets = 10;

// Face textures in the order the box draws them.
struct SkyFaces {
  TextureRef back, front, left, right, up, down;
};

struct SkyBox {
  SkyFaces sets[kMaxSkySets];
  const char* names[kMaxSkySets][6] = {};  // archive entries: down, up, back, left, right, front
  int setCount = 0;
  int slot = -1;  // vertex-buffer pool slot, kSkyBoxVertices scene vertices
};

void BuildSkyBox(SkyBox& sky, VertexBufferPool& pool);

// Adds a set of six archive entries (down, up, back, left, right, front); false when full.
bool AddSkySet(SkyBox& sky, const char* down, const char* up, const char* back, const char* left, const char* right,
               const char* front);

void LoadSkyTextures(SkyBox& sky, SceneTextureSource& textures);

// Draws set `set` centred on the eye (its bottom face left out); a set outside the loaded ones
// draws nothing.
void DrawSkyBox(const SkyBox& sky, IDirect3DDevice8* device, int set, VertexBufferPool& pool,
                SceneTextureSource& textures);

}  // namespace skv
