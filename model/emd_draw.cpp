// Drawing: per-object culling, the opaque and alpha passes, material changes and the device
// states the draw leaves behind.
#include "gfx/vertex_buffer_pool.h"
#include "model/emd_mesh.h"
#include "model/texture_provider.h"
#include "geometry/geometry.h"

namespace skv {

namespace {

// Row vector times matrix, with the translation in the fourth row. There is no divide by w, so the
// world matrix must be affine.
D3DXVECTOR3 Transform(const D3DXMATRIX& w, float x, float y, float z) {
  D3DXVECTOR3 r;
  r.x = x * w._11 + y * w._21 + z * w._31 + w._41;
  r.y = x * w._12 + y * w._22 + z * w._32 + w._42;
  r.z = x * w._13 + y * w._23 + z * w._33 + w._43;
  return r;
}

// Bits 0, 1 and 2 of the index choose the maximum for x, y and z: corner 5 is (max x, min y, max
// z).
void BoxCorners(const D3DXVECTOR3& mn, const D3DXVECTOR3& mx, D3DXVECTOR3* out) {
  for (int i = 0; i < 8; ++i) {
    out[i].x = (i & 1) ? mx.x : mn.x;
    out[i].y = (i & 2) ? mx.y : mn.y;
    out[i].z = (i & 4) ? mx.z : mn.z;
  }
}

// The object's box moved by the world matrix, re-boxed along the axes, tested against the planes.
bool ObjectVisible(const EmdObject& obj, const D3DXMATRIX& world, const D3DXPLANE* frustum) {
  // Without planes nothing is culled.
  if (!frustum) return true;
  D3DXVECTOR3 corners[8];
  BoxCorners(obj.boxMin, obj.boxMax, corners);
  D3DXVECTOR3 mn = Transform(world, corners[0].x, corners[0].y, corners[0].z);
  D3DXVECTOR3 mx = mn;
  for (int i = 1; i < 8; ++i) {
    const D3DXVECTOR3 p = Transform(world, corners[i].x, corners[i].y, corners[i].z);
    if (p.x < mn.x) mn.x = p.x;
    if (p.y < mn.y) mn.y = p.y;
    if (p.z < mn.z) mn.z = p.z;
    if (p.x > mx.x) mx.x = p.x;
    if (p.y > mx.y) mx.y = p.y;
    if (p.z > mx.z) mx.z = p.z;
  }
  // The new box encloses the turned one and may be larger: a unit cube turned 45 degrees about y
  // becomes about 1.41 wide in x and z. An object just outside the view may therefore still be
  // drawn.
  BoxCorners(mn, mx, corners);
  return BoxInFrustum(corners, frustum);
}

}  // namespace

void EmdMesh::Draw(IDirect3DDevice8* device, const D3DXPLANE* frustum) {
  if (!device) return;
  D3DMATRIX savedWorld;
  device->GetTransform(D3DTS_WORLD, &savedWorld);
  device->SetTransform(D3DTS_WORLD, &world);
  // Matches no material, not even -1 (no texture), so the first group binds its own. The value
  // carries over into the alpha pass, where the last binding still holds.
  int lastMaterial = -2;

  for (int pass = 0; pass < 2; ++pass) {
    const bool alphaPass = pass == 1;
    if (blendOn) device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    if (alphaPass) {
      device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
      device->SetRenderState(D3DRS_ALPHAREF, 50);
    }
    for (std::size_t o = 0; o < objects.size(); ++o) {
      EmdObject& obj = objects[o];
      if (obj.vertexCount <= 0) continue;
      // Object 10, for example, is bit 2 of byte 1. The mask needs a byte for each started group
      // of eight objects.
      if (drawnObjects && !((drawnObjects[o >> 3] >> (o & 7)) & 1)) continue;
      if (!ObjectVisible(obj, world, frustum)) continue;
      // Skinning waits until an object has passed the culling, so a model wholly out of view costs
      // none. SkinMesh updates all objects and clears the flag, so it runs at most once per draw.
      if (poseDirty) SkinMesh();
      if (pool) pool->SetStream(0, obj.vertexBuffer);
      // Set after the stream, so that the mesh's own shader has the last word.
      if (vertexShader != 0) device->SetVertexShader(vertexShader);
      for (const EmdFaceGroup& group : obj.faceGroups) {
        // Each group with faces is drawn in exactly one of the two passes.
        if (group.faceCount <= 0 || group.alphaTextured != alphaPass) continue;
        if (texturesOn && group.materialIndex != lastMaterial) {
          if (group.materialIndex == -1) {
            device->SetTexture(0, nullptr);
          } else {
            // Any index other than -1 must lie within materials; only materialTextures may be
            // shorter.
            const std::size_t index = static_cast<std::size_t>(group.materialIndex);
            const EmdMaterial& m = materials[index];
            // Slots -1 (unbound) for a material whose textures were never looked up.
            static const EmdMaterialTextures kUnbound;
            const EmdMaterialTextures& maps = index < materialTextures.size() ? materialTextures[index] : kUnbound;
            if (textures) textures->SetTexture(0, maps.colourMap);
            device->SetTextureStageState(0, D3DTSS_ADDRESSU, m.wrapU ? D3DTADDRESS_WRAP : D3DTADDRESS_MIRROR);
            device->SetTextureStageState(0, D3DTSS_ADDRESSV, m.wrapV ? D3DTADDRESS_WRAP : D3DTADDRESS_MIRROR);
            if (secondTextureOn && textures) textures->SetTexture(1, maps.secondMap);
          }
          lastMaterial = group.materialIndex;
        }
        if (pool) pool->SetIndices(group.indexBuffer);
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(obj.vertexCount), 0,
                                     static_cast<UINT>(group.faceCount));
      }
    }
    if (alphaPass) {
      device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
      device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
      // This factor stays set after the draw, and blending is off. A caller that needs another
      // factor must set it again before its next draw.
      device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    } else if (blendOn) {
      device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    }
  }

  // Materials may have left mirrored addressing on stage 0, which would carry over to whatever is
  // drawn next.
  device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
  device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
  device->SetTexture(1, nullptr);
  device->SetTransform(D3DTS_WORLD, &savedWorld);
}

}  // namespace skv
