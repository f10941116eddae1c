// The army's shadow on the bridge road: a camera straight above the road sees the troops as white
// silhouettes in a 1024 x 256 mask, which is then laid over the road to darken it.
#pragma once
#include "gfx/texture_ref.h"
#include "platform/d3dx8.h"

namespace skv {

class SceneTextureSource;
class VertexBufferPool;

// Eye (-195, 634, -153.5) looking straight down at the road, up (0, 0, 1).
D3DXMATRIX ShadowCameraView();
// Covers exactly x -530..140 and z -200..-107 at the road height y = 34.
D3DXMATRIX ShadowCameraProjection();

// The road shadow quad's depth bias (D3DRS_ZBIAS, 0-16): enough to win over the road beneath it.
inline constexpr DWORD kRoadShadowDepthBias = 2;

// Multiplies the frame by one minus the mask (times the quad's fading colour) over the road, drawn
// with kRoadShadowDepthBias.
void DrawRoadShadow(IDirect3DDevice8* device, VertexBufferPool& pool, int roadShadowSlot, SceneTextureSource& textures,
                    const TextureRef& mask);

}  // namespace skv
