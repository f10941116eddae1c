// "Is this point inside rock?" for the camera-track checks: a ray cast straight up from the
// point; if the first surface it meets is seen from behind (it faces up, towards the sky), the
// point lies under ground or inside a solid block.
#pragma once

#include <vector>

#include "tools/content/core/mesh.h"

namespace skv::content::world {

class SolidTest {
 public:
  explicit SolidTest(const std::vector<const Model*>& models);
  bool InsideRock(Vec3 p) const;

 private:
  struct Tri {
    Vec3 a, b, c;
  };
  std::vector<Tri> tris_;
  std::vector<std::vector<int>> cells_;
  float minX_ = 0, minZ_ = 0, cell_ = 40;
  int nx_ = 0, nz_ = 0;
};

}  // namespace skv::content::world
