// Fewer, larger triangles for surfaces built as dense grids: meshoptimizer's edge-collapse
// simplifier (quadric error) run over several objects of a model at once, so that surfaces
// meeting along an edge (a canyon wall and the plateau at its rim, two pieces of one wall) lose
// their vertices there together and stay closed. It only removes vertices: every one left keeps
// its position, normal and both texture coordinates, so colour maps and light maps baked on the
// dense grid still fit. Light maps must be baked before, while the model still has its patches;
// the patches of the simplified objects are dropped.
#pragma once

#include <functional>
#include <vector>

#include "tools/content/core/mesh.h"

namespace skv::content {

// Where the simplifier measures its error: a position mapped into that space. Stretching a region
// there makes its shape count for more (the identity when empty).
using ErrorSpace = std::function<Vec3(Vec3)>;

struct SimplifyResult {
  size_t trianglesBefore = 0, trianglesAfter = 0;
  float error = 0;  // the largest deviation reached, in error-space units
};

// Simplifies `objects` of `model` together until removing one more vertex would cost more than
// `maxError` (in error-space units). The cost is the quadric error: how far the surface moves,
// averaged over the triangles around it with their areas as weights. For smooth relief that is
// about the distance moved; a lone spike on flat ground goes at about a fifth of its height.
// Positions closer than `weldTolerance` are first made equal, so that grids built piece by piece
// meet exactly. Triangles keep their object and material.
SimplifyResult SimplifyObjects(Model& model, const std::vector<int>& objects, float maxError,
                               const ErrorSpace& errorSpace = {}, float weldTolerance = 0.01f);

}  // namespace skv::content
