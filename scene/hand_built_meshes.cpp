#include "scene/hand_built_meshes.h"

#include <cmath>

namespace skv {

namespace {

constexpr float L = 0.0025f;  // texture borders kept off the face edges
constexpr float H = 0.9975f;

struct SkyCorner {
  float x, y, z, u, v;
};

// The whole box, six faces; the bottom (face 5) is not built.
constexpr SkyCorner kSky[36] = {
    // 0: +z
    {-1000, -750, 1000, H, H},
    {-1000, 750, 1000, H, L},
    {1000, 750, 1000, L, L},
    {1000, 750, 1000, L, L},
    {1000, -750, 1000, L, H},
    {-1000, -750, 1000, H, H},
    // 1: -z
    {-1000, 750, -1000, L, L},
    {-1000, -750, -1000, L, H},
    {1000, 750, -1000, H, L},
    {1000, -750, -1000, H, H},
    {1000, 750, -1000, H, L},
    {-1000, -750, -1000, L, H},
    // 2: -x
    {-1000, -750, -1000, H, H},
    {-1000, 750, -1000, H, L},
    {-1000, 750, 1000, L, L},
    {-1000, 750, 1000, L, L},
    {-1000, -750, 1000, L, H},
    {-1000, -750, -1000, H, H},
    // 3: +x
    {1000, 750, -1000, L, L},
    {1000, -750, -1000, L, H},
    {1000, 750, 1000, H, L},
    {1000, 750, 1000, H, L},
    {1000, -750, -1000, L, H},
    {1000, -750, 1000, H, H},
    // 4: top
    {-1000, 750, -1000, L, L},
    {1000, 750, -1000, L, H},
    {1000, 750, 1000, H, H},
    {1000, 750, 1000, H, H},
    {-1000, 750, 1000, H, L},
    {-1000, 750, -1000, L, L},
    // 5: bottom
    {1000, -750, -1000, H, H},
    {-1000, -750, -1000, L, H},
    {1000, -750, 1000, H, L},
    {1000, -750, 1000, H, L},
    {-1000, -750, -1000, L, H},
    {-1000, -750, 1000, L, L},
};

const D3DXVECTOR3 kSkyNormals[6] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {0, -1, 0}};

constexpr float kSkyHalfHeight = 750.0f;
constexpr float kSkyHalfWidth = 1000.0f;

struct RoadCorner {
  float x, z, u, v;
  bool faded;
};

constexpr float kFadeWidth = 140.0f / 670.0f;
constexpr RoadCorner kRoad[kRoadQuadVertices] = {
    {0, -107, 1 - kFadeWidth, 0, false},
    {-530, -200, 0, 1, false},
    {-530, -107, 0, 0, false},
    {0, -107, 1 - kFadeWidth, 0, false},
    {0, -200, 1 - kFadeWidth, 1, false},
    {-530, -200, 0, 1, false},
    {140, -107, 1, 0, true},
    {0, -200, 1 - kFadeWidth, 1, false},
    {0, -107, 1 - kFadeWidth, 0, false},
    {140, -107, 1, 0, true},
    {140, -200, 1, 1, true},
    {0, -200, 1 - kFadeWidth, 1, false},
};

}  // namespace

void BuildSkyBoxVertices(SceneVertex (&out)[kSkyBoxVertices]) {
  // Over a side, a direction at the lowest elevation meets the face lowest in the face's middle,
  // 1000 units away: everything from there up is kept. v runs from L at the top to H at the bottom.
  const float cutY = kSkyHalfWidth * std::tan(kSkyLowestElevation * 0.017453292f);
  const float cutV = L + (H - L) * (kSkyHalfHeight - cutY) / (2.0f * kSkyHalfHeight);
  for (int i = 0; i < kSkyBoxVertices; ++i) {
    SkyCorner c = kSky[i];
    if (i < 24 && c.y == -kSkyHalfHeight) {
      c.y = cutY;
      c.v = cutV;
    }
    out[i] = MakeSceneVertex(D3DXVECTOR3(c.x, c.y, c.z), kSkyNormals[i / 6], c.u, c.v, 0xFFFFFFFF);
  }
}

float LightShaftPlaneAlpha(int plane) {
  return std::trunc(255.0f - 255.0f * static_cast<float>(plane + 1) / static_cast<float>(kLightShaftPlanes));
}

void BuildLightShaftVertices(SceneVertex (&out)[kLightShaftVertices]) {
  const D3DXVECTOR3 normal(0, 0, 1);
  for (int i = 0; i < kLightShaftStrips; ++i) {
    // What shows through the run is the product of what each of its planes lets through.
    float through = 1.0f, xSum = 0.0f;
    const int first = kLightShaftRuns[i], end = kLightShaftRuns[i + 1];
    for (int plane = first; plane < end; ++plane) {
      through *= 1.0f - LightShaftPlaneAlpha(plane) / 255.0f;
      xSum += -575.0f + 3.0f * static_cast<float>(plane);
    }
    const float x = xSum / static_cast<float>(end - first);
    const auto alpha = static_cast<DWORD>(std::lround(255.0f * (1.0f - through)));
    const DWORD diffuse = (alpha << 24) | 0x00FFFFFF;
    const D3DXVECTOR3 corners[6] = {{x, 351, -234}, {x, 26, -66},  {x, 26, -234},
                                    {x, 351, -234}, {x, 351, -66}, {x, 26, -66}};
    for (int j = 0; j < 6; ++j) out[i * 6 + j] = MakeSceneVertex(corners[j], normal, 0.0f, 1.0f, diffuse);
  }
}

void BuildRoadQuadVertices(SceneVertex (&out)[kRoadQuadVertices], DWORD faded) {
  const D3DXVECTOR3 up(0, 1, 0);
  for (int i = 0; i < kRoadQuadVertices; ++i) {
    const RoadCorner& c = kRoad[i];
    out[i] = MakeSceneVertex(D3DXVECTOR3(c.x, kRoadY, c.z), up, c.u, c.v, c.faded ? faded : 0xFFFFFFFF);
  }
}

}  // namespace skv
