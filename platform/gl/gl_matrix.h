// The one matrix product the OpenGL device needs on its own (world * view for normals, and
// MultiplyTransform), in Direct3D's row-vector order: a then b.
#pragma once

#include "platform/d3d8.h"

namespace skv::gl {

inline D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
  D3DMATRIX r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
      r.m[i][j] = sum;
    }
  return r;
}

}  // namespace skv::gl
