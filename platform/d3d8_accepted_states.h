// The render-state and texture-stage-state values our own Direct3D 8 devices draw: a state the
// saver sets that the GL device cannot draw is refused by the recording device too, so the native
// tests see what the users' device would refuse. Each function answers null for a value taken, or
// what is refused (for the device's log line).
#pragma once
#include "platform/d3d8.h"

namespace skv {

namespace accepted_states {

// The factors are numbered 1 to 13 without gaps, so two bounds are enough; 0 is refused.
inline bool KnownBlend(DWORD v) { return v >= D3DBLEND_ZERO && v <= D3DBLEND_BOTHINVSRCALPHA; }
inline bool KnownCompare(DWORD v) { return v >= D3DCMP_NEVER && v <= D3DCMP_ALWAYS; }
// Operations run from 1 to 26. The two bump mapping ones and premodulate lie inside that range, so
// they are excluded by name.
inline bool KnownOp(DWORD op) {
  return op >= D3DTOP_DISABLE && op <= D3DTOP_LERP && op != D3DTOP_BUMPENVMAP && op != D3DTOP_BUMPENVMAPLUMINANCE &&
         op != D3DTOP_PREMODULATE;
}
// The low four bits choose the source and two flag bits modify it; any other bit is refused. For
// example, 0x12 is the texture (2) complemented (0x10) and passes, while 6 is past D3DTA_TEMP and
// 0x42 has an unknown bit.
inline bool KnownArg(DWORD arg) {
  return (arg & D3DTA_SELECTMASK) <= D3DTA_TEMP &&
         (arg & ~(D3DTA_SELECTMASK | D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE)) == 0;
}

}  // namespace accepted_states

// Returns string literals, so the caller has nothing to free. The answer depends on this one state
// and value alone, not on what other states hold.
inline const char* RefusedRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  using namespace accepted_states;
  switch (state) {
    // Off is 0 and the ordinary depth buffer is 1, so only D3DZB_USEW (2) and undefined values are
    // above the limit.
    case D3DRS_ZENABLE: return value > D3DZB_TRUE ? "w-buffering" : nullptr;
    case D3DRS_FILLMODE: return value < D3DFILL_POINT || value > D3DFILL_SOLID ? "fill mode" : nullptr;
    // Gouraud is the one mode taken, so Phong is refused with this text too.
    case D3DRS_SHADEMODE: return value != D3DSHADE_GOURAUD ? "flat shading" : nullptr;
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND: return KnownBlend(value) ? nullptr : "blend factor";
    case D3DRS_ZFUNC:
    case D3DRS_ALPHAFUNC:
    case D3DRS_STENCILFUNC: return KnownCompare(value) ? nullptr : "comparison";
    case D3DRS_CULLMODE: return value < D3DCULL_NONE || value > D3DCULL_CCW ? "cull mode" : nullptr;
    case D3DRS_BLENDOP: return value < D3DBLENDOP_ADD || value > D3DBLENDOP_MAX ? "blend operation" : nullptr;
    case D3DRS_DIFFUSEMATERIALSOURCE:
    case D3DRS_SPECULARMATERIALSOURCE:
    case D3DRS_AMBIENTMATERIALSOURCE:
    case D3DRS_EMISSIVEMATERIALSOURCE: return value > D3DMCS_COLOR2 ? "material source" : nullptr;
    // From here to the null return the value is not looked at: whatever is set is taken.
    case D3DRS_ZWRITEENABLE:
    case D3DRS_ALPHATESTENABLE:
    case D3DRS_ALPHAREF:
    case D3DRS_DITHERENABLE:
    case D3DRS_ALPHABLENDENABLE:
    case D3DRS_SPECULARENABLE:
    case D3DRS_ZBIAS:
    case D3DRS_STENCILENABLE:
    case D3DRS_STENCILFAIL:
    case D3DRS_STENCILZFAIL:
    case D3DRS_STENCILPASS:
    case D3DRS_STENCILREF:
    case D3DRS_STENCILMASK:
    case D3DRS_STENCILWRITEMASK:
    case D3DRS_TEXTUREFACTOR:
    case D3DRS_LIGHTING:
    case D3DRS_AMBIENT:
    case D3DRS_COLORVERTEX:
    case D3DRS_LOCALVIEWER:
    case D3DRS_NORMALIZENORMALS:
    case D3DRS_COLORWRITEENABLE:
    // Values that change nothing: clipping is always on, there is no multisampling, and fog
    // parameters only matter once fog is on.
    case D3DRS_CLIPPING:
    case D3DRS_LASTPIXEL:
    case D3DRS_MULTISAMPLEANTIALIAS:
    case D3DRS_MULTISAMPLEMASK:
    case D3DRS_SOFTWAREVERTEXPROCESSING:
    case D3DRS_FOGCOLOR:
    case D3DRS_FOGSTART:
    case D3DRS_FOGEND:
    case D3DRS_FOGDENSITY:
    case D3DRS_DEBUGMONITORTOKEN: return nullptr;
    // Features that are not drawn: only their "off" values are taken.
    case D3DRS_FOGENABLE:
    case D3DRS_RANGEFOGENABLE:
    case D3DRS_FOGTABLEMODE:
    case D3DRS_FOGVERTEXMODE:
    case D3DRS_EDGEANTIALIAS:
    case D3DRS_CLIPPLANEENABLE:
    case D3DRS_VERTEXBLEND:
    case D3DRS_POINTSPRITEENABLE:
    case D3DRS_POINTSCALEENABLE:
    case D3DRS_INDEXEDVERTEXBLENDENABLE:
    case D3DRS_LINEPATTERN:
    case D3DRS_WRAP0:
    case D3DRS_WRAP1:
    case D3DRS_WRAP2:
    case D3DRS_WRAP3:
    case D3DRS_WRAP4:
    case D3DRS_WRAP5:
    case D3DRS_WRAP6:
    // Zero is the off value of every state in this group, be it FALSE, D3DFOG_NONE, D3DVBF_DISABLE
    // or an empty mask, so one test serves them all.
    case D3DRS_WRAP7: return value != 0 ? "feature not drawn" : nullptr;
    // A state missing from the lists is refused whatever its value, even its default. A device
    // that starts drawing a new state needs a case here first.
    default: return "render state not implemented";
  }
}

// Works like RefusedRenderState, but is not told the stage, so a value is judged the same for all
// stages.
inline const char* RefusedStageState(D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  using namespace accepted_states;
  switch (type) {
    case D3DTSS_COLOROP:
    case D3DTSS_ALPHAOP: return KnownOp(value) ? nullptr : "texture operation";
    case D3DTSS_COLORARG0:
    case D3DTSS_COLORARG1:
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAARG0:
    case D3DTSS_ALPHAARG1:
    case D3DTSS_ALPHAARG2: return KnownArg(value) ? nullptr : "texture argument";
    case D3DTSS_RESULTARG: return value != D3DTA_CURRENT && value != D3DTA_TEMP ? "result argument" : nullptr;
    case D3DTSS_TEXCOORDINDEX:
      // The high half selects how coordinates are generated and the low half which of the vertex's
      // sets 0 to 7 is used. So 3 is taken, while 8 and 0x00010000 (camera-space normals) are
      // refused.
      return (value & 0xffff0000u) != D3DTSS_TCI_PASSTHRU || (value & 0xffff) >= 8 ? "generated texture coordinates"
                                                                                   : nullptr;
    case D3DTSS_TEXTURETRANSFORMFLAGS: return value != D3DTTFF_DISABLE ? "texture transforms" : nullptr;
    case D3DTSS_ADDRESSU:
    case D3DTSS_ADDRESSV:
    case D3DTSS_ADDRESSW:
      // Wrap, mirror, clamp and border are 1 to 4; D3DTADDRESS_MIRRORONCE (5) falls outside.
      return value < D3DTADDRESS_WRAP || value > D3DTADDRESS_BORDER ? "texture address mode" : nullptr;
    case D3DTSS_MAGFILTER:
    case D3DTSS_MINFILTER:
    // None, point, linear and anisotropic are 0 to 3; the cubic filters above them are refused.
    // None is taken for all three filters, not just for mipmaps.
    case D3DTSS_MIPFILTER: return value > D3DTEXF_ANISOTROPIC ? "texture filter" : nullptr;
    // The bump matrix and luminance values can be anything, because KnownOp refuses the operations
    // that would use them.
    case D3DTSS_BUMPENVMAT00:
    case D3DTSS_BUMPENVMAT01:
    case D3DTSS_BUMPENVMAT10:
    case D3DTSS_BUMPENVMAT11:
    case D3DTSS_BORDERCOLOR:
    case D3DTSS_MIPMAPLODBIAS:
    case D3DTSS_MAXMIPLEVEL:
    case D3DTSS_MAXANISOTROPY:
    case D3DTSS_BUMPENVLSCALE:
    case D3DTSS_BUMPENVLOFFSET: return nullptr;
    default: return "texture stage state not implemented";
  }
}

}  // namespace skv
