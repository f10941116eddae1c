// Direct3D 8 shader token streams (vs.1.1, ps.1.4) turned into GLSL 3.30 function bodies.
//
// The GL device owns every input, output and uniform declaration and the `main` of each stage; a
// translation only uses those names and defines one function:
//   vertex: `vec4 skv_vertex_shader()` returns oPos and writes skv_color0/1, skv_tex0..7, skv_fog,
//           skv_point_size_out;
//           reads skv_v0..skv_v15 and the constants skv_vc[96].
//   pixel:  `vec4 skv_pixel_shader()` returns r0; reads skv_color0/1, skv_tex0..7, skv_sampler0..5,
//           skv_pc[8] and skv_bumpenv[6] (BUMPENVMAT00, 01, 10, 11 of each stage as x, y, z, w).
// Besides its function a body defines only names that start with skv_vs_ (vertex) or skv_ps_
// (pixel): helper functions and, for ps.1.4 `def`s, `const vec4 skv_ps_defN`, which the body reads
// instead of skv_pc[N]. A pixel body may `discard` (texkill) and may write gl_FragDepth (texdepth,
// in window depth 0..1, which is Direct3D's depth because the device maps 0..1 onto GL's range).
// What the body computes follows the Direct3D 8 documentation: vs.1.1 registers are plain floats;
// ps.1.4 constants read as [-1, 1] and every r0-r5 write is held in [-8, 8]; the returned r0 is
// not clamped to 0..1 (the colour buffer or the device does that).
// Nothing here calls GL, so translation is tested without a context.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace skv::gl {

struct GlslTranslation {
  bool ok = false;
  std::string body;          // declarations the shader needs beyond the device's, and its function
  std::string error;         // why the stream was refused: "vs.1.1: token 7: ..." (empty when ok)
  uint32_t inputMask = 0;    // vertex: bit N when vN is read; pixel: bit N when texture coordinate tN is read
                             // (texld, texcrd, texkill)
  uint32_t samplerMask = 0;  // pixel: bit N when stage N is sampled
};

// tokens: the function token stream as CreateVertexShader / CreatePixelShader receive it (version
// token first, end token last); tokenCount bounds every read.
GlslTranslation TranslateVertexShader(const uint32_t* tokens, size_t tokenCount);
// cubeStageMask: bit N when stage N has a cube texture bound (its sampler is a samplerCube).
GlslTranslation TranslatePixelShader(const uint32_t* tokens, size_t tokenCount, uint32_t cubeStageMask);

}  // namespace skv::gl
