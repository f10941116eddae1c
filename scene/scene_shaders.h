// The four shaders of the bump path, assembled from the media archive's sources at set-up,
// and the register layout the drawing code fills.
#pragma once
#include "platform/d3dx8.h"

namespace skv {

class AssetSource;

// The shaders need vertex shaders 1.1 and pixel shaders 1.4.
inline bool BumpSupported(const D3DCAPS8& caps) {
  return caps.VertexShaderVersion >= D3DVS_VERSION(1, 1) && caps.PixelShaderVersion >= D3DPS_VERSION(1, 4);
}

// Vertex constant registers.
inline constexpr DWORD kVsWorldViewProj = 16;  // c16-c19: transpose(world * view * projection)
inline constexpr DWORD kVsLightPosition = 32;  // object space, w = 1
inline constexpr DWORD kVsLightRange = 33;     // (1/t, t, t^2, 1/t^2), t = range / model scale
inline constexpr DWORD kVsEyePosition = 35;    // object space, w = 1
// Pixel constant registers.
inline constexpr DWORD kPsLightColour = 0;  // (r, g, b, 0.95)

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
