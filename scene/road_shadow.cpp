#include "scene/road_shadow.h"

#include "gfx/vertex_buffer_pool.h"
#include "geometry/geometry.h"
#include "scene/scene_textures.h"

namespace skv {

D3DXMATRIX ShadowCameraView() {
  D3DXMATRIX view;
  BuildLookAtMatrix(&view, D3DXVECTOR3(-195.0f, 634.0f, -153.5f), D3DXVECTOR3(-195.0f, 34.0f, -153.5f),
                    D3DXVECTOR3(0.0f, 0.0f, 1.0f));
  return view;
}

D3DXMATRIX ShadowCameraProjection() {
  const float a = 600.0f / (0.5f * (140.0f - -530.0f));
  const float b = 600.0f / (0.5f * (-107.0f - -200.0f));
  const float q = 800.0f / (800.0f - 1.0f);
  D3DXMATRIX p;
  D3DXMatrixIdentity(&p);
  p._11 = a;
  p._22 = b;
  p._33 = q;
  p._34 = 1.0f;
  p._43 = -q;
  p._44 = 1.0f;
  return p;
}

void DrawRoadShadow(IDirect3DDevice8* d, VertexBufferPool& pool, int roadShadowSlot, SceneTextureSource& textures,
                    const TextureRef& mask) {
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
  textures.SetTexture(0, mask);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  pool.SetStream(0, roadShadowSlot);
  // The quad lies in the road's own plane: without a bias its depths and the road's, interpolated
  // over different triangles, fight and cut the shadow into streaks.
  d->SetRenderState(D3DRS_ZBIAS, kRoadShadowDepthBias);
  d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 4);
  d->SetRenderState(D3DRS_ZBIAS, 0);
}

}  // namespace skv
