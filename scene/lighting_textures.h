// The three generated lighting textures of the bump path: a normalisation cube map, the
// distance falloff ramp and the specular power ramp. Each object owns its texture and releases it
// (Release, at the latest when destroyed). Created once at scene set-up, only on the
// bump path; released with the scene's other device objects, before the device.
#pragma once
#include "platform/d3dx8.h"
#include "report/reporter.h"

namespace skv {

class ProceduralTexture {
 public:
  virtual ~ProceduralTexture();
  ProceduralTexture(const ProceduralTexture&) = delete;
  ProceduralTexture& operator=(const ProceduralTexture&) = delete;

  // Creates the texture with its full mip chain in the managed pool and fills every texel of every
  // level with Evaluate. On failure logs why through the reporter and leaves the texture absent.
  virtual HRESULT Create(IDirect3DDevice8* device, const Reporter& report) = 0;

  // The colour of the texel whose centre is at `coord` (u, v for a 2D texture; the direction for a
  // cube map), as red, green, blue, alpha in 0..1; a one-channel format takes the first.
  virtual D3DXVECTOR4 Evaluate(const D3DXVECTOR3& coord, const D3DXVECTOR3& texelSize) const = 0;

  IDirect3DBaseTexture8* Texture() const { return texture_; }
  // Lets go of the texture; Texture() is null afterwards.
  void Release();

 protected:
  ProceduralTexture(D3DFORMAT format, UINT width, UINT height) : format_(format), width_(width), height_(height) {}

  IDirect3DDevice8* device_ = nullptr;
  IDirect3DBaseTexture8* texture_ = nullptr;
  UINT mipLevels_ = 0;  // handed to the requirements check: the full chain
  D3DFORMAT format_;
  UINT width_;
  UINT height_;  // for a cube map, the edge length
};

class ProceduralTexture2D : public ProceduralTexture {
 public:
  HRESULT Create(IDirect3DDevice8* device, const Reporter& report) override;

 protected:
  explicit ProceduralTexture2D(UINT width = 1, UINT height = 1, D3DFORMAT format = D3DFMT_A8R8G8B8)
      : ProceduralTexture(format, width, height) {}
};

class ProceduralCubeTexture : public ProceduralTexture {
 public:
  HRESULT Create(IDirect3DDevice8* device, const Reporter& report) override;

 protected:
  explicit ProceduralCubeTexture(UINT edge = 1, D3DFORMAT format = D3DFMT_A8R8G8B8)
      : ProceduralTexture(format, edge, edge) {}
};

// rgb = normalize(d) / 2 + 0.5, alpha 1: a direction packed into a colour, per cube texel.
class NormalisationCubeMap : public ProceduralCubeTexture {
 public:
  NormalisationCubeMap() : ProceduralCubeTexture(128) {}
  D3DXVECTOR4 Evaluate(const D3DXVECTOR3& coord, const D3DXVECTOR3& texelSize) const override;
};

// Light falloff over the squared distance in units of the light's range.
class FalloffRamp : public ProceduralTexture2D {
 public:
  FalloffRamp() : ProceduralTexture2D(1024, 1) {}
  D3DXVECTOR4 Evaluate(const D3DXVECTOR3& coord, const D3DXVECTOR3& texelSize) const override;
};

// Specular highlight: 0.7 * cos^32 of the half-angle, looked up by its square.
class SpecularRamp : public ProceduralTexture2D {
 public:
  SpecularRamp() : ProceduralTexture2D(512, 1, D3DFMT_L8) {}
  D3DXVECTOR4 Evaluate(const D3DXVECTOR3& coord, const D3DXVECTOR3& texelSize) const override;
};

struct LightingTextures {
  NormalisationCubeMap normalisation;
  FalloffRamp falloff;
  SpecularRamp specular;
};

void ReleaseLightingTextures(LightingTextures& textures);

}  // namespace skv
