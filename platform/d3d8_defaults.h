// Direct3D 8's documented initial render and texture stage states, for the devices we implement
// (the recording device natively, the OpenGL device) to start from and return to after Reset.
#pragma once

#include <cstddef>
#include <cstring>
#include <iterator>

#include "platform/d3d8.h"

namespace skv {

inline DWORD D3dFloatBits(float f) {
  DWORD d = 0;
  std::memcpy(&d, &f, sizeof d);
  return d;
}

// rs holds one value per D3DRENDERSTATETYPE (a std::array); every state not named here starts at 0.
template <class States>
void FillDefaultRenderStates(States& rs, bool autoDepthStencil) {
  static_assert(sizeof(rs[0]) == sizeof(DWORD));
  static_assert(std::size(States{}) > D3DRS_NORMALORDER, "too few render states for the defaults");
  for (auto& value : rs) value = 0;
  rs[D3DRS_ZENABLE] = autoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
  rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
  rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
  rs[D3DRS_ZWRITEENABLE] = TRUE;
  rs[D3DRS_LASTPIXEL] = TRUE;
  rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  rs[D3DRS_CULLMODE] = D3DCULL_CCW;
  rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
  rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
  rs[D3DRS_FOGEND] = D3dFloatBits(1.0f);
  rs[D3DRS_FOGDENSITY] = D3dFloatBits(1.0f);
  rs[D3DRS_STENCILFAIL] = rs[D3DRS_STENCILZFAIL] = rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
  rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
  rs[D3DRS_STENCILMASK] = rs[D3DRS_STENCILWRITEMASK] = 0xffffffffu;
  rs[D3DRS_TEXTUREFACTOR] = 0xffffffffu;
  rs[D3DRS_CLIPPING] = TRUE;
  rs[D3DRS_LIGHTING] = TRUE;
  rs[D3DRS_COLORVERTEX] = TRUE;
  rs[D3DRS_LOCALVIEWER] = TRUE;
  rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
  rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
  rs[D3DRS_POINTSIZE] = D3dFloatBits(1.0f);
  rs[D3DRS_POINTSIZE_MIN] = D3dFloatBits(1.0f);
  rs[D3DRS_POINTSCALE_A] = D3dFloatBits(1.0f);
  rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
  rs[D3DRS_MULTISAMPLEMASK] = 0xffffffffu;
  rs[D3DRS_PATCHSEGMENTS] = D3dFloatBits(1.0f);
  rs[D3DRS_POINTSIZE_MAX] = D3dFloatBits(64.0f);
  rs[D3DRS_COLORWRITEENABLE] = 0xf;
  rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
  rs[D3DRS_POSITIONORDER] = D3DORDER_CUBIC;
  rs[D3DRS_NORMALORDER] = D3DORDER_LINEAR;
}

// ts holds one value per D3DTEXTURESTAGESTATETYPE of the given stage (a std::array); the rest start at 0.
template <class States>
void FillDefaultStageStates(States& ts, DWORD stage) {
  static_assert(std::size(States{}) > D3DTSS_RESULTARG, "too few stage states for the defaults");
  for (auto& value : ts) value = 0;
  ts[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
  ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
  ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
  ts[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
  ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
  ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
  ts[D3DTSS_TEXCOORDINDEX] = stage;
  ts[D3DTSS_ADDRESSU] = ts[D3DTSS_ADDRESSV] = ts[D3DTSS_ADDRESSW] = D3DTADDRESS_WRAP;
  ts[D3DTSS_MAGFILTER] = ts[D3DTSS_MINFILTER] = D3DTEXF_POINT;
  ts[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
  ts[D3DTSS_MAXANISOTROPY] = 1;
  ts[D3DTSS_COLORARG0] = ts[D3DTSS_ALPHAARG0] = ts[D3DTSS_RESULTARG] = D3DTA_CURRENT;
}

}  // namespace skv
