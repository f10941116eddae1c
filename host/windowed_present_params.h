// The present parameters of a device a body draws through our Direct3D 8 on OpenGL: one
// X8R8G8B8 back buffer with a 24-bit depth and stencil buffer, sized to the drawable.
#pragma once
#include "platform/d3d8.h"

namespace skv {

inline D3DPRESENT_PARAMETERS GlBodyPresentParams(UINT width, UINT height, bool windowed) {
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = width;
  pp.BackBufferHeight = height;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  pp.BackBufferCount = 1;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.Windowed = windowed ? TRUE : FALSE;
  pp.EnableAutoDepthStencil = TRUE;
  pp.AutoDepthStencilFormat = D3DFMT_D24S8;
  pp.MultiSampleType = D3DMULTISAMPLE_NONE;
  return pp;
}

}  // namespace skv
