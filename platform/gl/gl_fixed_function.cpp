/*
 * Builds the GLSL text of vertex and fragment shaders by joining strings. FixedVertexSource and
 * FixedFragmentSource turn a key describing fixed-function state into a whole shader, while
 * ShaderVertexSource and ShaderFragmentSource wrap a body that is already GLSL. The vertex and
 * fragment halves meet through the skv_ varyings, so a name or type changed in one list must
 * change in the other. Inside main() the order matters: colour swizzles and default outputs come
 * first, then the position p and the colours, then the fixup that writes gl_Position. On the
 * fragment side the alpha test comes last before the colour is written.
 */
#include "platform/gl/gl_fixed_function.h"

#include <cstring>
#include <string>

#include "platform/d3d8.h"
#include "platform/gl/gl_api.h"

namespace skv::gl {

namespace {

// Copies the object's memory as it stands, padding included. Two keys with equal fields therefore
// give equal strings only if any padding bytes match as well. The type must hold its state by
// value: a pointer member would contribute its address, not what it points to.
template <class T>
std::string RawBytes(const T& value) {
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// Goes at global scope ahead of any code that writes these outputs. skv_pos_fixup is declared here
// because kPositionFixup, used by both vertex builders, reads it.
const char* const kVaryingsOut =
    "out vec4 skv_color0;\nout vec4 skv_color1;\n"
    "out vec4 skv_tex0;\nout vec4 skv_tex1;\nout vec4 skv_tex2;\nout vec4 skv_tex3;\n"
    "out vec4 skv_tex4;\nout vec4 skv_tex5;\nout vec4 skv_tex6;\nout vec4 skv_tex7;\n"
    "out float skv_fog;\nout float skv_point_size_out;\n"
    "uniform vec4 skv_pos_fixup;\n";

// Must agree with kVaryingsOut in name and type, or the program will not link. An output with no
// matching input, such as skv_fog, is allowed.
const char* const kVaryingsIn =
    "in vec4 skv_color0;\nin vec4 skv_color1;\n"
    "in vec4 skv_tex0;\nin vec4 skv_tex1;\nin vec4 skv_tex2;\nin vec4 skv_tex3;\n"
    "in vec4 skv_tex4;\nin vec4 skv_tex5;\nin vec4 skv_tex6;\nin vec4 skv_tex7;\n"
    "layout(location = 0) out vec4 skv_frag_color;\n";

// Depth 0..1 becomes GL's -1..1; the half-pixel offset and the row order come from skv_pos_fixup.
const char* const kPositionFixup =
    "    gl_Position = vec4(p.x + skv_pos_fixup.z * p.w, (p.y + skv_pos_fixup.w * p.w) * skv_pos_fixup.y,\n"
    "                       p.z * 2.0 - p.w, p.w);\n";

// Gives each varying a defined value before the real code runs, since an output left unwritten is
// undefined in the fragment shader. It has to precede that code, or it would overwrite the
// results.
const char* const kDefaultOutputs =
    "    skv_color0 = vec4(1.0);\n    skv_color1 = vec4(1.0);\n"
    "    skv_tex0 = vec4(0.0, 0.0, 0.0, 1.0);\n    skv_tex1 = skv_tex0;\n    skv_tex2 = skv_tex0;\n"
    "    skv_tex3 = skv_tex0;\n    skv_tex4 = skv_tex0;\n    skv_tex5 = skv_tex0;\n    skv_tex6 = skv_tex0;\n"
    "    skv_tex7 = skv_tex0;\n    skv_fog = 1.0;\n    skv_point_size_out = 1.0;\n";

// A D3DCOLOR vertex input. GL reads its bytes as B, G, R, A where the attribute size GL_BGRA
// exists; elsewhere they arrive as R, G, B, A under another name and main() swizzles them into
// a global of the input's name.
std::string ColorInput(int location, const std::string& name) {
  const std::string layout = "layout(location = " + std::to_string(location) + ") in vec4 ";
  // With GL_BGRA the attribute already arrives in the right order, so the input can carry the
  // plain name. The else case needs the extra global because a GLSL vertex input cannot be
  // assigned to.
  if (kColorAttributeSize != 4) return layout + name + ";\n";
  return layout + name + "_rgba;\nvec4 " + name + ";\n";
}

// The counterpart of ColorInput: its line belongs in main() before the first read of the name,
// because until then the global holds no value. Both functions test the same constant, so they
// agree on whether the _rgba input exists.
std::string ColorSwizzle(const std::string& name) {
  if (kColorAttributeSize != 4) return "";
  return "    " + name + " = " + name + "_rgba.bgra;\n";
}

// Alpha test against the 8-bit reference, as Direct3D compares it.
std::string AlphaTest(unsigned func, const char* colour) {
  // The condition is negated: op states when a pixel passes, and the pixel is discarded when that
  // fails. Alpha is rounded to a whole number first, so skv_alpha_ref must be on the 0 to 255
  // scale. For example, alpha 0.5 gives floor(127.5 + 0.5) = 128, which passes GREATER against 127
  // but not against 128.
  const char* op = nullptr;
  switch (func) {
    // An unset function (0) counts as ALWAYS and emits no test.
    case 0:
    case D3DCMP_ALWAYS: return "";
    case D3DCMP_NEVER: return "    discard;\n";
    case D3DCMP_LESS: op = "<"; break;
    case D3DCMP_EQUAL: op = "=="; break;
    case D3DCMP_LESSEQUAL: op = "<="; break;
    case D3DCMP_GREATER: op = ">"; break;
    case D3DCMP_NOTEQUAL: op = "!="; break;
    default: op = ">="; break;
  }
  return std::string("    if (!(floor(") + colour + ".a * 255.0 + 0.5) " + op + " skv_alpha_ref)) discard;\n";
}

// Picks the GLSL expression for one material colour. A vertex colour is used only if vertex
// colours are enabled and the vertex really has that colour; otherwise the material uniform stands
// in.
std::string MaterialSource(uint8_t source, const char* material, const FixedVertexKey& key) {
  if (key.colorVertex) {
    if (source == D3DMCS_COLOR1 && key.hasDiffuse) return "diffuseIn";
    if (source == D3DMCS_COLOR2 && key.hasSpecular) return "specularIn";
  }
  return material;
}

// The lighting equations in camera space: emissive, ambient (global and per light), diffuse with
// N.L, specular with the half vector; point and spot lights attenuate with distance and range.
std::string Lighting(const FixedVertexKey& key) {
  // The emitted text reads normalIn and viewPos, so the caller must have both in scope.
  std::string s;
  s += "    vec3 n = skv_normal_matrix * normalIn;\n";
  if (key.normalize) s += "    n = normalize(n);\n";
  s += "    vec4 md = " + MaterialSource(key.diffuseSource, "skv_material[0]", key) + ";\n";
  s += "    vec4 ma = " + MaterialSource(key.ambientSource, "skv_material[1]", key) + ";\n";
  s += "    vec4 ms = " + MaterialSource(key.specularSource, "skv_material[2]", key) + ";\n";
  s += "    vec4 me = " + MaterialSource(key.emissiveSource, "skv_material[3]", key) + ";\n";
  s += "    vec3 ambientSum = skv_ambient.rgb;\n    vec3 diffuseSum = vec3(0.0);\n    vec3 specularSum = vec3(0.0);\n";
  // The loop is unrolled into the source, one block per light. The light uniforms are arrays of 8,
  // so lightCount must not exceed 8.
  for (int i = 0; i < key.lightCount; ++i) {
    const std::string n = std::to_string(i);
    // The braces give each light its own scope, so l, atten and the other locals can be declared
    // again for the next one.
    s += "    {\n        vec3 l; float atten = 1.0;\n";
    if (key.lights[i] == static_cast<uint8_t>(LightKind::Directional)) {
      // The stored direction runs from the light towards the scene; l must point from the vertex
      // to the light, hence the minus sign.
      s += "        l = -normalize(skv_light_direction[" + n + "].xyz);\n";
    } else {
      // k holds the constant, linear and quadratic factors and, in w, the range. With k = (1, 0,
      // 0.01, 100) and d = 10 the denominator is 2 and atten is 0.5; beyond d = 100 it is 0. A
      // vertex exactly at the light takes a fixed direction to avoid dividing by zero.
      s += "        vec3 toLight = skv_light_position[" + n +
           "].xyz - viewPos.xyz;\n"
           "        float d = length(toLight);\n"
           "        l = d > 0.0 ? toLight / d : vec3(0.0, 0.0, 1.0);\n"
           "        vec4 k = skv_light_attenuation[" +
           n +
           "];\n"
           "        float denominator = k.x + k.y * d + k.z * d * d;\n"
           "        atten = d > k.w ? 0.0 : (denominator > 0.0 ? 1.0 / denominator : 1.0);\n";
      if (key.lights[i] == static_cast<uint8_t>(LightKind::Spot)) {
        // cone.x and cone.y are cosines of the inner and outer cone, cone.z the falloff exponent.
        // With cone = (0.9, 0.7, 1), rho = 0.8 halves atten, and rho above 0.9 leaves it alone. If
        // the two cosines are equal the pow branch is never reached, so its division by zero
        // cannot happen.
        s += "        vec4 cone = skv_light_spot[" + n +
             "];\n"
             "        float rho = dot(-l, normalize(skv_light_direction[" +
             n +
             "].xyz));\n"
             "        if (rho <= cone.y) atten = 0.0;\n"
             "        else if (rho <= cone.x) atten *= pow((rho - cone.y) / (cone.x - cone.y), cone.z);\n";
      }
    }
    s += "        float nl = max(dot(n, l), 0.0);\n"
         "        ambientSum += atten * skv_light_ambient[" +
         n +
         "].rgb;\n"
         "        diffuseSum += atten * nl * skv_light_diffuse[" +
         n + "].rgb;\n";
    if (key.specular) {
      // Without a local viewer the direction to the eye is the same for each vertex: camera space
      // looks along +z, so the eye lies towards -z.
      s += std::string("        vec3 toEye = ") +
           (key.localViewer ? "-normalize(viewPos.xyz)" : "vec3(0.0, 0.0, -1.0)") +
           ";\n"
           "        vec3 h = normalize(toEye + l);\n"
           "        float nh = max(dot(n, h), 0.0);\n"
           "        if (nl > 0.0 && nh > 0.0) specularSum += atten * pow(nh, skv_material_power) * "
           "skv_light_specular[" +
           n + "].rgb;\n";
    }
    s += "    }\n";
  }
  // Alpha takes no part in the lighting sums: it comes straight from the diffuse and specular
  // material colours.
  s += "    skv_color0 = clamp(vec4(me.rgb + ma.rgb * ambientSum + md.rgb * diffuseSum, md.a), 0.0, 1.0);\n"
       "    skv_color1 = clamp(vec4(ms.rgb * specularSum, ms.a), 0.0, 1.0);\n";
  return s;
}

std::string TextureName(int stage) { return "t" + std::to_string(stage); }

// Complement is applied before alpha replicate, so diffuse with both flags becomes vec4((vec4(1.0)
// - diffuse).a).
std::string Arg(uint8_t arg, int stage) {
  std::string base;
  switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: base = "diffuse"; break;
    case D3DTA_CURRENT: base = "current"; break;
    case D3DTA_TEXTURE: base = TextureName(stage); break;
    case D3DTA_TFACTOR: base = "skv_tfactor"; break;
    case D3DTA_SPECULAR: base = "specular"; break;
    case D3DTA_TEMP: base = "temp"; break;
    default: base = "vec4(0.0)"; break;
  }
  if (arg & D3DTA_COMPLEMENT) base = "(vec4(1.0) - " + base + ")";
  if (arg & D3DTA_ALPHAREPLICATE) base = "vec4(" + base + ".a)";
  return base;
}

// One texture operation on four-component values; the caller keeps .rgb or .a.
std::string Operation(uint8_t op, const uint8_t args[3], int stage) {
  // The returned expression has no outer parentheses, so a caller must use it whole or wrap it
  // before taking a component. args[0] matters only to MULTIPLYADD and LERP.
  const std::string a0 = Arg(args[0], stage), a1 = Arg(args[1], stage), a2 = Arg(args[2], stage);
  auto blend = [&](const std::string& alpha) { return a1 + " * " + alpha + " + " + a2 + " * (1.0 - " + alpha + ")"; };
  switch (op) {
    case D3DTOP_SELECTARG1: return a1;
    case D3DTOP_SELECTARG2: return a2;
    case D3DTOP_MODULATE: return a1 + " * " + a2;
    case D3DTOP_MODULATE2X: return a1 + " * " + a2 + " * 2.0";
    case D3DTOP_MODULATE4X: return a1 + " * " + a2 + " * 4.0";
    case D3DTOP_ADD: return a1 + " + " + a2;
    case D3DTOP_ADDSIGNED: return a1 + " + " + a2 + " - 0.5";
    case D3DTOP_ADDSIGNED2X: return "(" + a1 + " + " + a2 + " - 0.5) * 2.0";
    case D3DTOP_SUBTRACT: return a1 + " - " + a2;
    // a + b - a * b: 0.5 and 0.5 give 0.75, and inputs within 0 to 1 never exceed 1.
    case D3DTOP_ADDSMOOTH: return a1 + " + " + a2 + " - " + a1 + " * " + a2;
    case D3DTOP_BLENDDIFFUSEALPHA: return blend("diffuse.a");
    case D3DTOP_BLENDTEXTUREALPHA: return blend(TextureName(stage) + ".a");
    case D3DTOP_BLENDFACTORALPHA: return blend("skv_tfactor.a");
    case D3DTOP_BLENDCURRENTALPHA: return blend("current.a");
    // a1 is not scaled by the texture's alpha, because the premultiplied form expects that to be
    // done already.
    case D3DTOP_BLENDTEXTUREALPHAPM: return a1 + " + " + a2 + " * (1.0 - " + TextureName(stage) + ".a)";
    case D3DTOP_MODULATEALPHA_ADDCOLOR: return a1 + " + " + a1 + ".a * " + a2;
    case D3DTOP_MODULATECOLOR_ADDALPHA: return a1 + " * " + a2 + " + " + a1 + ".a";
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR: return "(1.0 - " + a1 + ".a) * " + a2 + " + " + a1;
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA: return "(vec4(1.0) - " + a1 + ") * " + a2 + " + " + a1 + ".a";
    case D3DTOP_DOTPRODUCT3:
      // Maps both arguments from 0..1 to -1..1 before the dot product, and spreads the scalar over
      // all four components, alpha included.
      return "vec4(clamp(dot((" + a1 + ".rgb - 0.5) * 2.0, (" + a2 + ".rgb - 0.5) * 2.0), 0.0, 1.0))";
    case D3DTOP_MULTIPLYADD: return a0 + " + " + a1 + " * " + a2;
    case D3DTOP_LERP: return a0 + " * " + a1 + " + (vec4(1.0) - " + a0 + ") * " + a2;
    default: return "current";
  }
}

}  // namespace

std::string FixedVertexKey::Bytes() const { return RawBytes(*this); }
std::string FixedPixelKey::Bytes() const { return RawBytes(*this); }

std::string FixedVertexSource(const FixedVertexKey& key) {
  std::string s = GlslPrologue();
  s += "layout(location = 0) in vec4 positionIn;\n";
  if (key.hasNormal) s += "layout(location = 1) in vec3 normalIn;\n";
  // Both colours are declared whatever the key says, since the unlit path below copies both
  // without checking.
  s += ColorInput(kDiffuseAttribute, "diffuseIn") + ColorInput(kSpecularAttribute, "specularIn");
  for (int i = 0; i < key.texCount; ++i)
    s += "layout(location = " + std::to_string(kTexCoordAttribute + i) + ") in vec4 texIn" + std::to_string(i) + ";\n";
  s += kVaryingsOut;
  s += "uniform vec4 skv_rhw_viewport;\nuniform mat4 skv_world_view;\nuniform mat4 skv_projection;\n"
       "uniform mat3 skv_normal_matrix;\nuniform vec4 skv_material[4];\nuniform float skv_material_power;\n"
       "uniform vec4 skv_ambient;\nuniform vec4 skv_light_diffuse[8];\nuniform vec4 skv_light_specular[8];\n"
       "uniform vec4 skv_light_ambient[8];\nuniform vec4 skv_light_position[8];\n"
       "uniform vec4 skv_light_direction[8];\nuniform vec4 skv_light_attenuation[8];\n"
       "uniform vec4 skv_light_spot[8];\n";
  s += "void main() {\n";
  s += ColorSwizzle("diffuseIn") + ColorSwizzle("specularIn");
  s += kDefaultOutputs;
  s += "    vec4 p;\n";
  // For a viewport at (0, 0) of 640 by 480, x = 320, y = 120 and a stored 1/w of 0.5 give w = 2,
  // ndc = (0, 0.5) and p = (0, 1, 2z, 2). The later divide by w restores the screen position.
  if (key.pretransformed) {
    // Screen position, depth and 1/w: back to clip space, keeping w for perspective-correct interpolation.
    s += "    float w = positionIn.w != 0.0 ? 1.0 / positionIn.w : 1.0;\n"
         "    vec2 ndc = vec2((positionIn.x - skv_rhw_viewport.x) / skv_rhw_viewport.z * 2.0 - 1.0,\n"
         "                    1.0 - (positionIn.y - skv_rhw_viewport.y) / skv_rhw_viewport.w * 2.0);\n"
         "    p = vec4(ndc * w, positionIn.z * w, w);\n";
  } else {
    // viewPos is kept as a local of its own because Lighting reads it; the pretransformed branch
    // has none, which is why lighting is skipped there.
    s += "    vec4 viewPos = skv_world_view * vec4(positionIn.xyz, 1.0);\n    p = skv_projection * viewPos;\n";
  }
  if (key.lighting && !key.pretransformed && key.hasNormal) {
    s += Lighting(key);
  } else if (key.lighting && !key.pretransformed) {
    // No normals: a zero normal, so the emissive and the ambient terms (global, and each
    // light's, attenuated) light the vertex; N.L and N.H are 0. A zero normal is not normalised.
    FixedVertexKey noNormal = key;
    noNormal.normalize = false;
    s += "    vec3 normalIn = vec3(0.0);\n" + Lighting(noNormal);
  } else {
    s += "    skv_color0 = diffuseIn;\n    skv_color1 = specularIn;\n";
  }
  for (int i = 0; i < key.texCount; ++i)
    s += "    skv_tex" + std::to_string(i) + " = texIn" + std::to_string(i) + ";\n";
  s += kPositionFixup;
  s += GlslVertexEpilogue();
  s += "}\n";
  return s;
}

// body must define skv_vertex_shader(), returning the clip-space position as a vec4. Bit i of
// colorInputMask marks input i as a D3DCOLOR: a mask of 0x20 makes skv_v5 one.
std::string ShaderVertexSource(const std::string& body, uint32_t colorInputMask) {
  std::string s = GlslPrologue();
  for (int i = 0; i < 16; ++i) {
    const std::string name = "skv_v" + std::to_string(i);
    s += (colorInputMask >> i) & 1 ? ColorInput(i, name)
                                   : "layout(location = " + std::to_string(i) + ") in vec4 " + name + ";\n";
  }
  s += "uniform vec4 skv_vc[96];\n";
  s += kVaryingsOut;
  // Placed after the declarations, so the body can use the inputs, constants and varyings, and
  // before main(), which calls it.
  s += body;
  s += "\nvoid main() {\n";
  for (int i = 0; i < 16; ++i)
    if ((colorInputMask >> i) & 1) s += ColorSwizzle("skv_v" + std::to_string(i));
  s += kDefaultOutputs;
  s += "    vec4 p = skv_vertex_shader();\n"
       "    skv_color0 = clamp(skv_color0, 0.0, 1.0);\n    skv_color1 = clamp(skv_color1, 0.0, 1.0);\n";
  s += kPositionFixup;
  s += GlslVertexEpilogue();
  s += "}\n";
  return s;
}

std::string FixedFragmentSource(const FixedPixelKey& key, unsigned alphaFunc) {
  std::string s = GlslPrologue();
  s += kVaryingsIn;
  s += "uniform vec4 skv_tfactor;\nuniform float skv_alpha_ref;\n";
  for (int i = 0; i < 8; ++i) {
    const FixedStageKey& st = key.stages[i];
    // The first disabled stage ends the chain, even if later ones are set. The loop in main()
    // below must stop at the same stage, or it could sample from a sampler never declared here.
    if (st.colorOp == D3DTOP_DISABLE || st.colorOp == 0) break;
    if (st.texture == 1) s += "uniform sampler2D skv_sampler" + std::to_string(i) + ";\n";
    if (st.texture == 2) s += "uniform samplerCube skv_sampler" + std::to_string(i) + ";\n";
  }
  // current starts as the diffuse colour, so with stage 0 disabled the pixel is simply the
  // interpolated diffuse, plus specular if asked for.
  s += "void main() {\n"
       "    vec4 diffuse = skv_color0;\n    vec4 specular = skv_color1;\n"
       "    vec4 current = diffuse;\n    vec4 temp = vec4(0.0);\n";
  for (int i = 0; i < 8; ++i) {
    const FixedStageKey& st = key.stages[i];
    if (st.colorOp == D3DTOP_DISABLE || st.colorOp == 0) break;
    const std::string n = std::to_string(i);
    // The mask keeps the index within skv_tex0 to skv_tex7.
    const std::string coord = "skv_tex" + std::to_string(st.coordIndex & 7);
    // A stage without a texture reads opaque white.
    if (st.texture == 1)
      s += "    vec4 t" + n + " = texture(skv_sampler" + n + ", " + coord + ".xy);\n";
    else if (st.texture == 2)
      s += "    vec4 t" + n + " = texture(skv_sampler" + n + ", " + coord + ".xyz);\n";
    else
      s += "    vec4 t" + n + " = vec4(1.0);\n";
    const std::string target = st.resultTemp ? "temp" : "current";
    // c and a are both worked out before the target is written, so the alpha operation still sees
    // the previous stage's current and temp.
    s += "    {\n        vec4 c = " + Operation(st.colorOp, st.colorArg, i) + ";\n";
    // The dot product supplies alpha as well, so this stage's alpha operation is ignored.
    if (st.colorOp == D3DTOP_DOTPRODUCT3) {
      s += "        " + target + " = clamp(c, 0.0, 1.0);\n    }\n";
      continue;
    }
    if (st.alphaOp == D3DTOP_DISABLE || st.alphaOp == 0)
      s += "        float a = current.a;\n";
    else
      s += "        float a = (" + Operation(st.alphaOp, st.alphaArg, i) + ").a;\n";
    // Clamping after each stage means an overflow is not carried on: MODULATE4X of 0.5 and 0.8
    // gives 1.6, and the next stage reads 1.0.
    s += "        " + target + " = clamp(vec4(c.rgb, a), 0.0, 1.0);\n    }\n";
  }
  // Specular changes only rgb, so the alpha test sees the alpha left by the stages.
  if (key.specularAdd) s += "    current.rgb = clamp(current.rgb + specular.rgb, 0.0, 1.0);\n";
  s += AlphaTest(alphaFunc, "current");
  s += "    skv_frag_color = current;\n}\n";
  return s;
}

// body must define skv_pixel_shader(), returning a vec4. Bit i of cubeStageMask chooses the
// sampler type: a mask of 4 makes skv_sampler2 a cube sampler and leaves the other five 2D.
std::string ShaderFragmentSource(const std::string& body, uint32_t cubeStageMask, unsigned alphaFunc) {
  std::string s = GlslPrologue();
  s += kVaryingsIn;
  for (int i = 0; i < 6; ++i)
    s += std::string("uniform ") + ((cubeStageMask >> i) & 1 ? "samplerCube" : "sampler2D") + " skv_sampler" +
         std::to_string(i) + ";\n";
  s += "uniform vec4 skv_pc[8];\nuniform vec4 skv_bumpenv[6];\nuniform float skv_alpha_ref;\n";
  s += body;
  // The result is clamped before the alpha test, so the comparison works on the 0 to 255 range.
  s += "\nvoid main() {\n    vec4 result = clamp(skv_pixel_shader(), 0.0, 1.0);\n";
  s += AlphaTest(alphaFunc, "result");
  s += "    skv_frag_color = result;\n}\n";
  return s;
}

}  // namespace skv::gl
