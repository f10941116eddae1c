// The bump path's lighting in one place: the device test, whether the path is wanted, the
// register layout its shaders read, and the additive per-light pass that the scenery, the gates
// and the army are all lit by.
#pragma once
#include "platform/d3dx8.h"

namespace skv {

struct EmdMesh;

// The bump shaders need vertex shaders 1.1 and pixel shaders 1.4.
inline bool BumpSupported(const D3DCAPS8& caps) {
  return caps.VertexShaderVersion >= D3DVS_VERSION(1, 1) && caps.PixelShaderVersion >= D3DPS_VERSION(1, 4);
}

// Advanced lighting is available and wanted: the device can draw it and the user asks for it. The
// scene's path for a frame also needs its shaders made (Scene::BumpPath); the configuration dialog
// asks only this, before any shader exists.
inline bool BumpPathWanted(bool bumpSupported, bool useAdvLight) { return bumpSupported && useAdvLight; }

// Vertex constant registers.
inline constexpr DWORD kVsWorldViewProj = 16;  // c16-c19: transpose(world * view * projection)
inline constexpr DWORD kVsWorldViewProjRows = 4;
inline constexpr DWORD kVsLightPosition = 32;  // object space, w = 1
inline constexpr DWORD kVsLightRange = 33;     // (1/t, t, t^2, 1/t^2), t = range / model scale
inline constexpr DWORD kVsEyePosition = 35;    // object space, w = 1
// Pixel constant registers.
inline constexpr DWORD kPsLightColour = 0;         // (r, g, b, 0.95)
inline constexpr DWORD kPsLightRegisters = 4;      // c0 and the grey c1-c3 the ambient passes read
inline constexpr float kLightColourAlpha = 0.95f;  // c0's w, and c1-c3 throughout

struct BumpLight {
  D3DXVECTOR3 position;
  D3DXVECTOR3 colour;
  float range;
};

struct BumpShaderPair {
  DWORD vertex = 0;
  DWORD pixel = 0;
};

// One additive pass per light over `model`, placed by its world matrix, with the eye and each
// light taken into the model's own space. Leaves the bump shaders set.
void DrawBumpPasses(IDirect3DDevice8* device, EmdMesh& model, const D3DXPLANE* frustum, const BumpShaderPair& shaders,
                    const D3DXVECTOR3& eye, const BumpLight* lights, int lightCount);

}  // namespace skv
