// The four shaders of the bump path, assembled from the media archive's sources at set-up. The
// register layout they read is the lighting module's (model/bump_lighting.h).
#pragma once
#include "model/bump_lighting.h"
#include "platform/d3dx8.h"

namespace skv {

class AssetSource;

// Stream 0, the 56-byte mesh vertex: v0 position, v3 normal, v5 diffuse, v7 and v8 texture sets,
// v9 tangent.
extern const DWORD kMeshVertexDeclaration[8];

struct SceneShaders {
  DWORD bumpVertex = 0;
  DWORD bumpPixel = 0;
  DWORD ambientVertex = 0;
  DWORD ambientPixel = 0;
};

// Extracts, assembles and creates "shaders\Bump3.vsh", "shaders\Bump3.psh", "shaders\Ambient.vsh"
// and "shaders\Ambient.psh" in that order. Returns false as soon as one is missing, fails to
// assemble or is refused by the device; the shaders created so far are deleted again and all
// handles are 0, so the caller can turn the bump path off.
bool CreateSceneShaders(IDirect3DDevice8* device, AssetSource& assets, SceneShaders& shaders);

// Deletes the shaders that exist and zeroes the handles.
void DeleteSceneShaders(IDirect3DDevice8* device, SceneShaders& shaders);

}  // namespace skv
