// The shadow mask over the shipped army, on the recording device: from views that see parts of the
// road, the mask holds the silhouette of every troop model whose shadow can darken a seen part of
// it, and of none far from what the view sees, and its fading end when the view sees road that
// reads it. Where a silhouette falls is read from the skinned
// vertices the device was handed, seen through the shadow camera; what the view sees of the road,
// from road points tested against the view's clip volume.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/geometry.h"
#include "model/logic/emd_model.h"
#include "scene/hand_built_meshes.h"
#include "scene/road_shadow_span.h"
#include "scene/tests/shipped_content_fixture.h"

namespace skv {

namespace {

struct Silhouette {
  IDirect3DVertexBuffer8* buffer;
  D3DMATRIX world;
  float low, high;  // mask u of its vertices
};

bool SameModel(const Silhouette& a, const Silhouette& b) {
  return a.buffer == b.buffer && std::memcmp(&a.world, &b.world, sizeof a.world) == 0;
}

D3DXMATRIX Matrix(const D3DMATRIX& m) {
  D3DXMATRIX out;
  std::memcpy(out.m, m.m, sizeof out.m);
  return out;
}

D3DXMATRIX Product(const D3DMATRIX& a, const D3DMATRIX& b) {
  const D3DXMATRIX x = Matrix(a), y = Matrix(b);
  D3DXMATRIX out;
  D3DXMatrixMultiply(&out, &x, &y);
  return out;
}

class RoadShadowMask : public ShippedContentScene {
 protected:
  // Renders the view and returns the silhouettes drawn into the mask.
  std::vector<Silhouette> SilhouettesSeenFrom(const D3DXVECTOR3& eye, const D3DXVECTOR3& at) {
    scene->camEye = eye;
    scene->SetView(device.Get(), at);
    scene->crossFade.timing.alpha = 0.0f;
    RenderFrame();
    IDirect3DSurface8* mask = textures->SurfaceOf(scene->shadowTarget.index);
    std::vector<Silhouette> found;
    fadeEdgeDrawn = false;
    for (const DrawCall& d : device->Draws()) {
      if (d.state.renderTarget == mask && d.kind == DrawCall::Kind::Primitive) fadeEdgeDrawn = true;
      if (d.state.renderTarget != mask || d.state.vertexShader != kMeshVertexFvf) continue;
      Silhouette s{d.state.streams[0].buffer, d.state.Transform(D3DTS_WORLD), 2.0f, -1.0f};
      const D3DXMATRIX toMask =
          Product(Product(s.world, d.state.Transform(D3DTS_VIEW)), d.state.Transform(D3DTS_PROJECTION));
      BYTE* bytes = nullptr;
      if (FAILED(s.buffer->Lock(0, 0, &bytes, D3DLOCK_READONLY))) continue;
      const auto* vertices = reinterpret_cast<const MeshVertex*>(bytes);
      for (UINT v = d.minIndex; v < d.minIndex + d.numVertices; ++v) {
        D3DXVECTOR3 p;
        D3DXVec3TransformCoord(&p, &vertices[v].position, &toMask);
        s.low = std::min(s.low, 0.5f * (p.x + 1.0f));
        s.high = std::max(s.high, 0.5f * (p.x + 1.0f));
      }
      s.buffer->Unlock();
      found.push_back(s);
    }
    return found;
  }

  bool fadeEdgeDrawn = false;  // the mask's fading end, by the last SilhouettesSeenFrom

  // The mask's u of every road point the current view sees, every half unit along the road.
  std::vector<float> SeenRoad() const {
    const D3DXMATRIX clip = Product(device->State().Transform(D3DTS_VIEW), device->State().Transform(D3DTS_PROJECTION));
    std::vector<float> seen;
    for (float x = kRoadMinX; x <= kRoadMaxX; x += 0.5f) {
      for (float z = kRoadMinZ; z <= kRoadMaxZ; z += 3.0f) {
        D3DXVECTOR4 p;
        const D3DXVECTOR3 road(x, kRoadY, z);
        D3DXVec3Transform(&p, &road, &clip);
        if (p.w > 0.0f && std::fabs(p.x) <= p.w && std::fabs(p.y) <= p.w && p.z >= 0.0f && p.z <= p.w) {
          seen.push_back((x - kRoadMinX) / (kRoadMaxX - kRoadMinX));
          break;
        }
      }
    }
    return seen;
  }
};

bool AnyWithin(const std::vector<float>& us, float low, float high) {
  for (float u : us)
    if (u >= low && u <= high) return true;
  return false;
}

// The same, where the mask's filter wraps round from one end of the road to the other.
bool AnyWithinWrapping(const std::vector<float>& us, float low, float high) {
  return AnyWithin(us, low, high) || (low < 0.0f && AnyWithin(us, 1.0f + low, 1.0f)) ||
         (high > 1.0f && AnyWithin(us, 0.0f, high - 1.0f));
}

TEST_F(RoadShadowMask, HoldsTheTroopsWhoseShadowsTheViewSeesAndNoneFarFromIt) {
  ASSERT_NE(MarchUntilAMachineRolls(), nullptr);
  // From high above the whole road is seen: every troop on it is in the mask.
  const std::vector<Silhouette> all = SilhouettesSeenFrom({-195.0f, 3000.0f, -153.0f}, {-195.0f, 34.0f, -153.5f});
  ASSERT_GT(all.size(), 10u);
  const float t = kShadowMaskTexel;
  // Troops go into the mask whole, and by their boxes: a model may lie a troop's size from the seen road.
  const float far = 60.0f / (kRoadMaxX - kRoadMinX);
  int leftOut = 0;
  // Close above the road at five places along it, looking down: each sees a short stretch.
  for (float x : {-480.0f, -330.0f, -180.0f, -30.0f, 110.0f}) {
    const std::vector<Silhouette> drawn = SilhouettesSeenFrom({x, 90.0f, -150.0f}, {x + 1.0f, 34.0f, -153.5f});
    const std::vector<float> seen = SeenRoad();
    ASSERT_FALSE(seen.empty()) << x;
    for (const Silhouette& s : all) {
      bool isDrawn = false;
      // The mask fades out from x = 0: drawn when the view sees the fading road, or the road's start,
      // which the filter wraps round to it.
      const float fadeStart = -kRoadMinX / (kRoadMaxX - kRoadMinX);
      EXPECT_EQ(fadeEdgeDrawn, AnyWithinWrapping(seen, fadeStart - t, 1.0f + t)) << "view over x = " << x;
      for (const Silhouette& d : drawn) isDrawn |= SameModel(s, d);
      if (AnyWithinWrapping(seen, std::max(s.low, 0.0f) - t, std::min(s.high, 1.0f) + t)) {
        EXPECT_TRUE(isDrawn) << "view over x = " << x << ": a shadow over u " << s.low << ".." << s.high
                             << " left out of the mask";
      }
      leftOut += isDrawn ? 0 : 1;
    }
    // The mask fades out from x = 0: drawn when the view sees the fading road, or the road's start,
    // which the filter wraps round to it.
    const float fadeStart = -kRoadMinX / (kRoadMaxX - kRoadMinX);
    EXPECT_EQ(fadeEdgeDrawn, AnyWithinWrapping(seen, fadeStart - t, 1.0f + t)) << "view over x = " << x;
    for (const Silhouette& d : drawn)
      EXPECT_TRUE(AnyWithinWrapping(seen, std::max(d.low, 0.0f) - far, std::min(d.high, 1.0f) + far))
          << "view over x = " << x << ": a silhouette over u " << d.low << ".." << d.high << " far from the view";
  }
  EXPECT_GT(leftOut, 0);  // the views do leave troops out
}

}  // namespace

}  // namespace skv
