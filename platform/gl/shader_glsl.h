// Direct3D 8 shader token streams (vs.1.1, ps.1.4) turned into GLSL 3.30 function bodies.
//
// The GL device owns every input, output and uniform declaration and the `main` of each stage; a
// translation only uses those names and defines one function:
//   vertex: `vec4 skv_vertex_shader()` returns oPos and writes skv_color0/1, skv_tex0..7, skv_fog;
//           reads skv_v0..skv_v15 and the constants skv_vc[96].
//   pixel:  `vec4 skv_pixel_shader()` returns r0; reads skv_color0/1, skv_tex0..7, skv_sampler0..5,
//           skv_pc[8] and skv_bumpenv[6] (BUMPENVMAT00, 01, 10, 11 of each stage as x, y, z, w).
// Nothing here calls GL, so translation is tested without a context.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace skv::gl {

struct GlslTranslation {
    bool ok = false;
    std::string body;          // declarations the shader needs beyond the device's, and its function
    std::string error;         // why the stream was refused
    uint32_t inputMask = 0;    // vertex: bit N when vN is read; pixel: bit N when texture coordinate N is read
    uint32_t samplerMask = 0;  // pixel: bit N when stage N is sampled
};

// tokens: the function token stream as CreateVertexShader / CreatePixelShader receive it (version
// token first, end token last); tokenCount bounds every read.
GlslTranslation TranslateVertexShader(const uint32_t* tokens, size_t tokenCount);
// cubeStageMask: bit N when stage N has a cube texture bound (its sampler is a samplerCube).
GlslTranslation TranslatePixelShader(const uint32_t* tokens, size_t tokenCount, uint32_t cubeStageMask);

}  // namespace skv::gl
