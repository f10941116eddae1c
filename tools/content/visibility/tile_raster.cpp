#include "tools/content/visibility/tile_raster.h"

#include <algorithm>
#include <cmath>

namespace skv::content {

namespace {

constexpr float kNear = 0.05f;
// How much nearer than the occluder's depth (as a share of 1/z) a tile's pixel may lie and still
// count: faces drawn over one another (a bump pass over its base) are seen.
constexpr float kDepthSlack = 2e-3f;

float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

struct ViewPoint {
  float x, y, z;  // z: depth along the face's axis
};

}  // namespace

TileRaster::TileRaster(std::vector<TileTriangle> triangles, std::uint32_t tileCount, int faceSize)
    : tileCount_(tileCount), size_(faceSize) {
  std::stable_partition(triangles.begin(), triangles.end(), [](const TileTriangle& t) { return t.occludes; });
  occluderCount_ = static_cast<std::size_t>(
      std::count_if(triangles.begin(), triangles.end(), [](const TileTriangle& t) { return t.occludes; }));
  triangles_ = std::move(triangles);
  for (const TileTriangle& t : triangles_) normals_.push_back(Cross(t.b - t.a, t.c - t.a));
  tileFirst_.assign(tileCount_ + 1, 0);
  for (const TileTriangle& t : triangles_) ++tileFirst_[t.tile + 1];
  for (std::uint32_t i = 0; i < tileCount_; ++i) tileFirst_[i + 1] += tileFirst_[i];
  byTile_.resize(triangles_.size());
  std::vector<std::uint32_t> next(tileFirst_.begin(), tileFirst_.end() - 1);
  for (std::uint32_t i = 0; i < triangles_.size(); ++i) byTile_[next[triangles_[i].tile]++] = i;
}

// Calls pixel(index, 1/z) for every pixel centre of the face that the triangle covers (edges
// included), or with `wide` for every pixel whose square it touches at all (a thin sliver seen
// edge-on touches pixels whose centres it misses), at the depth of the triangle's nearest point
// to the centre. A triangle too small to hold a centre gives the pixel under its middle, at its
// nearest corner's depth.
template <class Pixel>
void TileRaster::Rasterize(const Face& face, const D3DXVECTOR3& eye, const TileTriangle& t, bool wide,
                           Pixel&& pixel) const {
  ViewPoint in[3];
  const D3DXVECTOR3* corners[3] = {&t.a, &t.b, &t.c};
  int behind = 0, outside[4] = {0, 0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    const D3DXVECTOR3 d = *corners[i] - eye;
    in[i] = {Dot(d, face.right), Dot(d, face.up), Dot(d, face.forward)};
    behind += in[i].z < kNear;
    outside[0] += in[i].x > in[i].z;
    outside[1] += in[i].x < -in[i].z;
    outside[2] += in[i].y > in[i].z;
    outside[3] += in[i].y < -in[i].z;
  }
  if (behind == 3 || outside[0] == 3 || outside[1] == 3 || outside[2] == 3 || outside[3] == 3) return;
  // Clipped against the near plane: up to four corners.
  ViewPoint poly[4];
  int n = 0;
  for (int i = 0; i < 3; ++i) {
    const ViewPoint& p = in[i];
    const ViewPoint& q = in[(i + 1) % 3];
    if (p.z >= kNear) poly[n++] = p;
    if ((p.z >= kNear) != (q.z >= kNear)) {
      const float s = (kNear - p.z) / (q.z - p.z);
      poly[n++] = {p.x + s * (q.x - p.x), p.y + s * (q.y - p.y), kNear};
    }
  }
  const float half = 0.5f * static_cast<float>(size_);
  float sx[4], sy[4], w[4];
  for (int i = 0; i < n; ++i) {
    w[i] = 1.0f / poly[i].z;
    sx[i] = (poly[i].x * w[i] + 1.0f) * half;
    sy[i] = (poly[i].y * w[i] + 1.0f) * half;
  }
  for (int k = 1; k + 1 < n; ++k) {
    const int i0 = 0, i1 = k, i2 = k + 1;
    const float area = (sx[i1] - sx[i0]) * (sy[i2] - sy[i0]) - (sx[i2] - sx[i0]) * (sy[i1] - sy[i0]);
    if (area == 0.0f || !std::isfinite(area)) continue;
    const float minX = std::min({sx[i0], sx[i1], sx[i2]}), maxX = std::max({sx[i0], sx[i1], sx[i2]});
    const float minY = std::min({sy[i0], sy[i1], sy[i2]}), maxY = std::max({sy[i0], sy[i1], sy[i2]});
    if (maxX < 0.0f || maxY < 0.0f || minX > 2.0f * half || minY > 2.0f * half) continue;
    const float grow = wide ? 0.5f : 0.0f;
    const int x0 = std::max(0, static_cast<int>(std::ceil(minX - 0.5f - grow)));
    const int x1 = std::min(size_ - 1, static_cast<int>(std::floor(maxX - 0.5f + grow)));
    const int y0 = std::max(0, static_cast<int>(std::ceil(minY - 0.5f - grow)));
    const int y1 = std::min(size_ - 1, static_cast<int>(std::floor(maxY - 0.5f + grow)));
    const float inv = 1.0f / area;
    // Barycentric slack per edge: its edge function's offset at a corner of the pixel square.
    auto edgeSlack = [&](int from, int to) {
      return wide ? 0.5f * (std::fabs(sx[to] - sx[from]) + std::fabs(sy[to] - sy[from])) * std::fabs(inv) : 1e-4f;
    };
    const float slack0 = edgeSlack(i1, i2), slack1 = edgeSlack(i2, i0), slack2 = edgeSlack(i0, i1);
    bool any = false;
    for (int y = y0; y <= y1; ++y) {
      const float py = static_cast<float>(y) + 0.5f;
      for (int x = x0; x <= x1; ++x) {
        const float px = static_cast<float>(x) + 0.5f;
        const float b0 = ((sx[i1] - px) * (sy[i2] - py) - (sx[i2] - px) * (sy[i1] - py)) * inv;
        const float b1 = ((sx[i2] - px) * (sy[i0] - py) - (sx[i0] - px) * (sy[i2] - py)) * inv;
        const float b2 = 1.0f - b0 - b1;
        if (b0 < -slack0 || b1 < -slack1 || b2 < -slack2) continue;
        any = true;
        const float c0 = std::max(b0, 0.0f), c1 = std::max(b1, 0.0f), c2 = std::max(b2, 0.0f);
        pixel(y * size_ + x, (c0 * w[i0] + c1 * w[i1] + c2 * w[i2]) / (c0 + c1 + c2));
      }
    }
    if (!any) {
      const float cx = (sx[i0] + sx[i1] + sx[i2]) / 3.0f, cy = (sy[i0] + sy[i1] + sy[i2]) / 3.0f;
      if (cx < 0.0f || cy < 0.0f || cx >= 2.0f * half || cy >= 2.0f * half) continue;
      pixel(static_cast<int>(cy) * size_ + static_cast<int>(cx), std::max({w[i0], w[i1], w[i2]}));
    }
  }
}

void TileRaster::MarkVisible(const D3DXVECTOR3& eye, std::vector<std::uint8_t>& seen) const {
  static const Face kFaces[6] = {
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
  };
  const std::size_t pixels = static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_);
  std::vector<float> depth(pixels), farthest(pixels);
  // A face is drawn when the eye lies on its front side.
  std::vector<std::uint8_t> front(triangles_.size());
  for (std::size_t i = 0; i < triangles_.size(); ++i) front[i] = Dot(normals_[i], triangles_[i].a - eye) < 0.0f;
  for (const Face& face : kFaces) {
    std::fill(depth.begin(), depth.end(), 0.0f);
    for (std::size_t i = 0; i < occluderCount_; ++i) {
      if (!front[i]) continue;
      Rasterize(face, eye, triangles_[i], false, [&](int p, float w) {
        float& d = depth[static_cast<std::size_t>(p)];
        d = std::max(d, w);
      });
    }
    for (int y = 0; y < size_; ++y)
      for (int x = 0; x < size_; ++x) {
        float lowest = depth[static_cast<std::size_t>(y * size_ + x)];
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= size_ || ny >= size_) continue;
            lowest = std::min(lowest, depth[static_cast<std::size_t>(ny * size_ + nx)]);
          }
        farthest[static_cast<std::size_t>(y * size_ + x)] = lowest * (1.0f - kDepthSlack);
      }
    for (std::uint32_t tile = 0; tile < tileCount_; ++tile) {
      if (seen[tile]) continue;
      for (std::uint32_t k = tileFirst_[tile]; k < tileFirst_[tile + 1] && !seen[tile]; ++k) {
        const std::uint32_t i = byTile_[k];
        if (!front[i]) continue;
        Rasterize(face, eye, triangles_[i], true, [&](int p, float w) {
          if (w >= farthest[static_cast<std::size_t>(p)]) seen[tile] = 1;
        });
      }
    }
  }
}

}  // namespace skv::content
