/*
 * Adds light to a mesh by drawing it again for each light. The eye and the shaders are set once,
 * then each turn of the loop loads one light's constants before EmdMesh::Draw uses them.
 */
#include "model/bump_lighting.h"

#include "model/emd_mesh.h"

namespace skv {

namespace {

D3DXVECTOR4 ModelPoint(const D3DXVECTOR3& p, const D3DXMATRIX& toModel) {
  D3DXVECTOR3 out;
  D3DXVec3TransformCoord(&out, &p, &toModel);
  return D3DXVECTOR4(out.x, out.y, out.z, 1.0f);
}

}  // namespace

void DrawBumpPasses(IDirect3DDevice8* device, EmdMesh& model, const D3DXPLANE* frustum, const BumpShaderPair& shaders,
                    const D3DXVECTOR3& eye, const BumpLight* lights, int lightCount) {
  // Makes Draw enable blending in both of its passes. It is switched off at the end, whatever it
  // was before the call.
  model.blendOn = true;
  D3DXMATRIX toModel;
  D3DXMatrixInverse(&toModel, nullptr, &model.world);
  const D3DXVECTOR4 modelEye = ModelPoint(eye, toModel);
  device->SetVertexShaderConstant(kVsEyePosition, &modelEye, 1);
  model.vertexShader = shaders.vertex;
  device->SetPixelShader(shaders.pixel);
  for (int i = 0; i < lightCount; ++i) {
    const BumpLight& light = lights[i];
    const D3DXVECTOR4 colour(light.colour.x, light.colour.y, light.colour.z, kLightColourAlpha);
    device->SetPixelShaderConstant(kPsLightColour, &colour, 1);
    const D3DXVECTOR4 position = ModelPoint(light.position, toModel);
    device->SetVertexShaderConstant(kVsLightPosition, &position, 1);
    // The falloff texture is addressed in the model's own units.
    const float t = light.range / model.scale.x;
    // Range 100 at scale 2 gives t = 50 and (0.02, 50, 2500, 0.0004). Only scale.x is used, so the
    // scale is taken as uniform, and neither it nor the range may be zero.
    const D3DXVECTOR4 range(1.0f / t, t, t * t, 1.0f / (t * t));
    device->SetVertexShaderConstant(kVsLightRange, &range, 1);
    model.Draw(device, frustum);
  }
  model.blendOn = false;
}

}  // namespace skv
