#include "scene/hand_built_meshes.h"

#include <cmath>

namespace {

constexpr float L = 0.0025f;  // texture borders kept off the face edges
constexpr float H = 0.9975f;

struct SkyCorner {
  float x, y, z, u, v;
};

constexpr SkyCorner kSky[kSkyBoxVertices] = {
    // 0: +z
    {-1000, -750, 1000, H, H}, {-1000, 750, 1000, H, L}, {1000, 750, 1000, L, L},
    {1000, 750, 1000, L, L}, {1000, -750, 1000, L, H}, {-1000, -750, 1000, H, H},
    // 1: -z
    {-1000, 750, -1000, L, L}, {-1000, -750, -1000, L, H}, {1000, 750, -1000, H, L},
    {1000, -750, -1000, H, H}, {1000, 750, -1000, H, L}, {-1000, -750, -1000, L, H},
    // 2: -x
    {-1000, -750, -1000, H, H}, {-1000, 750, -1000, H, L}, {-1000, 750, 1000, L, L},
    {-1000, 750, 1000, L, L}, {-1000, -750, 1000, L, H}, {-1000, -750, -1000, H, H},
    // 3: +x
    {1000, 750, -1000, L, L}, {1000, -750, -1000, L, H}, {1000, 750, 1000, H, L},
    {1000, 750, 1000, H, L}, {1000, -750, -1000, L, H}, {1000, -750, 1000, H, H},
    // 4: top
    {-1000, 750, -1000, L, L}, {1000, 750, -1000, L, H}, {1000, 750, 1000, H, H},
    {1000, 750, 1000, H, H}, {-1000, 750, 1000, H, L}, {-1000, 750, -1000, L, L},
    // 5: bottom
    {1000, -750, -1000, H, H}, {-1000, -750, -1000, L, H}, {1000, -750, 1000, H, L},
    {1000, -750, 1000, H, L}, {-1000, -750, -1000, L, H}, {-1000, -750, 1000, L, L},
};

const D3DXVECTOR3 kSkyNormals[6] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {0, -1, 0}};

struct RoadCorner {
  float x, z, u, v;
  bool faded;
};

constexpr float kFadeWidth = 140.0f / 670.0f;
constexpr RoadCorner kRoad[kRoadQuadVertices] = {
    {0, -107, 1 - kFadeWidth, 0, false},   {-530, -200, 0, 1, false}, {-530, -107, 0, 0, false},
    {0, -107, 1 - kFadeWidth, 0, false},   {0, -200, 1 - kFadeWidth, 1, false}, {-530, -200, 0, 1, false},
    {140, -107, 1, 0, true},               {0, -200, 1 - kFadeWidth, 1, false}, {0, -107, 1 - kFadeWidth, 0, false},
    {140, -107, 1, 0, true},               {140, -200, 1, 1, true},  {0, -200, 1 - kFadeWidth, 1, false},
};

constexpr float kRoadY = 34.0f;

}  // namespace

void BuildSkyBoxVertices(SceneVertex (&out)[kSkyBoxVertices]) {
  for (int i = 0; i < kSkyBoxVertices; ++i) {
    const SkyCorner& c = kSky[i];
    out[i] = MakeSceneVertex(D3DXVECTOR3(c.x, c.y, c.z), kSkyNormals[i / 6], c.u, c.v, 0xFFFFFFFF);
  }
}

void BuildLightShaftVertices(SceneVertex (&out)[kLightShaftVertices]) {
  // The glow is 24 layers 3 units apart, each more transparent than the one before (a 25th would
  // be fully transparent). They all show one texel of the fire frame, so three neighbours blended
  // one over the other equal one layer of their combined opacity: each three are drawn as one, in
  // their middle. Only where the eye looks past the side of one of the three does it differ.
  const D3DXVECTOR3 normal(0, 0, 1);
  for (int g = 0; g < kLightShaftStrips; ++g) {
    float clear = 1.0f;
    for (int k = 0; k < kLayersPerStrip; ++k) {
      const int layer = g * kLayersPerStrip + k;
      const auto alpha = static_cast<DWORD>(255.0f - 255.0f * static_cast<float>(layer + 1) / 25.0f);
      clear *= 1.0f - static_cast<float>(alpha) / 255.0f;
    }
    const auto alpha = static_cast<DWORD>(std::lround(255.0f * (1.0f - clear)));
    const DWORD diffuse = (alpha << 24) | 0x00FFFFFF;
    const float x = -575.0f + 3.0f * static_cast<float>(g * kLayersPerStrip + 1);
    const D3DXVECTOR3 corners[6] = {{x, 351, -234}, {x, 26, -66},  {x, 26, -234},
                                    {x, 351, -234}, {x, 351, -66}, {x, 26, -66}};
    for (int j = 0; j < 6; ++j) out[g * 6 + j] = MakeSceneVertex(corners[j], normal, 0.0f, 1.0f, diffuse);
  }
}

void BuildRoadQuadVertices(SceneVertex (&out)[kRoadQuadVertices], DWORD faded) {
  const D3DXVECTOR3 up(0, 1, 0);
  for (int i = 0; i < kRoadQuadVertices; ++i) {
    const RoadCorner& c = kRoad[i];
    out[i] = MakeSceneVertex(D3DXVECTOR3(c.x, kRoadY, c.z), up, c.u, c.v, c.faded ? faded : 0xFFFFFFFF);
  }
}
