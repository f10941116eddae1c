// Test aid: runs vs.1.1 and ps.1.4 token streams on one vertex or one pixel, reading the tokens
// by their published meaning (opcodes, register files, swizzles, source and result modifiers).
// It lets tests check what a shader computes, not only how it is encoded. Only what tests need:
// no clamping to a hardware's register range, no relative addressing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace skv::d3dx::testing {

using Vec4 = std::array<float, 4>;

struct VertexMachine {
  Vec4 input[16] = {};
  Vec4 constant[96] = {};
  Vec4 temp[12] = {};
  Vec4 position = {};
  Vec4 color[2] = {};
  Vec4 texCoord[8] = {};
};

struct PixelMachine {
  Vec4 texCoord[6] = {};
  Vec4 color[2] = {};
  Vec4 constant[8] = {};
  Vec4 temp[6] = {};
  // Texture lookup on a stage at the given coordinates.
  std::function<Vec4(int stage, const Vec4& coord)> sample;
};

// Both return false on a token they do not know.
bool RunVertexShader(const std::vector<uint32_t>& tokens, VertexMachine& m);
bool RunPixelShader(const std::vector<uint32_t>& tokens, PixelMachine& m);  // result in temp[0]

}  // namespace skv::d3dx::testing
