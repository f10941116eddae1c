// Small assets for the model tests, built with the asset writers.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tools/assetlib/asset_writers.h"

namespace skv {

// A copy of bytes in a malloc block, as the archive hands them to the loaders.
inline void* MallocCopy(const std::vector<std::uint8_t>& bytes) {
  void* block = std::malloc(bytes.empty() ? 1 : bytes.size());
  if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  return block;
}

inline std::vector<std::uint8_t> EmdBytes(const EmdFileDesc& desc) {
  std::vector<std::uint8_t> out;
  std::string error;
  EXPECT_TRUE(WriteEmd(desc, out, &error)) << error;
  return out;
}

inline std::vector<std::uint8_t> EsaBytes(const EsaFileDesc& desc) {
  std::vector<std::uint8_t> out;
  std::string error;
  EXPECT_TRUE(WriteEsa(desc, out, &error)) << error;
  return out;
}

inline std::vector<std::uint8_t> EvdBytes(const EvdFileDesc& desc) {
  std::vector<std::uint8_t> out;
  std::string error;
  EXPECT_TRUE(WriteEvd(desc, out, &error)) << error;
  return out;
}

inline std::vector<std::uint8_t> EmpBytes(const EmpFileDesc& desc) {
  std::vector<std::uint8_t> out;
  std::string error;
  EXPECT_TRUE(WriteEmp(desc, out, &error)) << error;
  return out;
}

// A position with one normal and the given coordinate sets (one (u, v) each).
inline EmdPositionDesc Position(Float3 p, Float3 n = {0, 1, 0}, int coordSets = 1) {
  EmdPositionDesc pos;
  pos.position = p;
  pos.normals.push_back(EmdNormalDesc{n, {}});
  for (int s = 0; s < coordSets; ++s) pos.coordSets.push_back({Float2{0.25f * (s + 1), 0.5f}});
  return pos;
}

// An object of one triangle over its first three positions: one face group with `coordSets`
// coordinate sets.
inline EmdObjectDesc TriangleObject(std::vector<EmdPositionDesc> positions, int coordSets = 1) {
  EmdObjectDesc obj;
  obj.positions = std::move(positions);
  EmdFaceGroupDesc g;
  g.positions = {{0, 1, 2}};
  g.normals = {{0, 0, 0}};
  g.coords.assign(static_cast<std::size_t>(coordSets), {{0, 0, 0}});
  obj.faceGroups.push_back(g);
  return obj;
}

// An axis-aligned box object: eight corner positions and twelve faces in one group.
inline EmdObjectDesc BoxObject(const std::string& name, Float3 mn, Float3 mx, std::int32_t material = 0) {
  EmdObjectDesc obj;
  obj.name = name;
  for (int i = 0; i < 8; ++i)
    obj.positions.push_back(Position({(i & 1) ? mx[0] : mn[0], (i & 2) ? mx[1] : mn[1], (i & 4) ? mx[2] : mn[2]}));
  EmdFaceGroupDesc group;
  group.material = material;
  const Index3 faces[12] = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5}, {0, 4, 5}, {0, 5, 1},
                            {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3}};
  group.coords.resize(1);
  for (const Index3& f : faces) {
    group.positions.push_back(f);
    group.normals.push_back({0, 0, 0});
    group.coords[0].push_back({0, 0, 0});
  }
  obj.faceGroups.push_back(group);
  return obj;
}

inline EmdMaterialDesc Material(const std::string& colourMap, const std::string& secondMap = "") {
  EmdMaterialDesc m;
  m.colourMap = colourMap;
  m.secondMap = secondMap;
  return m;
}

// A one-material static box model.
inline EmdFileDesc BoxModel(Float3 mn = {-1, 0, -2}, Float3 mx = {1, 12.15f, 2}) {
  EmdFileDesc desc;
  desc.materials.push_back(Material("rock.jpg", "rock_light.jpg"));
  desc.objects.push_back(BoxObject("box", mn, mx));
  return desc;
}

}  // namespace skv
