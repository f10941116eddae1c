/*
 * Gives back, for vertex and pixel shaders alike, a result with its error text set, without
 * looking at the input.
 */
#include "platform/gl/shader_glsl.h"

namespace skv::gl {

GlslTranslation TranslateVertexShader(const uint32_t*, size_t) {
    GlslTranslation result;
    result.error = "vertex shader translation not written yet";
    return result;
}

GlslTranslation TranslatePixelShader(const uint32_t*, size_t, uint32_t) {
    GlslTranslation result;
    result.error = "pixel shader translation not written yet";
    return result;
}

}  // namespace skv::gl
