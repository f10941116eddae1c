// Which tiles of the scenery can be seen from a point, in any direction: the six faces of a cube
// around the eye are rasterized, first the opaque faces into a depth buffer, then every tile's
// faces against it. A tile counts as seen when a pixel it touches at all lies in front of the
// farthest occluder among that pixel and its eight neighbours, so a tile peeking out by less than
// a pixel (or between two sampled eyes) is still kept.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/d3dx8math.h"

namespace skv::content {

struct TileTriangle {
  D3DXVECTOR3 a, b, c;  // in drawing order (clockwise seen from the front, as Direct3D culls)
  std::uint32_t tile = 0;
  bool occludes = false;  // drawn opaque wherever the camera is
};

class TileRaster {
 public:
  // faceSize: pixels along a cube face's edge.
  TileRaster(std::vector<TileTriangle> triangles, std::uint32_t tileCount, int faceSize);

  // Sets seen[tile] to 1 for every tile visible from eye (seen holds tileCount entries).
  void MarkVisible(const D3DXVECTOR3& eye, std::vector<std::uint8_t>& seen) const;

  std::uint32_t TileCount() const { return tileCount_; }

 private:
  struct Face {
    D3DXVECTOR3 forward, right, up;
  };
  template <class Pixel>
  void Rasterize(const Face& face, const D3DXVECTOR3& eye, const TileTriangle& t, bool wide, Pixel&& pixel) const;

  std::vector<TileTriangle> triangles_;  // occluders first, then by tile
  std::vector<D3DXVECTOR3> normals_;
  std::size_t occluderCount_ = 0;
  std::vector<std::uint32_t> tileFirst_;  // triangles_ of tile t: [tileFirst_[t], tileFirst_[t + 1]) in byTile_
  std::vector<std::uint32_t> byTile_;
  std::uint32_t tileCount_ = 0;
  int size_ = 0;
};

}  // namespace skv::content
