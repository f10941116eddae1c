// Render states, texture-stage states, transforms, lights, material, viewport, and the bindings of
// textures, streams and indices. Simple GL state follows each call at once; what shapes the
// generated programs is read when drawing.
#include <algorithm>
#include <cstring>

#include "platform/gl/gl_device.h"
#include "platform/gl/gl_matrix.h"
#include "platform/d3d8_accepted_states.h"
#include "platform/d3d8_defaults.h"

namespace skv::gl {

namespace {

// Holds the device's drawing state and passes the simple parts on to GL. Most setters check their
// arguments first and store only what passes, so a refused call leaves the earlier state in place,
// and the getters answer from the stored copies rather than from GL. The Apply methods read the
// stored tables, so a value must be stored before it is applied. SetDefaultStates fills the same
// tables and applies them in one go, and needs a render target to size the viewport. Bound
// textures, vertex buffers and index buffers each hold a reference for as long as they stay bound.
float BitsFloat(DWORD d) {
  float f = 0;
  std::memcpy(&f, &d, sizeof f);
  return f;
}

D3DMATRIX Identity() {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  return m;
}

// The two "both" factors never get this far as a source, since ApplyBlend takes them out first. A
// value not listed becomes GL_ONE.
GLenum BlendFactor(DWORD blend) {
  switch (blend) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
  }
}

// Both APIs number the eight comparisons in the same order, Direct3D from 1 and GL from GL_NEVER.
// D3DCMP_LESSEQUAL is 4, so it gives GL_NEVER + 3, which is GL_LEQUAL. The clamp turns 0 into
// GL_NEVER and anything above 8 into GL_ALWAYS.
GLenum CompareFunc(DWORD cmp) { return GL_NEVER + (std::clamp<DWORD>(cmp, D3DCMP_NEVER, D3DCMP_ALWAYS) - 1); }

// The names cross over: Direct3D's plain INCR and DECR wrap around, while GL's plain GL_INCR and
// GL_DECR saturate.
GLenum StencilOp(DWORD op) {
  switch (op) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
  }
}

GLint AddressMode(DWORD mode) {
  switch (mode) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return kBorderAddressMode;
    default: return GL_REPEAT;
  }
}

}  // namespace

void GlDevice::SetDefaultStates() {
  // The whole table is filled before anything is applied, because blending and stencil calls each
  // read several entries at once.
  FillDefaultRenderStates(renderStates_, params_.EnableAutoDepthStencil);
  const auto& rs = renderStates_;
  // One member stands for each group that shares a GL call: D3DRS_SRCBLEND also sends the
  // destination factor and the operation, D3DRS_STENCILFUNC the reference and mask,
  // D3DRS_STENCILFAIL the other two stencil operations.
  for (DWORD state : {D3DRS_ZENABLE, D3DRS_FILLMODE, D3DRS_ZWRITEENABLE, D3DRS_ZFUNC, D3DRS_ALPHABLENDENABLE,
                      D3DRS_SRCBLEND, D3DRS_STENCILFUNC, D3DRS_STENCILFAIL, D3DRS_CULLMODE, D3DRS_DITHERENABLE,
                      D3DRS_ZBIAS, D3DRS_STENCILENABLE, D3DRS_STENCILWRITEMASK, D3DRS_COLORWRITEENABLE})
    ApplyRenderState(static_cast<D3DRENDERSTATETYPE>(state), rs[state]);

  for (int stage = 0; stage < kStages; ++stage) {
    FillDefaultStageStates(stageStates_[stage], static_cast<DWORD>(stage));
    ApplySampler(static_cast<DWORD>(stage));
  }
  world_ = view_ = projection_ = Identity();
  textureTransforms_.fill(Identity());
  material_ = {};
  lights_.clear();
  enabledLights_.clear();
  // The default viewport covers the whole current render target, so the target has to be in place
  // first.
  viewport_ = {0, 0, renderTarget_->Width(), renderTarget_->Height(), 0.0f, 1.0f};
  ApplyViewport();
  vertexShader_ = 0;
  pixelShader_ = 0;
  vsConstants_.fill(0.0f);
  psConstants_.fill(0.0f);
  // The constants changed, so their serials move on just as in the constant setters; a copy tagged
  // with an older serial can then be told apart.
  ++vsConstantSerial_;
  ++psConstantSerial_;
}

void GlDevice::ApplyViewport() {
  const auto top = static_cast<LONG>(viewport_.Y);
  // GL wants the edge with the lowest row in its own order, so TargetRow is given both edges: Y 10
  // with Height 100 passes 10 and 110.
  glViewport(static_cast<GLint>(viewport_.X), TargetRow(top, top + static_cast<LONG>(viewport_.Height)),
             static_cast<GLsizei>(viewport_.Width), static_cast<GLsizei>(viewport_.Height));
  DepthRange(viewport_.MinZ, viewport_.MaxZ);
}

// GL takes both factors in one call, so a change to either sends the pair again from the stored
// table.
void GlDevice::ApplyBlend() {
  const DWORD src = renderStates_[D3DRS_SRCBLEND], dest = renderStates_[D3DRS_DESTBLEND];
  // The two "both" factors set the source and destination together.
  if (src == D3DBLEND_BOTHSRCALPHA)
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  else if (src == D3DBLEND_BOTHINVSRCALPHA)
    glBlendFunc(GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA);
  else
    glBlendFunc(BlendFactor(src), BlendFactor(dest));
  // D3DBLENDOP_SUBTRACT is source minus destination and REVSUBTRACT the reverse, as in GL. The
  // minimum and maximum equations ignore the factors set above.
  switch (renderStates_[D3DRS_BLENDOP]) {
    case D3DBLENDOP_SUBTRACT: glBlendEquation(GL_FUNC_SUBTRACT); break;
    case D3DBLENDOP_REVSUBTRACT: glBlendEquation(GL_FUNC_REVERSE_SUBTRACT); break;
    case D3DBLENDOP_MIN: glBlendEquation(GL_MIN); break;
    case D3DBLENDOP_MAX: glBlendEquation(GL_MAX); break;
    default: glBlendEquation(GL_FUNC_ADD); break;
  }
}

// We always draw with Direct3D's rows top-down, so a triangle Direct3D sees clockwise is
// counter-clockwise to GL: culling Direct3D's CCW triangles culls GL's clockwise (back) ones. In
// the window the upper-left clip origin turns the rows over and GL's sense of front with them.
void GlDevice::ApplyCull() {
  const DWORD mode = renderStates_[D3DRS_CULLMODE];
  if (mode == D3DCULL_NONE) {
    glDisable(GL_CULL_FACE);
    return;
  }
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glCullFace(mode == D3DCULL_CW ? GL_FRONT : GL_BACK);
}

// D3DRS_ZBIAS 0..16 pulls coplanar polygons towards the viewer by that many steps of the depth
// buffer's resolution.
void GlDevice::ApplyDepthBias() {
  // Values above 16 count as 16.
  const DWORD bias = std::min<DWORD>(renderStates_[D3DRS_ZBIAS], 16);
  if (bias == 0) {
    glDisable(GL_POLYGON_OFFSET_FILL);
    EnablePolygonOffsetLines(false);
    return;
  }
  glEnable(GL_POLYGON_OFFSET_FILL);
  EnablePolygonOffsetLines(true);
  // The slope factor is 0, so the shift does not depend on the polygon's angle. A bias of 3 gives
  // -3 * kDepthBiasUnits.
  glPolygonOffset(0.0f, -static_cast<float>(bias) * kDepthBiasUnits);
}

// Single states use the value passed in, but blending, culling, depth bias and the grouped stencil
// states ignore it and read renderStates_, so callers store the value first. A state with no case
// here makes no GL call.
void GlDevice::ApplyRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  switch (state) {
    case D3DRS_ZENABLE:
      // Any non-zero value turns the test on, so D3DZB_USEW acts like D3DZB_TRUE.
      if (value)
        glEnable(GL_DEPTH_TEST);
      else
        glDisable(GL_DEPTH_TEST);
      break;
    case D3DRS_FILLMODE: SelectFillMode(value); break;
    case D3DRS_ZWRITEENABLE: glDepthMask(value ? GL_TRUE : GL_FALSE); break;
    case D3DRS_ZFUNC: glDepthFunc(CompareFunc(value)); break;
    case D3DRS_ALPHABLENDENABLE:
      if (value)
        glEnable(GL_BLEND);
      else
        glDisable(GL_BLEND);
      break;
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
    case D3DRS_BLENDOP: ApplyBlend(); break;
    case D3DRS_CULLMODE: ApplyCull(); break;
    case D3DRS_DITHERENABLE:
      if (value)
        glEnable(GL_DITHER);
      else
        glDisable(GL_DITHER);
      break;
    case D3DRS_ZBIAS: ApplyDepthBias(); break;
    case D3DRS_COLORWRITEENABLE:
      glColorMask(value & D3DCOLORWRITEENABLE_RED ? GL_TRUE : GL_FALSE,
                  value & D3DCOLORWRITEENABLE_GREEN ? GL_TRUE : GL_FALSE,
                  value & D3DCOLORWRITEENABLE_BLUE ? GL_TRUE : GL_FALSE,
                  value & D3DCOLORWRITEENABLE_ALPHA ? GL_TRUE : GL_FALSE);
      break;
    case D3DRS_STENCILENABLE:
      if (value)
        glEnable(GL_STENCIL_TEST);
      else
        glDisable(GL_STENCIL_TEST);
      break;
    case D3DRS_STENCILFUNC:
    case D3DRS_STENCILREF:
    case D3DRS_STENCILMASK:
      // GL sets function, reference and mask together, so changing one of them sends all three
      // again.
      glStencilFunc(CompareFunc(renderStates_[D3DRS_STENCILFUNC]), static_cast<GLint>(renderStates_[D3DRS_STENCILREF]),
                    renderStates_[D3DRS_STENCILMASK]);
      break;
    case D3DRS_STENCILFAIL:
    case D3DRS_STENCILZFAIL:
    case D3DRS_STENCILPASS:
      // The three outcomes also share a single GL call and are sent together.
      glStencilOp(StencilOp(renderStates_[D3DRS_STENCILFAIL]), StencilOp(renderStates_[D3DRS_STENCILZFAIL]),
                  StencilOp(renderStates_[D3DRS_STENCILPASS]));
      break;
    case D3DRS_STENCILWRITEMASK: glStencilMask(value); break;
    default: break;
  }
}

HRESULT GlDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  const auto index = static_cast<DWORD>(state);
  if (index >= renderStates_.size()) return Unsupported("render state " + std::to_string(index));
  auto refuse = [&](const char* what) {
    return Unsupported(std::string(what) + " (render state " + std::to_string(index) + " = " + std::to_string(value) +
                       ")");
  };
  // The check comes before the store, so a refused value never reaches the table or GL.
  if (const char* what = RefusedRenderState(state, value)) return refuse(what);
  renderStates_[index] = value;
  ApplyRenderState(state, value);
  return D3D_OK;
}

HRESULT GlDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  const auto index = static_cast<DWORD>(state);
  if (!value || index >= renderStates_.size()) return D3DERR_INVALIDCALL;
  *value = renderStates_[index];
  return D3D_OK;
}

// Rebuilds every parameter of the stage's sampler object from the stored stage states, so it can
// be called after any of them changes, in any order.
void GlDevice::ApplySampler(DWORD stage) {
  const auto& s = stageStates_[stage];
  const GLuint sampler = samplers_[stage];
  // Filters are compared by number: D3DTEXF_LINEAR and everything above it, anisotropic included,
  // count as linear.
  const bool linear = s[D3DTSS_MINFILTER] >= D3DTEXF_LINEAR;
  GLint minFilter = linear ? GL_LINEAR : GL_NEAREST;
  // GL folds the minifying and mip filters into one value. With no mip filter the plain filter
  // stays and only the base level is sampled; linear minifying with point mips gives
  // GL_LINEAR_MIPMAP_NEAREST.
  if (s[D3DTSS_MIPFILTER] == D3DTEXF_POINT) minFilter = linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
  if (s[D3DTSS_MIPFILTER] >= D3DTEXF_LINEAR) minFilter = linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
  glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
  glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, s[D3DTSS_MAGFILTER] >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, AddressMode(s[D3DTSS_ADDRESSU]));
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, AddressMode(s[D3DTSS_ADDRESSV]));
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, AddressMode(s[D3DTSS_ADDRESSW]));
  const DWORD c = s[D3DTSS_BORDERCOLOR];
  // The colour is packed as ARGB and GL wants red first: 0x80ff0000 becomes 1, 0, 0 and an alpha
  // of about 0.5.
  const float border[4] = {static_cast<float>((c >> 16) & 0xff) / 255.0f, static_cast<float>((c >> 8) & 0xff) / 255.0f,
                           static_cast<float>(c & 0xff) / 255.0f, static_cast<float>(c >> 24) / 255.0f};
  // The bias is a float carried in a DWORD, so its bits are copied, not converted: 0x3f800000
  // means 1.0.
  SetSamplerBorderAndBias(sampler, border, BitsFloat(s[D3DTSS_MIPMAPLODBIAS]));
  // Direct3D's maximum mip level names the largest image allowed, which is GL's minimum level of
  // detail. A value of 2 keeps levels 0 and 1 from being sampled.
  glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(s[D3DTSS_MAXMIPLEVEL]));
}

HRESULT GlDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  // Stage state numbers start at 1, so 0 is refused along with anything from 32 up.
  if (stage >= kStages || type <= 0 || type >= 32) return Unsupported("texture stage state out of range");
  auto refuse = [&](const char* what) {
    return Unsupported(std::string(what) + " (stage " + std::to_string(stage) + " state " + std::to_string(type) +
                       " = " + std::to_string(value) + ")");
  };
  if (const char* what = RefusedStageState(type, value)) return refuse(what);
  stageStates_[stage][type] = value;
  // The sampler states run in one block from D3DTSS_ADDRESSU to D3DTSS_MAXANISOTROPY, except
  // D3DTSS_ADDRESSW, which is numbered after it and needs the test of its own below.
  if (type >= D3DTSS_ADDRESSU && type <= D3DTSS_MAXANISOTROPY) ApplySampler(stage);
  if (type == D3DTSS_ADDRESSW) ApplySampler(stage);
  return D3D_OK;
}

HRESULT GlDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
  if (!value || stage >= kStages || type <= 0 || type >= 32) return D3DERR_INVALIDCALL;
  *value = stageStates_[stage][type];
  return D3D_OK;
}

HRESULT GlDevice::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) {
  if (stage >= kStages) return Unsupported("SetTexture beyond stage 7");
  TextureStore* store = texture ? StoreOf(texture) : nullptr;
  // A texture that StoreOf finds no store for, or whose store has no GL name, is refused before
  // any reference count or binding changes.
  if (texture && (!store || !store->name)) return D3DERR_INVALIDCALL;
  // The new reference is taken before the old one is dropped. Setting the texture already bound
  // would otherwise risk freeing it in between.
  if (texture) texture->AddRef();
  if (textures_[stage]) textures_[stage]->Release();
  textures_[stage] = texture;
  glActiveTexture(GL_TEXTURE0 + stage);
  if (store) {
    // A GL unit has separate 2D and cube bindings. Clearing the one not used keeps a texture from
    // an earlier call from staying bound beside the new one.
    glBindTexture(store->target == GL_TEXTURE_2D ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, 0);
    glBindTexture(store->target, store->name);
  } else {
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
  }
  // Unit 0 is made active again, as SetGammaRamp and PresentThroughRamp also leave it.
  glActiveTexture(GL_TEXTURE0);
  return D3D_OK;
}

HRESULT GlDevice::GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) {
  if (!texture || stage >= kStages) return D3DERR_INVALIDCALL;
  *texture = textures_[stage];
  // The caller gets a reference of its own and has to release it.
  if (*texture) (*texture)->AddRef();
  return D3D_OK;
}

HRESULT GlDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  if (!matrix) return D3DERR_INVALIDCALL;
  const auto index = static_cast<DWORD>(state);
  // Only the first world matrix is kept; the further ones for vertex blending fall through to the
  // refusal. Texture matrices are indexed from D3DTS_TEXTURE0, so D3DTS_TEXTURE2 lands in slot 2.
  if (state == D3DTS_WORLD)
    world_ = *matrix;
  else if (state == D3DTS_VIEW)
    view_ = *matrix;
  else if (state == D3DTS_PROJECTION)
    projection_ = *matrix;
  else if (index >= D3DTS_TEXTURE0 && index <= D3DTS_TEXTURE7)
    textureTransforms_[index - D3DTS_TEXTURE0] = *matrix;
  else
    return Unsupported("transform " + std::to_string(index));
  return D3D_OK;
}

HRESULT GlDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
  if (!matrix) return D3DERR_INVALIDCALL;
  const auto index = static_cast<DWORD>(state);
  if (state == D3DTS_WORLD)
    *matrix = world_;
  else if (state == D3DTS_VIEW)
    *matrix = view_;
  else if (state == D3DTS_PROJECTION)
    *matrix = projection_;
  else if (index >= D3DTS_TEXTURE0 && index <= D3DTS_TEXTURE7)
    *matrix = textureTransforms_[index - D3DTS_TEXTURE0];
  else
    return Unsupported("transform " + std::to_string(index));
  return D3D_OK;
}

HRESULT GlDevice::MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  if (!matrix) return D3DERR_INVALIDCALL;
  D3DMATRIX current{};
  // Reading and writing go through GetTransform and SetTransform, so the same set of transforms is
  // accepted and an unsupported one is refused before any multiplication.
  const HRESULT hr = GetTransform(state, &current);
  if (FAILED(hr)) return hr;
  const D3DMATRIX product = Multiply(current, *matrix);
  return SetTransform(state, &product);
}

HRESULT GlDevice::SetViewport(const D3DVIEWPORT8* viewport) {
  if (!viewport) return D3DERR_INVALIDCALL;
  // The rectangle must be non-empty and lie inside the current render target, with depths ordered
  // within 0 to 1. On a target 640 wide, X 600 allows a Width of 40 but not 41.
  if (viewport->Width == 0 || viewport->Height == 0 || viewport->X + viewport->Width > renderTarget_->Width() ||
      viewport->Y + viewport->Height > renderTarget_->Height() || viewport->MinZ < 0.0f || viewport->MaxZ > 1.0f ||
      viewport->MinZ > viewport->MaxZ)
    return D3DERR_INVALIDCALL;
  viewport_ = *viewport;
  ApplyViewport();
  return D3D_OK;
}

HRESULT GlDevice::GetViewport(D3DVIEWPORT8* viewport) {
  if (!viewport) return D3DERR_INVALIDCALL;
  *viewport = viewport_;
  return D3D_OK;
}

HRESULT GlDevice::SetMaterial(const D3DMATERIAL8* material) {
  if (!material) return D3DERR_INVALIDCALL;
  material_ = *material;
  return D3D_OK;
}

HRESULT GlDevice::GetMaterial(D3DMATERIAL8* material) {
  if (!material) return D3DERR_INVALIDCALL;
  *material = material_;
  return D3D_OK;
}

HRESULT GlDevice::SetLight(DWORD index, const D3DLIGHT8* light) {
  if (!light) return D3DERR_INVALIDCALL;
  // The three light types are numbered in a row, so two comparisons cover them. Range is checked
  // only for point and spot lights, since a directional light has none.
  if (light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL) return D3DERR_INVALIDCALL;
  if (light->Type != D3DLIGHT_DIRECTIONAL && light->Range < 0.0f) return D3DERR_INVALIDCALL;
  // Setting an index again replaces its light and does not touch whether it is enabled.
  lights_[index] = *light;
  return D3D_OK;
}

HRESULT GlDevice::GetLight(DWORD index, D3DLIGHT8* light) {
  const auto found = lights_.find(index);
  if (!light || found == lights_.end()) return D3DERR_INVALIDCALL;
  *light = found->second;
  return D3D_OK;
}

// Enabling a light never set gives Direct3D's default: a white directional light along +z.
HRESULT GlDevice::LightEnable(DWORD index, BOOL enable) {
  if (enable && !lights_.count(index)) {
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
    light.Direction = {0.0f, 0.0f, 1.0f};
    lights_[index] = light;
  }
  if (enable) {
    // The limit applies only to a light not yet enabled, so enabling one of the full set again
    // still succeeds.
    if (enabledLights_.size() >= kMaxLights && !enabledLights_.count(index)) return Unsupported("more than 8 lights");
    enabledLights_.insert(index);
  } else {
    enabledLights_.erase(index);
  }
  return D3D_OK;
}

HRESULT GlDevice::GetLightEnable(DWORD index, BOOL* enable) {
  // Only an index that has been set or enabled before has an answer; a light that was later
  // disabled still exists and reports FALSE.
  if (!enable || !lights_.count(index)) return D3DERR_INVALIDCALL;
  *enable = enabledLights_.count(index) ? TRUE : FALSE;
  return D3D_OK;
}

HRESULT GlDevice::SetStreamSource(UINT number, IDirect3DVertexBuffer8* data, UINT stride) {
  if (number >= kStreams) return D3DERR_INVALIDCALL;
  // The cast accepts only this device's own buffer class, so a foreign implementation of the
  // interface is refused. A null buffer is allowed and unbinds the stream.
  auto* buffer = data ? dynamic_cast<GlVertexBuffer*>(data) : nullptr;
  if (data && !buffer) return D3DERR_INVALIDCALL;
  // As with textures, the reference is added before the old one is released, so setting the same
  // buffer again cannot destroy it.
  if (buffer) buffer->AddRef();
  if (streams_[number].buffer) streams_[number].buffer->Release();
  streams_[number] = {buffer, stride};
  return D3D_OK;
}

HRESULT GlDevice::GetStreamSource(UINT number, IDirect3DVertexBuffer8** data, UINT* stride) {
  if (number >= kStreams || !data || !stride) return D3DERR_INVALIDCALL;
  *data = streams_[number].buffer;
  if (*data) (*data)->AddRef();
  *stride = streams_[number].stride;
  return D3D_OK;
}

HRESULT GlDevice::SetIndices(IDirect3DIndexBuffer8* data, UINT baseVertex) {
  // Follows the same rules as SetStreamSource: only this device's index buffer class, null to
  // unbind, and the new reference taken first.
  auto* buffer = data ? dynamic_cast<GlIndexBuffer*>(data) : nullptr;
  if (data && !buffer) return D3DERR_INVALIDCALL;
  if (buffer) buffer->AddRef();
  if (indices_) indices_->Release();
  indices_ = buffer;
  baseVertex_ = baseVertex;
  return D3D_OK;
}

HRESULT GlDevice::GetIndices(IDirect3DIndexBuffer8** data, UINT* baseVertex) {
  if (!data || !baseVertex) return D3DERR_INVALIDCALL;
  *data = indices_;
  if (*data) (*data)->AddRef();
  *baseVertex = baseVertex_;
  return D3D_OK;
}

HRESULT GlDevice::SetVertexShaderConstant(DWORD reg, const void* data, DWORD count) {
  // Subtracting from the limit, after reg is known not to exceed it, avoids a wrapped sum when
  // count is huge. A reg equal to the limit passes only with a count of 0, which copies nothing.
  if (!data || reg > kVertexConstants || count > kVertexConstants - reg) return D3DERR_INVALIDCALL;
  // A register is four floats, so register 5 begins at float 20 and a count of 2 copies 32 bytes.
  std::memcpy(vsConstants_.data() + reg * 4, data, count * 4 * sizeof(float));
  ++vsConstantSerial_;
  return D3D_OK;
}

HRESULT GlDevice::GetVertexShaderConstant(DWORD reg, void* data, DWORD count) {
  if (!data || reg > kVertexConstants || count > kVertexConstants - reg) return D3DERR_INVALIDCALL;
  std::memcpy(data, vsConstants_.data() + reg * 4, count * 4 * sizeof(float));
  return D3D_OK;
}

HRESULT GlDevice::SetPixelShaderConstant(DWORD reg, const void* data, DWORD count) {
  // The same range test as for vertex constants, against the pixel shader's own limit.
  if (!data || reg > kPixelConstants || count > kPixelConstants - reg) return D3DERR_INVALIDCALL;
  std::memcpy(psConstants_.data() + reg * 4, data, count * 4 * sizeof(float));
  // Pixel constants have a serial of their own, so changing them does not mark the vertex
  // constants as changed.
  ++psConstantSerial_;
  return D3D_OK;
}

HRESULT GlDevice::GetPixelShaderConstant(DWORD reg, void* data, DWORD count) {
  if (!data || reg > kPixelConstants || count > kPixelConstants - reg) return D3DERR_INVALIDCALL;
  // The copy is made from the stored array, so the serial stays as it was.
  std::memcpy(data, psConstants_.data() + reg * 4, count * 4 * sizeof(float));
  return D3D_OK;
}

}  // namespace skv::gl
