// Drawing: the vertex inputs from the FVF code or the shader's declaration, the program for the
// current state, its uniforms, and the GL draw call.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gl/gl_device.h"
#include "platform/gl/gl_matrix.h"
#include "platform/gl/shader_glsl.h"

namespace skv::gl {

namespace {

// FVF codes keep bit 0 clear (it is D3DFVF_RESERVED0, which FvfAttributes refuses), so one DWORD
// can hold either an FVF code or a shader handle and this bit tells them apart.
bool IsShaderHandle(DWORD handle) { return (handle & 1) != 0; }

// What a Direct3D primitive count becomes in GL: the mode, and how many vertices (or indices, in
// an indexed draw) it consumes.
struct Primitive {
  GLenum mode;
  UINT vertices;
};

// Lists use a fixed number of vertices per primitive, while strips and fans share them: 10
// triangles take 30 vertices as a list but 12 as a strip or fan. An unknown type returns false and
// leaves *out as it was.
bool PrimitiveShape(D3DPRIMITIVETYPE type, UINT count, Primitive* out) {
  switch (type) {
    case D3DPT_POINTLIST: *out = {GL_POINTS, count}; return true;
    case D3DPT_LINELIST: *out = {GL_LINES, count * 2}; return true;
    case D3DPT_LINESTRIP: *out = {GL_LINE_STRIP, count + 1}; return true;
    case D3DPT_TRIANGLELIST: *out = {GL_TRIANGLES, count * 3}; return true;
    case D3DPT_TRIANGLESTRIP: *out = {GL_TRIANGLE_STRIP, count + 2}; return true;
    case D3DPT_TRIANGLEFAN: *out = {GL_TRIANGLE_FAN, count + 2}; return true;
    default: return false;
  }
}

// One vertex attribute as GL reads it.
struct Attribute {
  int location;
  int stream;
  GLint size;
  GLenum type;
  GLboolean normalized;
  UINT offset;
  // Size of the element in the vertex; BindVertexInputs uses it to check that the element ends
  // within the stride.
  UINT bytes;
};

// Fills in only the format (size, type, normalized, bytes); location, stream and offset stay as
// the caller set them. An unlisted type returns false.
bool DeclarationAttribute(DWORD type, Attribute* a) {
  switch (type) {
    case D3DVSDT_FLOAT1:
      a->size = 1;
      a->type = GL_FLOAT;
      a->normalized = GL_FALSE;
      a->bytes = 4;
      return true;
    case D3DVSDT_FLOAT2:
      a->size = 2;
      a->type = GL_FLOAT;
      a->normalized = GL_FALSE;
      a->bytes = 8;
      return true;
    case D3DVSDT_FLOAT3:
      a->size = 3;
      a->type = GL_FLOAT;
      a->normalized = GL_FALSE;
      a->bytes = 12;
      return true;
    case D3DVSDT_FLOAT4:
      a->size = 4;
      a->type = GL_FLOAT;
      a->normalized = GL_FALSE;
      a->bytes = 16;
      return true;
    // Direct3D colours are B, G, R, A in memory.
    case D3DVSDT_D3DCOLOR:
      // The FVF path uses the same size constant for its colours. Being normalised, a byte of 255
      // reaches the shader as 1.0.
      a->size = kColorAttributeSize;
      a->type = GL_UNSIGNED_BYTE;
      a->normalized = GL_TRUE;
      a->bytes = 4;
      return true;
    case D3DVSDT_UBYTE4:
      a->size = 4;
      a->type = GL_UNSIGNED_BYTE;
      // Not normalised, so a byte of 7 reaches the shader as 7.0; the short types below keep their
      // integer values in the same way.
      a->normalized = GL_FALSE;
      a->bytes = 4;
      return true;
    case D3DVSDT_SHORT2:
      a->size = 2;
      a->type = GL_SHORT;
      a->normalized = GL_FALSE;
      a->bytes = 4;
      return true;
    case D3DVSDT_SHORT4:
      a->size = 4;
      a->type = GL_SHORT;
      a->normalized = GL_FALSE;
      a->bytes = 8;
      return true;
    default: return false;
  }
}

// The attributes of an FVF code (stream 0) and the vertex size; false for what we do not draw.
bool FvfAttributes(DWORD fvf, std::vector<Attribute>* out, UINT* stride) {
  // Running byte offset. FVF vertices are packed in a fixed order (position, normal, diffuse,
  // specular, texture coordinates), so the tests below must stay in that order. XYZ with a normal
  // and one 2-float set gives offsets 0, 12 and 24 and a size of 32.
  UINT offset = 0;
  const DWORD position = fvf & D3DFVF_POSITION_MASK;
  if (position == D3DFVF_XYZ) {
    out->push_back({kPositionAttribute, 0, 3, GL_FLOAT, GL_FALSE, offset, 12});
    offset += 12;
  } else if (position == D3DFVF_XYZRHW) {
    out->push_back({kPositionAttribute, 0, 4, GL_FLOAT, GL_FALSE, offset, 16});
    offset += 16;
  } else {
    // Position formats with blend weights end here, since only the plain and the pretransformed
    // layouts are handled.
    return false;
  }
  // These flags change the vertex layout; a point size, for one, sits between the normal and the
  // diffuse colour. Ignoring them would shift every later offset, so the code is refused.
  if (fvf & (D3DFVF_LASTBETA_UBYTE4 | D3DFVF_RESERVED0 | D3DFVF_PSIZE)) return false;
  if (fvf & D3DFVF_NORMAL) {
    out->push_back({kNormalAttribute, 0, 3, GL_FLOAT, GL_FALSE, offset, 12});
    offset += 12;
  }
  if (fvf & D3DFVF_DIFFUSE) {
    out->push_back({kDiffuseAttribute, 0, kColorAttributeSize, GL_UNSIGNED_BYTE, GL_TRUE, offset, 4});
    offset += 4;
  }
  if (fvf & D3DFVF_SPECULAR) {
    out->push_back({kSpecularAttribute, 0, kColorAttributeSize, GL_UNSIGNED_BYTE, GL_TRUE, offset, 4});
    offset += 4;
  }
  const UINT sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  // The count field is four bits wide and can exceed eight. Set 7 already uses the top two bits of
  // the code (30 and 31), so a ninth set would shift past the DWORD.
  if (sets > 8) return false;
  for (UINT i = 0; i < sets; ++i) {
    // Indexed by the two-bit size code of each set: 0 means two floats, 1 three, 2 four and 3 one.
    // A code with no size bits therefore gets 2-float sets, and 0x00010000 makes set 0 three
    // floats wide.
    static constexpr GLint kSizes[4] = {2, 3, 4, 1};
    const GLint size = kSizes[(fvf >> (16 + 2 * i)) & 3];
    out->push_back(
        {kTexCoordAttribute + static_cast<int>(i), 0, size, GL_FLOAT, GL_FALSE, offset, static_cast<UINT>(size) * 4});
    offset += static_cast<UINT>(size) * 4;
  }
  *stride = offset;
  return true;
}

// Unpacks 0xAARRGGBB into R, G, B, A floats from 0 to 1: 0x80FF0000 becomes (1, 0, 0, 0.502).
void ColorValue(D3DCOLOR c, float out[4]) {
  out[0] = static_cast<float>((c >> 16) & 0xff) / 255.0f;
  out[1] = static_cast<float>((c >> 8) & 0xff) / 255.0f;
  out[2] = static_cast<float>(c & 0xff) / 255.0f;
  out[3] = static_cast<float>(c >> 24) / 255.0f;
}

// The matrix that carries normals: the inverse transpose of the upper 3 x 3 of world * view, laid
// out as Direct3D rows (GL reads it as columns, which makes M * n the row-vector product).
void NormalMatrix(const D3DMATRIX& m, float out[9]) {
  const double a = m._11, b = m._12, c = m._13, d = m._21, e = m._22, f = m._23, g = m._31, h = m._32, i = m._33;
  // Cofactors in row order. For a uniform scale of 2 the diagonal ones are 4 and the determinant
  // is 8, so the result scales normals by 0.5.
  const double co[9] = {e * i - f * h,    -(d * i - f * g), d * h - e * g,    -(b * i - c * h), a * i - c * g,
                        -(a * h - b * g), b * f - c * e,    -(a * f - c * d), a * e - b * d};
  double det = a * co[0] + b * co[1] + c * co[2];
  // A singular matrix, such as one that flattens an axis, has no inverse; the plain cofactors are
  // then used instead of dividing by zero.
  if (std::fabs(det) < 1e-30) det = 1.0;
  // inverse = adjugate / det, adjugate = transpose(cofactors); the transpose of the inverse is cofactors / det.
  for (int k = 0; k < 9; ++k) out[k] = static_cast<float>(co[k] / det);
}

// Row vector times matrix. w = 1 adds the translation row, for positions; w = 0 leaves it out, for
// directions. The fourth output is 1 in both cases, and the matrix's fourth column is not read, so
// m is taken to be affine.
void TransformPoint(const D3DVECTOR& p, const D3DMATRIX& m, float out[4], float w) {
  for (int j = 0; j < 3; ++j) out[j] = p.x * m.m[0][j] + p.y * m.m[1][j] + p.z * m.m[2][j] + w * m.m[3][j];
  out[3] = 1.0f;
}

}  // namespace

// Collects the state that shapes the text of the fixed-function vertex shader; its bytes become
// part of the cache key in CurrentProgram. Values that can be uniforms, such as matrices and light
// colours, stay out, so changing them needs no new program. vertexShader_ must hold an FVF code
// here.
FixedVertexKey GlDevice::MakeVertexKey() const {
  FixedVertexKey key;
  const DWORD fvf = vertexShader_;
  key.pretransformed = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
  key.hasNormal = (fvf & D3DFVF_NORMAL) != 0;
  key.hasDiffuse = (fvf & D3DFVF_DIFFUSE) != 0;
  key.hasSpecular = (fvf & D3DFVF_SPECULAR) != 0;
  key.texCount = static_cast<uint8_t>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
  // Pretransformed vertices bypass lighting. The lighting fields below are filled only when it is
  // on, so that states without effect do not multiply the programs.
  key.lighting = renderStates_[D3DRS_LIGHTING] != 0 && !key.pretransformed;
  if (key.lighting) {
    key.normalize = renderStates_[D3DRS_NORMALIZENORMALS] != 0;
    key.specular = renderStates_[D3DRS_SPECULARENABLE] != 0;
    key.localViewer = renderStates_[D3DRS_LOCALVIEWER] != 0;
    key.colorVertex = renderStates_[D3DRS_COLORVERTEX] != 0;
    key.diffuseSource = static_cast<uint8_t>(renderStates_[D3DRS_DIFFUSEMATERIALSOURCE]);
    key.ambientSource = static_cast<uint8_t>(renderStates_[D3DRS_AMBIENTMATERIALSOURCE]);
    key.specularSource = static_cast<uint8_t>(renderStates_[D3DRS_SPECULARMATERIALSOURCE]);
    key.emissiveSource = static_cast<uint8_t>(renderStates_[D3DRS_EMISSIVEMATERIALSOURCE]);
    // The set iterates in ascending index order, and UploadUniforms walks it the same way with the
    // same limit, so slot n here describes the light in slot n of the uniform arrays. Lights 2 and
    // 5 take slots 0 and 1. Each enabled index needs an entry in lights_, or at() throws.
    for (DWORD index : enabledLights_) {
      if (key.lightCount >= kMaxLights) break;
      key.lights[key.lightCount++] = static_cast<uint8_t>(lights_.at(index).Type);
    }
  }
  return key;
}

FixedPixelKey GlDevice::MakePixelKey(bool vertexShaderOn) const {
  FixedPixelKey key;
  for (int i = 0; i < kStages; ++i) {
    const auto& s = stageStates_[i];
    FixedStageKey& k = key.stages[i];
    k.colorOp = static_cast<uint8_t>(s[D3DTSS_COLOROP]);
    // The first disabled stage ends the cascade. Later stages keep the key's defaults, so whatever
    // states are left in them do not lead to another program.
    if (k.colorOp == D3DTOP_DISABLE) break;
    k.colorArg[0] = static_cast<uint8_t>(s[D3DTSS_COLORARG0]);
    k.colorArg[1] = static_cast<uint8_t>(s[D3DTSS_COLORARG1]);
    k.colorArg[2] = static_cast<uint8_t>(s[D3DTSS_COLORARG2]);
    k.alphaOp = static_cast<uint8_t>(s[D3DTSS_ALPHAOP]);
    k.alphaArg[0] = static_cast<uint8_t>(s[D3DTSS_ALPHAARG0]);
    k.alphaArg[1] = static_cast<uint8_t>(s[D3DTSS_ALPHAARG1]);
    k.alphaArg[2] = static_cast<uint8_t>(s[D3DTSS_ALPHAARG2]);
    k.resultTemp = s[D3DTSS_RESULTARG] == D3DTA_TEMP;
    // 2 stands for a cube map and 1 for any other target; a stage without a texture keeps the
    // key's default.
    if (const TextureStore* store = textures_[i] ? StoreOf(textures_[i]) : nullptr)
      k.texture = store->target == GL_TEXTURE_CUBE_MAP ? 2 : 1;
    // With a vertex shader, stage N reads oTN; otherwise the set its index names.
    k.coordIndex = static_cast<uint8_t>(vertexShaderOn ? i : (s[D3DTSS_TEXCOORDINDEX] & 7));
  }
  key.specularAdd = renderStates_[D3DRS_SPECULARENABLE] != 0;
  return key;
}

// Bit i is set when stage i holds a cube map: cube maps on stages 0 and 3 give 9.
uint32_t GlDevice::CubeStageMask() const {
  uint32_t mask = 0;
  for (int i = 0; i < kStages; ++i)
    if (const TextureStore* store = textures_[i] ? StoreOf(textures_[i]) : nullptr)
      if (store->target == GL_TEXTURE_CUBE_MAP) mask |= 1u << i;
  return mask;
}

// Builds a cache key from everything that alters the shader text, and passes the sources as
// callables so that the text need not be built before the cache asks for it. Vertex shader 3 with
// pixel shader 5, a cube map on stage 0 and no alpha test gives "V3|P5:1|A0". Anything new that
// changes the generated text must also go into the key, or a wrong program is reused. Returns null
// if the pixel shader cannot be translated.
const GlProgram* GlDevice::CurrentProgram() {
  // Direct3D's comparison functions start at 1, which leaves 0 free to mean no alpha test. The
  // function is part of the program; the reference value is a uniform.
  const unsigned alphaFunc = renderStates_[D3DRS_ALPHATESTENABLE] ? renderStates_[D3DRS_ALPHAFUNC] : 0;
  const bool vsOn = IsShaderHandle(vertexShader_);
  std::string key;
  std::function<std::string()> vertexSource, fragmentSource;
  if (vsOn) {
    const VertexShaderObject& vs = vertexShaders_.at(vertexShader_);
    key = "V" + std::to_string(vs.id);
    // One bit per input register declared as D3DCOLOR, so register 5 gives 0x20. The shader source
    // needs it because the declaration, not the shader body, says which inputs are colours.
    uint32_t colorInputs = 0;
    for (const VertexElement& e : vs.elements)
      if (e.type == D3DVSDT_D3DCOLOR && e.reg >= 0 && e.reg < 16) colorInputs |= 1u << e.reg;
    vertexSource = [&vs, colorInputs] { return ShaderVertexSource(vs.body, colorInputs); };
  } else {
    const FixedVertexKey vkey = MakeVertexKey();
    key = "F" + vkey.Bytes();
    vertexSource = [vkey] { return FixedVertexSource(vkey); };
  }
  if (pixelShader_) {
    PixelShaderObject& ps = pixelShaders_.at(pixelShader_);
    // Only stages 0 to 5 count for a pixel shader; a cube map on stage 6 or 7 does not call for
    // another translation.
    const uint32_t mask = CubeStageMask() & 0x3f;
    auto body = ps.bodies.find(mask);
    if (body == ps.bodies.end()) {
      const GlslTranslation t = TranslatePixelShader(ps.function.data(), ps.function.size(), mask);
      if (!t.ok) {
        Unsupported("pixel shader with cube stages " + std::to_string(mask) + ": " + t.error);
        return nullptr;
      }
      body = ps.bodies.emplace(mask, t.body).first;
    }
    key += "|P" + std::to_string(ps.id) + ":" + std::to_string(mask);
    // Map nodes do not move when other masks are added, so this pointer holds for as long as the
    // shader object exists.
    const std::string* text = &body->second;
    fragmentSource = [text, mask, alphaFunc] { return ShaderFragmentSource(*text, mask, alphaFunc); };
  } else {
    const FixedPixelKey pkey = MakePixelKey(vsOn);
    key += "|F" + pkey.Bytes();
    fragmentSource = [pkey, alphaFunc] { return FixedFragmentSource(pkey, alphaFunc); };
  }
  key += "|A" + std::to_string(alphaFunc);
  return programs_.Get(key, vertexSource, fragmentSource, [this](const std::string& line) { Log(line); });
}

// Sends the current state to the program, which must already be in use, since glUniform writes to
// the current one. A negative location means that the program lacks the uniform, and the work for
// it is skipped.
void GlDevice::UploadUniforms(const GlProgram& p) {
  // Clip space is 2 units wide, so 1 / vw is half a pixel: a 640 x 480 viewport gives the fix-up
  // (0, -1, 1/640, -1/480).
  const float vw = static_cast<float>(viewport_.Width), vh = static_cast<float>(viewport_.Height);
  // Rows run top-down (y is negated) and pixel centres sit half a pixel off GL's.
  if (p.posFixup >= 0) glUniform4f(p.posFixup, 0.0f, -1.0f, 1.0f / vw, -1.0f / vh);
  if (p.rhwViewport >= 0)
    glUniform4f(p.rhwViewport, static_cast<float>(viewport_.X), static_cast<float>(viewport_.Y), vw, vh);
  if (p.worldView >= 0) {
    const D3DMATRIX worldView = Multiply(world_, view_);
    // Not transposed: GL reads the Direct3D rows as columns, so M * v in GLSL equals Direct3D's v
    // * M. The projection is sent the same way.
    glUniformMatrix4fv(p.worldView, 1, GL_FALSE, &worldView.m[0][0]);
    if (p.normalMatrix >= 0) {
      float normal[9];
      NormalMatrix(worldView, normal);
      glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, normal);
    }
  }
  if (p.projection >= 0) glUniformMatrix4fv(p.projection, 1, GL_FALSE, &projection_.m[0][0]);
  // Sends four vec4s in one call, relying on D3DMATERIAL8 holding Diffuse, Ambient, Specular and
  // Emissive one after another.
  if (p.material >= 0) glUniform4fv(p.material, 4, &material_.Diffuse.r);
  if (p.materialPower >= 0) glUniform1f(p.materialPower, material_.Power);
  if (p.ambient >= 0) {
    float ambient[4];
    ColorValue(renderStates_[D3DRS_AMBIENT], ambient);
    glUniform4fv(p.ambient, 1, ambient);
  }
  if (p.lightDiffuse >= 0 || p.lightAmbient >= 0) {
    // Zero-filled because all kMaxLights slots are sent, however few lights are enabled.
    float diffuse[kMaxLights][4] = {}, specular[kMaxLights][4] = {}, ambient[kMaxLights][4] = {};
    float position[kMaxLights][4] = {}, direction[kMaxLights][4] = {}, attenuation[kMaxLights][4] = {};
    float spot[kMaxLights][4] = {};
    int n = 0;
    for (DWORD index : enabledLights_) {
      if (n >= kMaxLights) break;
      const D3DLIGHT8& l = lights_.at(index);
      std::memcpy(diffuse[n], &l.Diffuse, sizeof diffuse[n]);
      std::memcpy(specular[n], &l.Specular, sizeof specular[n]);
      std::memcpy(ambient[n], &l.Ambient, sizeof ambient[n]);
      // Lights are given in world space and moved to view space here, matching vertices carried by
      // world * view.
      TransformPoint(l.Position, view_, position[n], 1.0f);
      TransformPoint(l.Direction, view_, direction[n], 0.0f);
      attenuation[n][0] = l.Attenuation0;
      attenuation[n][1] = l.Attenuation1;
      attenuation[n][2] = l.Attenuation2;
      attenuation[n][3] = l.Range;
      // Theta and Phi are full cone angles, so their halves are measured from the axis. A Phi of
      // 90 degrees gives cos 45 = 0.707.
      spot[n][0] = std::cos(l.Theta / 2.0f);
      spot[n][1] = std::cos(l.Phi / 2.0f);
      spot[n][2] = l.Falloff;
      ++n;
    }
    if (p.lightDiffuse >= 0) glUniform4fv(p.lightDiffuse, kMaxLights, &diffuse[0][0]);
    if (p.lightSpecular >= 0) glUniform4fv(p.lightSpecular, kMaxLights, &specular[0][0]);
    if (p.lightAmbient >= 0) glUniform4fv(p.lightAmbient, kMaxLights, &ambient[0][0]);
    if (p.lightPosition >= 0) glUniform4fv(p.lightPosition, kMaxLights, &position[0][0]);
    if (p.lightDirection >= 0) glUniform4fv(p.lightDirection, kMaxLights, &direction[0][0]);
    if (p.lightAttenuation >= 0) glUniform4fv(p.lightAttenuation, kMaxLights, &attenuation[0][0]);
    if (p.lightSpot >= 0) glUniform4fv(p.lightSpot, kMaxLights, &spot[0][0]);
  }
  if (p.textureFactor >= 0) {
    float factor[4];
    ColorValue(renderStates_[D3DRS_TEXTUREFACTOR], factor);
    glUniform4fv(p.textureFactor, 1, factor);
  }
  // Sent on the 0 to 255 scale, not as a fraction: a reference of 128 arrives as 128.0.
  if (p.alphaRef >= 0) glUniform1f(p.alphaRef, static_cast<float>(renderStates_[D3DRS_ALPHAREF] & 0xff));
  // The serials only record which constants this program last received, hence the cast on a const
  // program. Uniform values persist in a GL program, so the arrays are sent again only when the
  // device's serial differs. Code that changes vsConstants_ or psConstants_ must therefore change
  // the matching serial too.
  auto& program = const_cast<GlProgram&>(p);
  if (p.vertexConstants >= 0 && p.vertexConstantSerial != vsConstantSerial_) {
    glUniform4fv(p.vertexConstants, kVertexConstants, vsConstants_.data());
    program.vertexConstantSerial = vsConstantSerial_;
  }
  if (p.pixelConstants >= 0 && p.pixelConstantSerial != psConstantSerial_) {
    glUniform4fv(p.pixelConstants, kPixelConstants, psConstants_.data());
    program.pixelConstantSerial = psConstantSerial_;
  }
  if (p.bumpEnv >= 0) {
    float bump[6][4];
    // The stage states hold the bits of floats in DWORDs, so they are copied rather than
    // converted. The four matrix states have consecutive numbers, which lets k step through them.
    for (int stage = 0; stage < 6; ++stage)
      for (int k = 0; k < 4; ++k)
        std::memcpy(&bump[stage][k], &stageStates_[stage][D3DTSS_BUMPENVMAT00 + k], sizeof(float));
    glUniform4fv(p.bumpEnv, 6, &bump[0][0]);
  }
}

// Points every attribute the current vertex format uses at its stream; the others read constants
// (white diffuse, black specular, (0, 0, 0, 1) elsewhere). `upVertices` replaces stream 0.
HRESULT GlDevice::BindVertexInputs(const BYTE* upVertices, UINT upStride, UINT upCount, GLint baseVertex) {
  std::vector<Attribute> attributes;
  const bool shaderOn = IsShaderHandle(vertexShader_);
  if (shaderOn) {
    for (const VertexElement& e : vertexShaders_.at(vertexShader_).elements) {
      // With a vertex shader, the register number is itself the attribute location.
      Attribute a{e.reg, e.stream, 0, 0, GL_FALSE, e.offset, 0};
      if (!DeclarationAttribute(e.type, &a)) return Unsupported("vertex declaration type");
      attributes.push_back(a);
    }
  } else {
    // The packed size is not used further: the pointers take the stream's own stride, so vertices
    // may have padding after them.
    UINT stride = 0;
    if (!FvfAttributes(vertexShader_, &attributes, &stride))
      return Unsupported("FVF code " + std::to_string(vertexShader_));
  }
  // Enabled arrays persist from draw to draw, so one left by an earlier format would still read
  // its old buffer. All are switched off first, and those the format needs are enabled again
  // below.
  for (int location = 0; location < 16; ++location) {
    glDisableVertexAttribArray(static_cast<GLuint>(location));
    if (!shaderOn && location == kDiffuseAttribute)
      glVertexAttrib4f(location, 1.0f, 1.0f, 1.0f, 1.0f);
    else if (!shaderOn && location == kSpecularAttribute)
      glVertexAttrib4f(location, 0.0f, 0.0f, 0.0f, 0.0f);
    else
      glVertexAttrib4f(static_cast<GLuint>(location), 0.0f, 0.0f, 0.0f, 1.0f);
  }
  if (upVertices) {
    glBindBuffer(GL_ARRAY_BUFFER, upVertexBuffer_);
    // Replaces the whole store, so the driver can supply fresh memory while earlier draws still
    // read the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upStride) * upCount, upVertices, GL_STREAM_DRAW);
  }
  for (const Attribute& a : attributes) {
    UINT stride = 0;
    std::uintptr_t first = 0;  // byte offset of the vertex that index 0 names
    if (upVertices) {
      // The caller's pointer supplies stream 0 and nothing else, so a declaration that reads
      // another stream cannot be drawn this way.
      if (a.stream != 0) return Unsupported("DrawPrimitiveUP with more than stream 0");
      stride = upStride;
    } else {
      const Stream& s = streams_[static_cast<std::size_t>(a.stream)];
      if (!s.buffer) return Unsupported("draw without a vertex buffer on stream " + std::to_string(a.stream));
      stride = s.stride;
      // Moves the start of the data instead of the indices: base vertex 100 with a stride of 32
      // starts 3200 bytes in.
      first = static_cast<std::uintptr_t>(baseVertex) * stride;
      glBindBuffer(GL_ARRAY_BUFFER, s.buffer->Name());
    }
    // A 12-byte element at offset 24 needs a stride of at least 36. This also refuses a stride of
    // 0, which GL would take to mean tightly packed.
    if (a.offset + a.bytes > stride) return Unsupported("vertex larger than its stream's stride");
    glEnableVertexAttribArray(static_cast<GLuint>(a.location));
    // GL records the buffer bound to GL_ARRAY_BUFFER at this call, so the right one must be bound
    // before it; unbinding after the loop does not disturb the attribute.
    glVertexAttribPointer(static_cast<GLuint>(a.location), a.size, a.type, a.normalized, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(first + a.offset));
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return D3D_OK;
}

// The common end of the four draw calls. For an indexed draw the caller has already bound the
// element buffer, and indexOffset is a byte offset into it; `first` counts only for the others.
// upVertices is null when the streams supply the vertices.
HRESULT GlDevice::Draw(D3DPRIMITIVETYPE type, UINT primitives, bool indexed, UINT first, const void* indexOffset,
                       GLenum indexType, GLint baseVertex, const BYTE* upVertices, UINT upStride, UINT upCount) {
  Primitive shape{};
  if (!PrimitiveShape(type, primitives, &shape)) return Unsupported("primitive type");
  // Drawing nothing succeeds, even with no shader set. Strips and fans would otherwise still ask
  // for one or two vertices.
  if (primitives == 0) return D3D_OK;
  if (vertexShader_ == 0) return Unsupported("draw without a vertex shader or FVF");
  // This check and the next let CurrentProgram and BindVertexInputs look the handles up with at(),
  // which would throw on a missing one.
  if (IsShaderHandle(vertexShader_) && !vertexShaders_.count(vertexShader_)) return D3DERR_INVALIDCALL;
  if (pixelShader_ && !pixelShaders_.count(pixelShader_)) return D3DERR_INVALIDCALL;
  const GlProgram* program = CurrentProgram();
  if (!program) return Unsupported("a draw whose program does not build");
  // The base vertex must be added once only. Where the draw call can add it, the attribute
  // pointers get 0; elsewhere they carry it.
  HRESULT hr = BindVertexInputs(upVertices, upStride, upCount, kBaseVertexDraws ? 0 : baseVertex);
  if (FAILED(hr)) return hr;
  glUseProgram(program->name);
  UploadUniforms(*program);
  if (indexed) {
    DrawElements(shape.mode, static_cast<GLsizei>(shape.vertices), indexType, indexOffset, baseVertex);
  } else {
    glDrawArrays(shape.mode, static_cast<GLint>(first), static_cast<GLsizei>(shape.vertices));
  }
  // Reached only after a draw has been issued, so refused and empty ones are not counted.
  throttle_.Drew(primitives);
  return D3D_OK;
}

HRESULT GlDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT start, UINT count) {
  Primitive shape{};
  if (!PrimitiveShape(type, count, &shape)) return Unsupported("primitive type");
  // Stream 0 must hold the vertices drawn.
  const Stream& s = streams_[0];
  // Worked out in 64 bits so that large arguments cannot wrap. Two listed triangles from vertex 10
  // with a stride of 32 need (10 + 6) * 32 = 512 bytes. An unset stream passes here;
  // BindVertexInputs refuses it if the format reads it.
  if (s.buffer && s.stride > 0 && (static_cast<uint64_t>(start) + shape.vertices) * s.stride > s.buffer->Length())
    return D3DERR_INVALIDCALL;
  return Draw(type, count, false, start, nullptr, 0, 0, nullptr, 0, 0);
}

HRESULT GlDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT startIndex,
                                       UINT count) {
  Primitive shape{};
  if (!PrimitiveShape(type, count, &shape)) return Unsupported("primitive type");
  if (!indices_) return Unsupported("indexed draw without indices");
  const UINT indexBytes = indices_->Format() == D3DFMT_INDEX32 ? 4 : 2;
  // Start index 6 and two listed triangles need (6 + 6) * 2 = 24 bytes of 16-bit indices.
  if ((static_cast<uint64_t>(startIndex) + shape.vertices) * indexBytes > indices_->Length()) return D3DERR_INVALIDCALL;
  const Stream& s = streams_[0];
  // Checks the vertex range that the caller declares, shifted by the base vertex.
  if (s.buffer && s.stride > 0 &&
      (static_cast<uint64_t>(baseVertex_) + minIndex + vertexCount) * s.stride > s.buffer->Length())
    return D3DERR_INVALIDCALL;
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_->Name());
  // With an element buffer bound, GL takes the pointer argument as a byte offset into it, hence
  // the cast.
  return Draw(type, count, true, 0, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(startIndex) * indexBytes),
              indexBytes == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, static_cast<GLint>(baseVertex_), nullptr, 0, 0);
}

HRESULT GlDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT stride) {
  Primitive shape{};
  if (!vertices || stride == 0 || !PrimitiveShape(type, count, &shape)) return D3DERR_INVALIDCALL;
  // Direct3D leaves stream 0 unset after a user-pointer draw.
  SetStreamSource(0, nullptr, 0);
  // The vertex count also sets how many bytes are uploaded from the caller's memory: stride *
  // shape.vertices.
  return Draw(type, count, false, 0, nullptr, 0, 0, static_cast<const BYTE*>(vertices), stride, shape.vertices);
}

HRESULT GlDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT count,
                                         const void* indexData, D3DFORMAT indexFormat, const void* vertices,
                                         UINT stride) {
  Primitive shape{};
  if (!vertices || !indexData || stride == 0 || !PrimitiveShape(type, count, &shape)) return D3DERR_INVALIDCALL;
  if (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32) return D3DERR_INVALIDCALL;
  const UINT indexBytes = indexFormat == D3DFMT_INDEX32 ? 4 : 2;
  // As in DrawPrimitiveUP, the user-pointer draw leaves stream 0 unset, and here the indices as
  // well. The device's own index buffer is bound after this, so that it is the one the draw reads.
  SetStreamSource(0, nullptr, 0);
  SetIndices(nullptr, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, upIndexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(shape.vertices) * indexBytes, indexData,
               GL_STREAM_DRAW);
  // Indices count from the start of the caller's array, so the vertices before minIndex are
  // uploaded too: minIndex 4 with 8 vertices uploads 12. The null offset is the start of the
  // indices just uploaded.
  return Draw(type, count, true, 0, nullptr, indexBytes == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, 0,
              static_cast<const BYTE*>(vertices), stride, minIndex + vertexCount);
}

}  // namespace skv::gl
